#include <gtest/gtest.h>

#include <vector>

#include "render/filters_blur.h"
#include "render/filters_radial.h"
#include "render/filters_simple.h"
#include "render/filters_threshold.h"
#include "tests/render/filter_fixture.h"
#include "tests/render/filter_layer.h"
#include "viewport/frame_loop.h"

// A filter layer through the frame loop against its filter routine called by
// hand with the arguments the layer's values stand for. Every row's values
// tell its fields apart (colour channels, alpha, accum and accum2, the two
// blend factors), so a field passed in place of another changes the frame or
// what is left in the work textures.

namespace {

// A colour byte as the frame loop turns it into GL's 0..1.
float unit(int byte)
{
    return byte * (1 / 255.0f);
}

struct FilterLayerCase {
    const char* name;
    FilterValues values;
    // The GL factors of srcBlend and dstBlend.
    GLenum src;
    GLenum dst;
    // The filter routine with the arguments those values give.
    void (*call)(const HeadlessGL& gl);
};

void PrintTo(const FilterLayerCase& c, std::ostream* out)
{
    *out << c.name;
}

// What a filter leaves: the frame and the three work textures, read as RGB.
struct FilterResult {
    Frame frame;
    std::vector<Frame> textures;
};

std::vector<GLuint> workTextures(const HeadlessGL& gl)
{
    return {gl.screenTexture(), gl.saveTexture(), gl.luminanceTexture()};
}

void clearWorkTextures(const HeadlessGL& gl)
{
    const Frame zeros(HeadlessGL::size * HeadlessGL::size * 3, 0);
    for (GLuint texture : workTextures(gl)) {
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, HeadlessGL::size, HeadlessGL::size, GL_RGB, GL_UNSIGNED_BYTE,
                        zeros.data());
    }
}

FilterResult readResult(const HeadlessGL& gl)
{
    FilterResult result{gl.readFrame(), {}};
    for (GLuint texture : workTextures(gl)) {
        Frame texels(HeadlessGL::size * HeadlessGL::size * 3);
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
        result.textures.push_back(texels);
    }
    return result;
}

class FilterLayerTest : public FilterTest, public ::testing::WithParamInterface<FilterLayerCase> {
protected:
    // The frame has colour everywhere, so grey, thresholds, blurs and zooms show.
    template <typename Filter>
    FilterResult filtered(Filter filter)
    {
        gl->resetFrame();
        clearWorkTextures(*gl);
        gl->writeFrame(patternFrame());
        filter();
        return readResult(*gl);
    }
};

TEST_P(FilterLayerTest, RunsItsFilterWithTheLayersValues)
{
    const FilterLayerCase& c = GetParam();
    const Layer layer = filterLayerOf(c.values);
    const WorkTextures textures{gl->screenTexture(), gl->saveTexture(), gl->luminanceTexture(), 0};
    const FilterResult throughLoop = filtered([&] { drawLayers(nullptr, &layer, 1, textures, 1); });

    const FilterLayer state = {c.src, c.dst, float(c.values.red), float(c.values.green), float(c.values.blue),
                               float(c.values.alpha)};
    const FilterResult byHand = filtered([&] { runFilterLayer(state, [&] { c.call(*gl); }); });

    EXPECT_TRUE(framesNear(throughLoop.frame, byHand.frame, 1)) << "frame";
    const char* const textureNames[] = {"screen texture", "save texture", "luminance texture"};
    for (size_t i = 0; i < byHand.textures.size(); i++)
        EXPECT_TRUE(framesNear(throughLoop.textures[i], byHand.textures[i], 1)) << textureNames[i];
}

// Blend factor values: 1 One, 2 Dst Color, 3 1 - Dst Color, 4 Src Alpha,
// 5 1 - Src Alpha, 6 Dst Alpha, 8 Src Color, 9 1 - Src Color.
const FilterLayerCase filterLayerCases[] = {
    {"BlackAndWhite", {0, 4, 5, 230, 140, 60, 170, 7, 3, 6, true}, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
     [](const HeadlessGL& gl) { efxBlackWhite(gl.luminanceTexture()); }},
    {"Invert", {1, 2, 8, 230, 140, 60, 170, 7, 3, 6, false}, GL_DST_COLOR, GL_SRC_COLOR,
     [](const HeadlessGL&) { efxInverse(); }},
    {"Color", {2, 4, 9, 40, 180, 220, 150, 7, 3, 6, true}, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR,
     [](const HeadlessGL&) { efxColor(); }},
    {"Accumulate", {3, 4, 1, 120, 60, 200, 90, 7, 2, 5, true}, GL_SRC_ALPHA, GL_ONE,
     [](const HeadlessGL& gl) { efxAccumulate(gl.screenTexture(), 2); }},
    {"HighPassFilter", {4, 3, 6, 200, 150, 100, 120, 7, 1, 4, true}, GL_ONE_MINUS_DST_COLOR, GL_DST_ALPHA,
     [](const HeadlessGL& gl) {
         efxHighPassFilter(gl.screenTexture(), 1 - unit(200), 1 - unit(150), 1 - unit(100), 1);
     }},
    {"BoxBlur", {5, 4, 5, 200, 150, 100, 120, 3, 1, 6, true}, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
     [](const HeadlessGL& gl) { efxBoxBlur(gl.screenTexture(), 3); }},
    {"Glow", {6, 9, 2, 210, 170, 120, 200, 4, 1, 3, true}, GL_ONE_MINUS_SRC_COLOR, GL_DST_COLOR,
     [](const HeadlessGL& gl) {
         efxGlow(gl.screenTexture(), gl.saveTexture(), 1 - unit(210), 1 - unit(170), 1 - unit(120), 1, 4);
     }},
    {"RadialBlurRecursive", {7, 4, 5, 90, 200, 40, 150, 20, 2, 5, true}, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
     [](const HeadlessGL& gl) { efxRadialBlur(gl.screenTexture(), 5, 1, unit(150), 20 * 0.005f, 0.5f, 0.5f); }},
    {"RadialGlow", {8, 4, 1, 170, 220, 130, 140, 16, 1, 4, false}, GL_SRC_ALPHA, GL_ONE,
     [](const HeadlessGL& gl) {
         efxRadialGlow(gl.screenTexture(), gl.saveTexture(), 1 - unit(170), 1 - unit(220), 1 - unit(130), 1, 4, 0,
                       unit(140), 16 * 0.005f, 0.5f, 0.5f, GL_SRC_ALPHA, GL_ONE);
     }},
    {"OutOfTheList", {9, 4, 5, 230, 140, 60, 170, 7, 3, 6, true}, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
     [](const HeadlessGL&) {}},
};

INSTANTIATE_TEST_SUITE_P(Filters, FilterLayerTest, ::testing::ValuesIn(filterLayerCases),
                         [](const ::testing::TestParamInfo<FilterLayerCase>& test) { return test.param.name; });

}
