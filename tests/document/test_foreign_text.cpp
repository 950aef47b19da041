#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/byte_writer.h"
#include "viewport/document/foreign_text.h"
#include "viewport/document/zero_byte.h"

namespace {

std::vector<uint8_t> bytesOf(const std::string& text)
{
    return {text.begin(), text.end()};
}

}

// A text is foreign only when nothing in it belongs to a document and some
// line is a key line the reader would warn about; lines are cut into pieces
// of 255 characters, as the reader cuts them.
TEST(ForeignText, OnlyTextWithoutBlockOrKeywordAndWithAnUnknownKey)
{
    const std::string longRun(255, 'x');
    const struct {
        const char* name;
        std::string text;
        bool foreign;
    } cases[] = {
        {"empty", "", false},
        {"comments and empty lines", ";notes\n\r\n\n;more\r\n", false},
        {"notes", "Shopping list\nmilk\n", true},
        {"object file", "# cube\nv 0 0 0\nv 1 0 0\nf 1 2 3\n", true},
        {"a line of blanks", "  \t\n", true},
        {"a brace after a blank", " {\n }\n", true},
        {"one keyword outside any block", "name Alone\n", false},
        {"a keyword in capitals among notes", "notes\nRENDERMODE 4\nmore\n", false},
        {"a keyword without a line end", "notes\ncull 1", false},
        {"only an opening brace, after notes", "notes\nmore\n{\n", false},
        {"only a closing brace", "}\n", false},
        {"a brace in the second piece of a long line", longRun + "{\n", false},
        {"a keyword in the second piece of a long line", longRun + "name Tail\n", false},
        {"a long line of notes", longRun + longRun + "\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FILE* file = openBytes(bytesOf(c.text));
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(isForeignText(file), c.foreign);
        EXPECT_EQ(ftell(file), 0) << "the reader starts where the check began";
        EXPECT_EQ(fgetc(file), c.text.empty() ? EOF : static_cast<unsigned char>(c.text[0]));
        fclose(file);
    }
}

// Real object files of another format, as a user might pick by mistake, are
// each refused by one of the two checks.
TEST(ForeignText, RealObjFilesAreNoDocuments)
{
    const std::filesystem::path folder = "/usr/share/assimp/models/OBJ";
    if (!std::filesystem::is_directory(folder))
        GTEST_SKIP() << "assimp-testmodels is not installed";
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".obj")
            continue;
        SCOPED_TRACE(entry.path().string());
        FILE* file = fopen(entry.path().c_str(), "rb");
        ASSERT_NE(file, nullptr);
        EXPECT_TRUE(holdsZeroByte(file) || isForeignText(file));
        fclose(file);
        checked++;
    }
    EXPECT_GT(checked, 0);
}
