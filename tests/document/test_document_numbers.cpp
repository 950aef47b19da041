/*
 * Compares the document's number readers and writers with the C library: readInteger with atoi,
 * readReal with atof, scanIntegers with sscanf and appendFixed with printf's "%f". Where the
 * library gives no fixed answer or the format wants another, the tests pin their own results:
 * integers saturate, named and hexadecimal reals read as zero, and narrowing to float gives
 * infinity. The last test switches to a German locale and checks that only the C library changes
 * its decimal separator.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/document/german_locale.h"
#include "viewport/document/document_numbers.h"

// The C library in the "C" locale is the reference: the readers and writers
// must agree with it on every decimal text, whatever the locale.

namespace {

std::string printed(const char* format, double value)
{
    // 512 bytes hold the longest text printed here: 1e300 in "%f" has 301 integer digits plus
    // ".000000".
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

std::string fixed(double value)
{
    std::string out;
    appendFixed(out, value);
    return out;
}

void expectSameReal(double expected, double actual, const char* text)
{
    // NaN never compares equal to itself, so a NaN expectation only asks for a NaN result.
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(actual)) << text;
    else
        EXPECT_EQ(expected, actual) << text;
}

}

TEST(DocumentNumbers, IntegersReadAsAtoiReads)
{
    for (const char* text : {"", "12", "  -7x", "+5", "- 5", "\t42", "abc", "0012", "2147483647",
                             "-2147483648", "3.9", "\v8", "1e3", "+-3"})
        EXPECT_EQ(readInteger(text), std::atoi(text)) << '"' << text << '"';
}

TEST(DocumentNumbers, IntegersBeyondIntSaturate)
{
    EXPECT_EQ(readInteger("99999999999999999999"), INT_MAX);
    EXPECT_EQ(readInteger("-99999999999999999999"), INT_MIN);
    // 4294967296 is 2^32; it saturates to INT_MAX instead of wrapping to 0 as a 32-bit truncation
    // would.
    EXPECT_EQ(readInteger("4294967296"), INT_MAX);
}

TEST(DocumentNumbers, DecimalRealsReadAsAtofReads)
{
    for (const char* text : {"", "1.5", "  -2.25e1", ".5", "5.", "1e", "1e+2", "+3", "-.", "abc",
                             "0.0000001", "1.2.3", "6.000000", "1e-400", "1e400", "-1e400",
                             "0.000000000000000000000000000000000000000000000001e-300", "123456789012345678901234567890",
                             "\t 7.25 rest", "3,5", "1E2", "0.1"})
        expectSameReal(std::atof(text), readReal(text), text);
}

// Only decimal numbers are numbers here: a width or radius never becomes a
// NaN, and hex floats are not part of the format.
TEST(DocumentNumbers, NamedAndHexadecimalRealsReadAsZero)
{
    for (const char* text : {"inf", "-infinity", "nan", "NAN(1)", "0x1p3"})
        EXPECT_EQ(readReal(text), 0.0) << text;
}

TEST(DocumentNumbers, ScansIntegersAsSscanfScans)
{
    for (const char* text : {"", "3", "12 4", "1 2 3 4 5", "1,2", " 7\t8", "x 3", "3x 4", "-1 +2",
                             "1 2 x 4", "\t300 -3 0 9"}) {
        // The -99 sentinels show which slots a scan leaves untouched: for "1,2" both scanners stop
        // at the comma, count 1, and leave slots 1 to 3 at -99.
        int expected[4] = {-99, -99, -99, -99};
        int actual[4] = {-99, -99, -99, -99};
        int expectedCount = std::sscanf(text, "%d %d %d %d", &expected[0], &expected[1], &expected[2], &expected[3]);
        // sscanf returns EOF when the input ends before the first number, as for "", where
        // scanIntegers counts zero.
        if (expectedCount == EOF)
            expectedCount = 0;
        EXPECT_EQ(scanIntegers(text, actual, 4), expectedCount) << text;
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(actual[i], expected[i]) << text << " number " << i;
    }
}

TEST(DocumentNumbers, WritesAsPrintfWrites)
{
    for (double value : {0.0, -0.0, 1.0, -1.5, double(0.1f), 2.25, 1e10, 123456789.123, 0.0000005,
                         0.0000015, 0.0000025, 1e300, double(FLT_MAX), HUGE_VAL, -HUGE_VAL, double(NAN),
                         double(0.003921569f * 80), 0.5})
        EXPECT_EQ(fixed(value), printed("%f", value)) << value;
    for (int value : {0, -1, 7, INT_MIN, INT_MAX}) {
        std::string out;
        appendInteger(out, value);
        EXPECT_EQ(out, std::to_string(value));
    }
}

TEST(DocumentNumbers, NarrowingBeyondFloatGivesInfinity)
{
    EXPECT_EQ(toSingle(1e300), HUGE_VALF);
    EXPECT_EQ(toSingle(-1e300), -HUGE_VALF);
    EXPECT_EQ(toSingle(2.5), 2.5f);
}

TEST(DocumentNumbers, DecimalPointWhateverTheLocale)
{
    GermanLocale german;
    ASSERT_TRUE(german.active) << "de_DE.UTF-8 is missing; scripts/packages.sh generates it";
    // The C library now uses ",": the proof that the locale is in force.
    ASSERT_EQ(printed("%f", 1.5), "1,500000");
    // In this locale atof stops at the ".", so "2.5" reads as 2.0.
    ASSERT_EQ(std::atof("2.5"), 2.0);

    EXPECT_EQ(fixed(1.5), "1.500000");
    EXPECT_EQ(readReal("2.5"), 2.5);
    // readReal never takes a comma as the decimal point, so "2,5" stops at the comma in any
    // locale.
    EXPECT_EQ(readReal("2,5"), 2.0);
}
