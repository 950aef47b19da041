/*
 * Drives readLayerDocument over in-memory documents and checks the layer count, the fields of each
 * record and the unknown keys reported through RecordingHooks. Each case runs on a fresh Stack
 * whose 32 records all start from non-default values, so a field the reader resets, sets or leaves
 * alone can be told apart. A '{' line restarts the current record from the defaults and a '}' line
 * stores it. The table covers comments, braces, key case, range checks and clamps, the 32-layer
 * limit, unclosed blocks, Latin-1 names and long lines. A second test checks that LF and CR LF
 * documents read alike.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/document/document_record.h"
#include "tests/support/byte_writer.h"

namespace {

// A stack of 32 records that all differ from the defaults, as a previous
// document or the panel may leave them.
struct Stack {
    // Values such as blend 7 8, red 5 and accum 40 differ from the defaults, so expectDefaults
    // fails if a read layer keeps any of them.
    Stack()
    {
        for (int i = 0; i < 32; i++) {
            records[i].name = QStringLiteral("old %1").arg(i);
            records[i].srcBlend = 7;
            records[i].dstBlend = 8;
            records[i].red = 5;
            records[i].renderMode = 9;
            records[i].accum = 40;
        }
    }

    int read(const std::string& document)
    {
        FILE* file = openBytes(std::vector<uint8_t>(document.begin(), document.end()));
        int count = readLayerDocument(file, records, hooks);
        fclose(file);
        return count;
    }

    DocumentRecord records[32];
    // Members are built in declaration order, so records already exists when hooks is constructed
    // with it.
    RecordingHooks hooks{records};
};

// Compares a subset of fields with a freshly built record, and the texture must be null, not
// merely empty. With no stored block the reader returns one default layer named "Layer 1", while a
// stored block without a name line is named "Unknown".
void expectDefaults(const DocumentRecord& record, const QString& name)
{
    DocumentRecord defaults;
    EXPECT_EQ(record.name, name);
    EXPECT_EQ(record.disabled, defaults.disabled);
    EXPECT_EQ(record.srcBlend, defaults.srcBlend);
    EXPECT_EQ(record.dstBlend, defaults.dstBlend);
    EXPECT_EQ(record.red, defaults.red);
    EXPECT_EQ(record.alpha, defaults.alpha);
    EXPECT_EQ(record.renderMode, defaults.renderMode);
    EXPECT_EQ(record.width, defaults.width);
    EXPECT_EQ(record.accum, defaults.accum);
    EXPECT_TRUE(record.textureFile.isNull());
}

std::string blocks(int count)
{
    std::string document;
    // Block i sets name "Bi" and color i, so layer 32 carries red 32.
    for (int i = 1; i <= count; i++)
        document += "{\n\tname B" + std::to_string(i) + "\n\tcolor " + std::to_string(i) + "\n}\n";
    return document;
}

struct ReaderCase {
    const char* what;
    std::string document;
    int count;
    // Unknown keys are expected in the order the reader reports them; check may be null when no
    // field needs checking.
    std::vector<std::string> unknownKeys;
    std::function<void(const DocumentRecord*)> check;
};

// Lines are cut into pieces of 255 characters. "\tname " takes six, so 249 name characters fill
// the first piece, and "rest of it" becomes a line of its own with the unknown key "rest". A tab
// plus 299 x's gives one piece whose key is cut to 63 characters and a second piece of 45 x's.
const ReaderCase readerCases[] = {
    {"an empty document gives the default layer", "", 1, {},
     [](const DocumentRecord* r) { expectDefaults(r[0], "Layer 1"); }},
    {"comments and empty lines give the default layer", ";\r\n\r\n;{\n\n\r;}\n", 1, {},
     [](const DocumentRecord* r) { expectDefaults(r[0], "Layer 1"); }},
    {"a block without a name is Unknown", "{\n}\n", 1, {},
     [](const DocumentRecord* r) { expectDefaults(r[0], "Unknown"); }},
    {"keys in any case", "{\n\tNAME Upper\n\tBlEnD 2 3\n\tColor 1 2 3 4\n\tRENDERMODE 5\n}\n", 1, {},
     [](const DocumentRecord* r) {
         EXPECT_EQ(r[0].name, "Upper");
         EXPECT_EQ(r[0].srcBlend, 2);
         EXPECT_EQ(r[0].dstBlend, 3);
         EXPECT_EQ(r[0].alpha, 4);
         EXPECT_EQ(r[0].renderMode, 5);
     }},
    {"an unknown key keeps its own case", "{\n\tColour 1\n}\n", 1, {"Colour"}, nullptr},
    {"flags are set whatever their value", "{\n\tdisabled 0\n\tsmooth\n\trecursive no\n}\n", 1, {},
     [](const DocumentRecord* r) {
         EXPECT_TRUE(r[0].disabled);
         EXPECT_TRUE(r[0].smooth);
         EXPECT_TRUE(r[0].recursive);
     }},
    {"a blend line with one number sets the source only", "{\n\tblend 3\n}\n", 1, {},
     [](const DocumentRecord* r) {
         // dstBlend 0 is the default, not Stack's 8: the block start reset it, and a one-number
         // line leaves it.
         EXPECT_EQ(r[0].srcBlend, 3);
         EXPECT_EQ(r[0].dstBlend, 0);
     }},
    {"a blend factor out of range is not stored", "{\n\tblend 12 4\n}\n{\n\tblend -1 10\n}\n", 2, {},
     [](const DocumentRecord* r) {
         // Each factor is checked on its own against 0..9. In "blend 12 4" the source keeps its
         // default 1 and the destination takes 4; in "blend -1 10" both keep their defaults.
         EXPECT_EQ(r[0].srcBlend, 1);
         EXPECT_EQ(r[0].dstBlend, 4);
         EXPECT_EQ(r[1].srcBlend, 1);
         EXPECT_EQ(r[1].dstBlend, 0);
     }},
    {"a blend number that does not parse stops the line", "{\n\tblend x 4\n}\n", 1, {},
     [](const DocumentRecord* r) {
         EXPECT_EQ(r[0].srcBlend, 1);
         EXPECT_EQ(r[0].dstBlend, 0);
     }},
    {"a partial color line sets the leading channels", "{\n\tcolor 10 20\n}\n{\n\tcolor 1 x 3 4\n}\n", 2, {},
     [](const DocumentRecord* r) {
         // "color 1 x 3 4" stops at the x, so only red is set and green keeps its default 191.
         EXPECT_EQ(r[0].red, 10);
         EXPECT_EQ(r[0].green, 20);
         EXPECT_EQ(r[0].blue, 191);
         EXPECT_EQ(r[0].alpha, 255);
         EXPECT_EQ(r[1].red, 1);
         EXPECT_EQ(r[1].green, 191);
     }},
    {"colors have no range", "{\n\tcolor 300 -5\n}\n", 1, {},
     [](const DocumentRecord* r) {
         EXPECT_EQ(r[0].red, 300);
         EXPECT_EQ(r[0].green, -5);
     }},
    {"a render mode out of range is not stored",
     "{\n\trendermode 13\n}\n{\n\trendermode -1\n}\n{\n\trendermode 12\n}\n{\n\trendermode 4294967297\n}\n", 4, {},
     [](const DocumentRecord* r) {
         // 4294967297 is 2^32 + 1; it is refused, not wrapped to 1. Mode 12 is the highest value
         // accepted.
         EXPECT_EQ(r[0].renderMode, 0);
         EXPECT_EQ(r[1].renderMode, 0);
         EXPECT_EQ(r[2].renderMode, 12);
         EXPECT_EQ(r[3].renderMode, 0);
     }},
    {"accum and accum2 are limited to 0..50",
     "{\n\taccum 80\n\taccum2 -3\n}\n{\n\taccum -3\n\taccum2 51\n}\n{\n\taccum 50\n\taccum2 0\n}\n", 3, {},
     [](const DocumentRecord* r) {
         // Unlike blend and render mode, accum values outside 0..50 are clamped, not refused: 80
         // becomes 50 and -3 becomes 0.
         EXPECT_EQ(r[0].accum, 50);
         EXPECT_EQ(r[0].accum2, 0);
         EXPECT_EQ(r[1].accum, 0);
         EXPECT_EQ(r[1].accum2, 50);
         EXPECT_EQ(r[2].accum, 50);
         EXPECT_EQ(r[2].accum2, 0);
     }},
    {"other numbers are stored as they parse",
     "{\n\teffect 7\n\tcull x\n\twidth 2.5abc\n\tfiltermode 99\n\tradius -1e1\n}\n", 1, {},
     [](const DocumentRecord* r) {
         // These fields take whatever the leading number parses to: "x" gives 0, "2.5abc" gives
         // 2.5 and "-1e1" gives -10. Filter mode 99 is kept unchecked.
         EXPECT_EQ(r[0].effectMode, 7);
         EXPECT_EQ(r[0].cull, 0);
         EXPECT_EQ(r[0].width, 2.5f);
         EXPECT_EQ(r[0].filterMode, 99);
         EXPECT_EQ(r[0].radius, -10.0f);
     }},
    {"33 blocks give 32 layers and nothing of the 33rd is read", blocks(32) + "{\n\tbogus 1\n}\n", 32, {},
     [](const DocumentRecord* r) {
         // The 33rd block's "bogus" key is never reported, so reading ends after the 32nd layer.
         EXPECT_EQ(r[0].name, "B1");
         EXPECT_EQ(r[31].name, "B32");
         EXPECT_EQ(r[31].red, 32);
     }},
    {"an unclosed last block is dropped", "{\n\tname A\n}\n{\n\tname B\n", 1, {},
     [](const DocumentRecord* r) { EXPECT_EQ(r[0].name, "A"); }},
    {"a single unclosed block gives the default layer", "{\n\tname B\n\tcolor 1\n", 1, {},
     [](const DocumentRecord* r) { expectDefaults(r[0], "Layer 1"); }},
    {"a brace inside an open block resets the record", "{\n\tname A\n\tblend 2 3\n{\n\tcolor 1 2 3 4\n}\n", 1, {},
     [](const DocumentRecord* r) {
         // The inner '{' restarts the record and drops name A and blend 2 3. The only '}' then
         // stores it with the color read after the restart.
         EXPECT_EQ(r[0].name, "Unknown");
         EXPECT_EQ(r[0].srcBlend, 1);
         EXPECT_EQ(r[0].alpha, 4);
     }},
    {"a brace after blanks is a key line", " {\n\tname A\n }\n", 1, {"{", "}"},
     [](const DocumentRecord* r) { expectDefaults(r[0], "Layer 1"); }},
    {"text after a brace is ignored", "{\tname Hidden\n\tname A\n} name Hidden\n", 1, {},
     [](const DocumentRecord* r) { EXPECT_EQ(r[0].name, "A"); }},
    {"a comment needs the semicolon first", "{\n ; not a comment\n}\n", 1, {";"}, nullptr},
    {"a line of blanks is an empty key", "{\n \t \n}\n", 1, {""}, nullptr},
    {"a name line with only a blank gives an empty name", "{\n\tname \n}\n", 1, {},
     [](const DocumentRecord* r) {
         // The blank after the key is taken as the separator, which leaves an empty value and so
         // an empty name.
         EXPECT_TRUE(r[0].name.isEmpty());
     }},
    {"names keep percent signs and trailing blanks, lose leading blanks", "{\n\tname \t 100% %d %s %n  \r\n}\n", 1, {},
     [](const DocumentRecord* r) { EXPECT_EQ(r[0].name, "100% %d %s %n  "); }},
    {"names are Latin-1", "{\n\tname caf\xe9 \xff\n}\n", 1, {},
     [](const DocumentRecord* r) { EXPECT_EQ(r[0].name, QString::fromUtf8("café ÿ")); }},
    {"a line of 300 characters is two lines of 255 and 45", "{\n\t" + std::string(299, 'x') + "\n}\n", 1,
     {std::string(63, 'x'), std::string(45, 'x')}, nullptr},
    {"a long name keeps 249 characters, the rest is a line of its own",
     "{\n\tname " + std::string(249, 'a') + "rest of it\r\n}\n", 1, {"rest"},
     [](const DocumentRecord* r) { EXPECT_EQ(r[0].name, QString(249, 'a')); }},
    {"a name of 249 characters leaves its line end as an empty line",
     "{\n\tname " + std::string(249, 'a') + "\r\n}\n", 1, {},
     [](const DocumentRecord* r) { EXPECT_EQ(r[0].name, QString(249, 'a')); }},
    {"key lines outside a block leave no trace in the stack", "\tname Before\n\tcolor 1\n{\n}\n\tname After\n", 1, {},
     [](const DocumentRecord* r) {
         // r[0] holds neither "Before" nor color 1, because the block start restored the defaults.
         expectDefaults(r[0], "Unknown");
         EXPECT_EQ(r[1].name, "After");
     }},
    {"a texture line hands its value over as written", "{\n\ttexture sub/dir/tex.png \n}\n", 1, {},
     [](const DocumentRecord* r) { EXPECT_EQ(r[0].textureFile, "tex.png "); }},
    {"records past the document are not touched", "{\n}\n", 1, {},
     [](const DocumentRecord* r) { EXPECT_EQ(r[1].name, "old 1"); }},
};

}

TEST(LayerDocumentReader, EdgeCases)
{
    for (const ReaderCase& c : readerCases) {
        SCOPED_TRACE(c.what);
        Stack stack;
        EXPECT_EQ(stack.read(c.document), c.count);
        EXPECT_EQ(stack.hooks.unknownKeys, c.unknownKeys);
        // check is null where only the count and the reported keys matter.
        if (c.check)
            c.check(stack.records);
    }
}

TEST(LayerDocumentReader, LineEndsDoNotMatter)
{
    const std::string lf =
        "; stack\n{\n\tname A b \n\tdisabled 1\n\tblend 4 5\n\tcolor 1 2 3 4\n\teffect 1\n\tfiltermode 7\n"
        "\tradius 2.5\n\taccum 3\n\taccum2 4\n\trecursive 1\n}\n{\n\tname C\n\ttexture t.png\n}\n";
    // Every '\n' becomes "\r\n", so the two documents differ only in their line ends.
    std::string crlf;
    for (char c : lf)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);

    Stack fromLf;
    Stack fromCrlf;
    ASSERT_EQ(fromLf.read(lf), 2);
    ASSERT_EQ(fromCrlf.read(crlf), 2);
    // The texture reaches the hooks as "t.png", with no trailing '\r'.
    EXPECT_EQ(fromCrlf.hooks.textures, std::vector<std::string>{"t.png"});
    EXPECT_EQ(fromCrlf.hooks.unknownKeys, fromLf.hooks.unknownKeys);
    for (int i = 0; i < 2; i++) {
        const DocumentRecord& a = fromLf.records[i];
        const DocumentRecord& b = fromCrlf.records[i];
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.disabled, b.disabled);
        EXPECT_EQ(a.srcBlend, b.srcBlend);
        EXPECT_EQ(a.alpha, b.alpha);
        EXPECT_EQ(a.filterMode, b.filterMode);
        EXPECT_EQ(a.radius, b.radius);
        EXPECT_EQ(a.accum2, b.accum2);
        EXPECT_EQ(a.recursive, b.recursive);
        EXPECT_EQ(a.textureFile, b.textureFile);
    }
    // The trailing blank of "A b " survives while the '\r' after it is dropped.
    EXPECT_EQ(fromCrlf.records[0].name, "A b ");
    EXPECT_EQ(fromCrlf.records[0].radius, 2.5f);
}
