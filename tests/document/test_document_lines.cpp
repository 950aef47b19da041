/*
 * Checks the document line splitter and the keyword lookup against hand-written cases. The split
 * helper runs splitDocumentLine on fixed-size buffers pre-filled with '#'. After each call it
 * checks the eight bytes beyond each limit, so a case that writes too far fails as surely as one
 * with a wrong key or value. Keyword cases pass plain C strings to findKeyword.
 */
#include <gtest/gtest.h>

#include <string>

#include "viewport/document/document_lines.h"

namespace {

struct Split {
    std::string key;
    std::string value;
};

Split split(const std::string& line)
{
    // Guards on both sides of each buffer show a write past its limit.
    char key[maxKeyLength + 1 + 8];
    char value[maxValueLength + 1 + 8];
    std::fill(std::begin(key), std::end(key), '#');
    std::fill(std::begin(value), std::end(value), '#');
    splitDocumentLine(line.c_str(), key, value);
    EXPECT_EQ(std::string(key + maxKeyLength + 1, 8), std::string(8, '#'));
    EXPECT_EQ(std::string(value + maxValueLength + 1, 8), std::string(8, '#'));
    return {key, value};
}

}

TEST(DocumentLines, SplitsKeyAndValue)
{
    struct Case {
        std::string line;
        std::string key;
        std::string value;
    };
    // Keys stop at maxKeyLength characters and values at maxValueLength: 70 'k's give 63 and 300
    // 'v's give 255. A carriage return ends the line, so "key value\rafter..." keeps only "value",
    // while trailing blanks of a value survive.
    const Case cases[] = {
        {"\tname Layer 1\r\n", "name", "Layer 1"},
        {"\tname Layer 1\n", "name", "Layer 1"},
        {"name", "name", ""},
        {"name \r\n", "name", ""},
        {" \t blend\t 2 3\n", "blend", "2 3"},
        {"key   value with  trailing  \r\n", "key", "value with  trailing  "},
        {"  \t  \n", "", ""},
        {"key\rvalue\n", "key", ""},
        {"key value\rafter the carriage return\n", "key", "value"},
        {"\t{ x }", "{", "x }"},
        {"\tname 100% %d %s\r\n", "name", "100% %d %s"},
        {std::string(70, 'k') + " v", std::string(63, 'k'), "v"},
        {"key " + std::string(300, 'v'), "key", std::string(255, 'v')},
    };
    for (const Case& c : cases) {
        Split result = split(c.line);
        EXPECT_EQ(result.key, c.key) << c.line;
        EXPECT_EQ(result.value, c.value) << c.line;
    }
}

TEST(DocumentLines, KeywordsIgnoreAsciiCaseAndMatchWhole)
{
    EXPECT_EQ(findKeyword("name"), Keyword::Name);
    EXPECT_EQ(findKeyword("NAME"), Keyword::Name);
    EXPECT_EQ(findKeyword("RenderMode"), Keyword::RenderMode);
    EXPECT_EQ(findKeyword("accum"), Keyword::Accum);
    EXPECT_EQ(findKeyword("ACCUM2"), Keyword::Accum2);
    EXPECT_EQ(findKeyword("recursive"), Keyword::Recursive);
    // Matching is whole-word and ignores only ASCII case: "nam", "names" and "accum22" miss, and
    // so does the word when a non-ASCII byte comes first.
    for (const char* key : {"", "nam", "names", "accum22", "render", "colour", "na me", "\xc4name"})
        EXPECT_EQ(findKeyword(key), Keyword::Unknown) << key;
}
