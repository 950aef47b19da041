/*
 * Checks holdsZeroByte on in-memory files. It must find a zero byte at any position. Afterwards
 * the file must be back at offset 0, with its first byte next to read.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/byte_writer.h"
#include "viewport/document/zero_byte.h"

// A zero byte anywhere tells a file picked by mistake from a document, and the
// check leaves the file where the reader starts.
TEST(ZeroByte, FoundAnywhereAndTheFileStaysWhereItWas)
{
    const std::string document = "{\r\n\tname Layer 1\r\n}\r\n";
    std::vector<uint8_t> large(200 * 1024, 'x');
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool zero;
    } cases[] = {
        {"empty", {}, false},
        {"document", std::vector<uint8_t>(document.begin(), document.end()), false},
        {"Latin-1 name", {'\t', 'n', 'a', 'm', 'e', ' ', 0xE9, 0xFF, '\n'}, false},
        {"zero first", {0, 'a', 'b'}, true},
        {"zero last", {'a', 'b', 0}, true},
        {"large text", large, false},
        {"zero past the first block", large, true},
    };
    // The zero sits 150 KiB into the file, so a check that scanned only the start of the file
    // would miss it.
    cases[6].bytes[150 * 1024] = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FILE* file = openBytes(c.bytes);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(holdsZeroByte(file), c.zero);
        EXPECT_EQ(ftell(file), 0);
        EXPECT_EQ(fgetc(file), c.bytes.empty() ? EOF : c.bytes[0]);
        fclose(file);
    }
}
