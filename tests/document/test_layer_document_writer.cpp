/*
 * Tests the layer document writer on fixed layers and by a round trip through readLayerDocument.
 * The fixed cases pin the line order, the keys each effect mode writes, and the literal Latin-1
 * output of names and texture paths. The round trip writes 200 random stacks shaped as the panel
 * makes them and reads each one back. It expects no unknown keys and every field unchanged.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tests/document/document_record.h"
#include "tests/support/byte_writer.h"
#include "viewport/document/layer_document_writer.h"

namespace {

DocumentRecord named(const QString& name)
{
    DocumentRecord record;
    record.name = name;
    return record;
}

// Every key the writer emits must be one the reader knows, so hooks.unknownKeys must stay empty.
int readBack(const std::string& document, DocumentRecord (&records)[32])
{
    RecordingHooks hooks(records);
    FILE* file = openBytes(std::vector<uint8_t>(document.begin(), document.end()));
    int count = readLayerDocument(file, records, hooks);
    fclose(file);
    EXPECT_TRUE(hooks.unknownKeys.empty());
    return count;
}

}

TEST(LayerDocumentWriter, DefaultLayerBlock)
{
    DocumentRecord layer = named("Layer 1");
    // Colors are written as integers 0..255, unlike the fractions of the engine export. No
    // disabled or texture line appears for a default record, whose texture is null.
    EXPECT_EQ(writeLayerDocument(&layer, 1),
              "{\r\n"
              "\tname Layer 1\r\n"
              "\tblend 1 0\r\n"
              "\tcolor 191 191 191 255\r\n"
              "\teffect 0\r\n"
              "\trendermode 0\r\n"
              "\twidth 1.000000\r\n"
              "\tcull 0\r\n"
              "}\r\n");
}

TEST(LayerDocumentWriter, NamesAreLiteralLatin1)
{
    DocumentRecord layers[2] = {named(QString::fromUtf8("50% %d %s %n caf\u00e9 \u20ac \U0001F600")), named("t")};
    layers[1].textureFile = QStringLiteral("%s%%.png");
    // The é becomes byte 0xe9. The euro sign and the emoji lie outside Latin-1 and each become one
    // '?', though the emoji takes two UTF-16 units in the QString. Percent signs in names and
    // texture paths pass through unchanged.
    EXPECT_EQ(writeLayerDocument(layers, 2),
              "{\r\n\tname 50% %d %s %n caf\xe9 ? ?\r\n\tblend 1 0\r\n\tcolor 191 191 191 255\r\n\teffect 0\r\n"
              "\trendermode 0\r\n\twidth 1.000000\r\n\tcull 0\r\n}\r\n"
              "{\r\n\tname t\r\n\tblend 1 0\r\n\tcolor 191 191 191 255\r\n\teffect 0\r\n"
              "\trendermode 0\r\n\twidth 1.000000\r\n\tcull 0\r\n\ttexture %s%%.png\r\n}\r\n");
}

TEST(LayerDocumentWriter, GroupsFollowTheEffectMode)
{
    DocumentRecord layers[3] = {named("filter"), named("neither"), named("empty texture")};
    layers[0].effectMode = 1;
    layers[0].filterMode = 8;
    layers[0].radius = 2.5f;
    layers[0].accum = 3;
    layers[0].accum2 = 4;
    layers[0].recursive = true;
    layers[0].smooth = true;
    layers[0].textureFile = "ignored.png";
    layers[1].effectMode = 2;
    layers[1].disabled = true;
    layers[2].textureFile = "";
    // Effect mode 1 writes filtermode, radius, accum, accum2 and recursive in place of rendermode,
    // width, cull and texture, so "ignored.png" and smooth are dropped. Mode 2 writes neither
    // group. An empty texture still writes a "texture " line, while a null one writes none.
    EXPECT_EQ(writeLayerDocument(layers, 3),
              "{\r\n\tname filter\r\n\tblend 1 0\r\n\tcolor 191 191 191 255\r\n\teffect 1\r\n"
              "\tfiltermode 8\r\n\tradius 2.500000\r\n\taccum 3\r\n\taccum2 4\r\n\trecursive 1\r\n}\r\n"
              "{\r\n\tname neither\r\n\tdisabled 1\r\n\tblend 1 0\r\n\tcolor 191 191 191 255\r\n\teffect 2\r\n}\r\n"
              "{\r\n\tname empty texture\r\n\tblend 1 0\r\n\tcolor 191 191 191 255\r\n\teffect 0\r\n"
              "\trendermode 0\r\n\twidth 1.000000\r\n\tcull 0\r\n\ttexture \r\n}\r\n");
}

// Stacks as the panel makes them come back as they were written.
TEST(LayerDocumentWriter, PanelStacksRoundTrip)
{
    // The fixed seed makes every run draw the same 200 stacks.
    std::mt19937 random(7);
    auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int round = 0; round < 200; round++) {
        DocumentRecord written[32];
        const int count = pick(1, 32);
        for (int i = 0; i < count; i++) {
            DocumentRecord& layer = written[i];
            QString name;
            for (int length = pick(0, 40); length > 0; length--)
                name += QChar(pick(0x21, 0xff));
            // Trailing blanks stay; a name of blanks only would lose them as leading ones.
            layer.name = name.isEmpty() ? name : name + QString(pick(0, 2), ' ');
            layer.disabled = pick(0, 1);
            layer.srcBlend = pick(0, 9);
            layer.dstBlend = pick(0, 9);
            layer.red = pick(0, 255);
            layer.green = pick(0, 255);
            layer.blue = pick(0, 255);
            layer.alpha = pick(0, 255);
            layer.effectMode = pick(0, 1);
            if (layer.effectMode == 0) {
                layer.renderMode = pick(0, 12);
                // Widths are multiples of 1/8, such as 13 / 8 = 1.625, which "%f" prints exactly,
                // so the float reads back equal.
                layer.width = pick(10, 100) / 8.0f;
                layer.smooth = pick(0, 1);
                layer.cull = pick(0, 2);
                if (pick(0, 1))
                    layer.textureFile = QStringLiteral("t%1.png").arg(i);
            } else {
                layer.filterMode = pick(0, 8);
                layer.radius = static_cast<float>(pick(0, 64));
                // accum and accum2 stay within 0..50, where the reader's clamp changes nothing.
                layer.accum = pick(0, 50);
                layer.accum2 = pick(0, 50);
                layer.recursive = pick(0, 1);
            }
        }
        DocumentRecord read[32];
        ASSERT_EQ(readBack(writeLayerDocument(written, count), read), count);
        // A field of the group that an effect mode does not write is default in the written
        // record, so it must also be default after reading.
        for (int i = 0; i < count; i++) {
            const DocumentRecord& a = written[i];
            const DocumentRecord& b = read[i];
            SCOPED_TRACE(testing::Message() << "round " << round << " layer " << i);
            ASSERT_EQ(a.name, b.name);
            ASSERT_EQ(a.disabled, b.disabled);
            ASSERT_EQ(a.srcBlend, b.srcBlend);
            ASSERT_EQ(a.dstBlend, b.dstBlend);
            ASSERT_EQ(a.red, b.red);
            ASSERT_EQ(a.green, b.green);
            ASSERT_EQ(a.blue, b.blue);
            ASSERT_EQ(a.alpha, b.alpha);
            ASSERT_EQ(a.effectMode, b.effectMode);
            ASSERT_EQ(a.renderMode, b.renderMode);
            ASSERT_EQ(a.width, b.width);
            ASSERT_EQ(a.smooth, b.smooth);
            ASSERT_EQ(a.cull, b.cull);
            ASSERT_EQ(a.textureFile, b.textureFile);
            ASSERT_EQ(a.filterMode, b.filterMode);
            ASSERT_EQ(a.radius, b.radius);
            ASSERT_EQ(a.accum, b.accum);
            ASSERT_EQ(a.accum2, b.accum2);
            ASSERT_EQ(a.recursive, b.recursive);
        }
    }
}
