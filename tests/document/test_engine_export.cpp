/*
 * Tests the export of layer records into the engine's two text formats. exportRenderLayers writes
 * one brace block per render layer. exportFilterLayers writes, per filter layer, a section header,
 * its settings and a "layer N" line, closed by an empty line. The helpers build a record of each
 * kind: effect mode 1 makes a filter, the default record is a render layer, and disabled records
 * go to neither. Expected texts use CR LF line ends throughout.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/document/document_record.h"
#include "viewport/document/engine_export.h"

namespace {

DocumentRecord filter(int mode)
{
    DocumentRecord layer;
    layer.effectMode = 1;
    layer.filterMode = mode;
    return layer;
}

DocumentRecord render(int mode)
{
    DocumentRecord layer;
    layer.renderMode = mode;
    return layer;
}

std::string sixDecimals(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", value);
    return buffer;
}

}

TEST(EngineExport, DefaultLayerIsSixLines)
{
    DocumentRecord layer;
    EXPECT_EQ(exportRenderLayers(&layer, 1),
              "{\r\n"
              "\tblend ONE ZERO\r\n"
              "\tmode vertexes\r\n"
              "\tcolor 0.749020 0.749020 0.749020 1.000000\r\n"
              "\tlinewidth 1.000000\r\n"
              "}\r\n");
    // A default record is a render layer, so the filter export is empty.
    EXPECT_EQ(exportFilterLayers(&layer, 1), "");
}

TEST(EngineExport, OnlyEnabledLayersOfTheirKind)
{
    DocumentRecord disabled = render(1);
    disabled.disabled = true;
    DocumentRecord disabledFilter = filter(0);
    disabledFilter.disabled = true;
    DocumentRecord neither = render(1);
    neither.effectMode = 2;
    // Filters are numbered by their place among the exported filters, not in the array: filter(0)
    // sits at index 4 yet is "layer 2". Mode 1 maps to efxInverse and mode 0 to efxBlackWhite, and
    // effect mode 2 puts a record in neither list.
    DocumentRecord layers[] = {filter(1), disabled, disabledFilter, neither, filter(0)};
    EXPECT_EQ(exportRenderLayers(layers, 5), "");
    EXPECT_EQ(exportFilterLayers(layers, 5),
              "[efxInverse]\r\nlayer 1\r\n\r\n"
              "[efxBlackWhite]\r\nlayer 2\r\n\r\n");
}

TEST(EngineExport, FiltersWithoutSectionTakeANumber)
{
    DocumentRecord layers[] = {filter(2), filter(3), filter(9), filter(-1)};
    // Modes 2, 3, 9 and -1 get no section header, yet each still takes the next layer number.
    EXPECT_EQ(exportFilterLayers(layers, 4),
              "layer 1\r\n\r\nlayer 2\r\n\r\nlayer 3\r\n\r\nlayer 4\r\n\r\n");
}

TEST(EngineExport, RadialBlur)
{
    DocumentRecord layer = filter(7);
    layer.radius = 10;
    layer.accum2 = 5;
    layer.accum = 9;
    // accum2 becomes fIterations; radius 10 and accum 9 leave no trace in this section, and the
    // other settings come out as constants.
    EXPECT_EQ(exportFilterLayers(&layer, 1),
              "[efxRadialBlur]\r\n"
              "fIterations 5\r\n"
              "fRecursive 0\r\n"
              "fAlpha1 1.000000\r\n"
              "fAlpha2 1.000000\r\n"
              "fSeparation1 0.050000\r\n"
              "fSeparation2 0.050000\r\n"
              "fPosX1 0.500000\r\n"
              "fPosY1 0.500000\r\n"
              "fPosX2 0.500000\r\n"
              "fPosY2 0.500000\r\n"
              "layer 1\r\n"
              "\r\n");
}

TEST(EngineExport, ThresholdsAndUnlimitedValues)
{
    DocumentRecord glow = filter(6);
    glow.red = 300;
    glow.green = 0;
    glow.blue = 255;
    glow.accum = 70;
    glow.radius = 2.5f;
    // Each threshold channel is 1 - channel / 255 with no clamp: red 300 gives 1 - 300/255 =
    // -0.176471, green 0 gives 1 and blue 255 gives 0. accum 70 is written as is, though the
    // reader clamps it to 50.
    EXPECT_EQ(exportFilterLayers(&glow, 1),
              "[efxGlow]\r\n"
              "fThreshold -0.176471 1.000000 0.000000\r\n"
              "fAccum 70\r\n"
              "fRadius 2.500000\r\n"
              "layer 1\r\n\r\n");
}

TEST(EngineExport, LinesByRenderMode)
{
    DocumentRecord layers[] = {render(4), render(5), render(6), render(10), render(11), render(12), render(9)};
    layers[0].cull = 1;
    layers[1].cull = 2;
    layers[2].cull = 3;
    layers[3].textureFile = "unused.png";
    layers[4].textureFile = "100%s.png";
    layers[6].width = 2.5f;
    const std::string color = "\tcolor 0.749020 0.749020 0.749020 1.000000\r\n";
    // In these cases cull 1 writes "cullface back", cull 2 "cullface front" and cull 3 nothing. A
    // texture line appears for environment and bump, with an empty name when none is set, but not
    // for texture mode. linewidth appears for normals mode here and for the vertexes mode of the
    // default layer. Percent signs in texture names pass through literally.
    EXPECT_EQ(exportRenderLayers(layers, 7),
              "{\r\n\tblend ONE ZERO\r\n\tmode color\r\n\tcullface back\r\n" + color + "}\r\n"
              "{\r\n\tblend ONE ZERO\r\n\tmode flat\r\n\tcullface front\r\n" + color + "}\r\n"
              "{\r\n\tblend ONE ZERO\r\n\tmode shaded\r\n" + color + "}\r\n"
              "{\r\n\tblend ONE ZERO\r\n\tmode texture\r\n" + color + "}\r\n"
              "{\r\n\tblend ONE ZERO\r\n\tmode environment\r\n" + color + "\ttexture 100%s.png\r\n}\r\n"
              "{\r\n\tblend ONE ZERO\r\n\tmode bump\r\n" + color + "\ttexture \r\n}\r\n"
              "{\r\n\tblend ONE ZERO\r\n\tmode normals\r\n" + color + "\tlinewidth 2.500000\r\n}\r\n");
}

// The fractions are single-precision products; for eight channel values
// this shows in the sixth decimal.
TEST(EngineExport, ColorFractionsInSinglePrecision)
{
    std::string differing;
    for (int value = 0; value <= 255; value++) {
        DocumentRecord layer;
        layer.red = value;
        std::string block = exportRenderLayers(&layer, 1);
        // Seven characters skip "\tcolor " and the next eight are the red fraction, such as
        // "0.749020".
        std::string written = block.substr(block.find("\tcolor ") + 7, 8);
        if (written != sixDecimals(value / 255.0))
            differing += std::to_string(value) + " ";
    }
    // Red 80 writes 0.313726, while 80 / 255.0 = 0.3137254... prints 0.313725.
    EXPECT_EQ(differing, "80 131 182 196 203 233 240 247 ");

    DocumentRecord layer;
    layer.red = 80;
    EXPECT_NE(exportRenderLayers(&layer, 1).find("\tcolor 0.313726 "), std::string::npos);
}

TEST(EngineExport, EveryBlendFactorAndRenderModeName)
{
    const char* blends[] = {"ZERO", "ONE", "DST_COLOR", "ONE_MINUS_DST_COLOR", "SRC_ALPHA",
                            "ONE_MINUS_SRC_ALPHA", "DST_ALPHA", "ONE_MINUS_DST_ALPHA", "SRC_COLOR",
                            "ONE_MINUS_SRC_COLOR"};
    const char* modes[] = {"vertexes", "wireframe", "bounding_box", "bounding_sphere", "color", "flat", "shaded",
                           "face_normals", "vertex_normals", "normals", "texture", "environment", "bump"};
    // i % 10 and 9 - i % 10 walk all ten blend factors in both slots; i = 12 pairs DST_COLOR with
    // ONE_MINUS_DST_ALPHA under mode 12, bump.
    for (int i = 0; i < 13; i++) {
        DocumentRecord layer = render(i);
        layer.srcBlend = i % 10;
        layer.dstBlend = 9 - i % 10;
        std::string block = exportRenderLayers(&layer, 1);
        EXPECT_NE(block.find(std::string("\tblend ") + blends[i % 10] + " " + blends[9 - i % 10] + "\r\n"),
                  std::string::npos) << i;
        EXPECT_NE(block.find(std::string("\tmode ") + modes[i] + "\r\n"), std::string::npos) << i;
    }
}
