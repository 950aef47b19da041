#include "viewport/document/document_numbers.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <system_error>

namespace {

// isspace in the "C" locale.
bool isWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

const char* skipWhiteSpace(const char* text)
{
    while (isWhiteSpace(*text))
        text++;
    return text;
}

// Reads an optional sign and returns whether it was a minus.
bool readSign(const char*& text)
{
    if (*text == '-' || *text == '+')
        return *text++ == '-';
    return false;
}

// One "%d" conversion; null when no digit follows the white space and sign.
const char* parseInteger(const char* text, int& value)
{
    text = skipWhiteSpace(text);
    bool negative = readSign(text);
    if (!isDigit(*text))
        return nullptr;
    long long magnitude = 0;
    // Negative numbers may reach 2147483648, so std::min saturates without overflowing long long.
    // For "-99999999999" the magnitude stops at 2147483648 and its negation is INT_MIN.
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    for (; isDigit(*text); text++)
        magnitude = std::min(limit, magnitude * 10 + (*text - '0'));
    value = static_cast<int>(negative ? -magnitude : magnitude);
    return text;
}

// The decimal exponent of the number's first significant digit, enough to
// tell an overflow from an underflow when the exact value is out of range.
long long roughExponent(const char* p)
{
    // Starting at -1 makes the first nonzero digit count as 0: "123" gives 2 and "0.005" gives -3.
    // Leading zeros do not count.
    long long exponent = -1;
    for (; isDigit(*p); p++)
        if (exponent >= 0 || *p != '0')
            exponent++;
    if (*p == '.') {
        for (p++; exponent < 0 && *p == '0'; p++)
            exponent--;
        while (isDigit(*p))
            p++;
    }
    if (*p == 'e' || *p == 'E') {
        p++;
        bool negative = readSign(p);
        long long power = 0;
        for (; isDigit(*p); p++)
            power = std::min(power * 10 + (*p - '0'), static_cast<long long>(INT_MAX));
        exponent += negative ? -power : power;
    }
    return exponent;
}

}

int readInteger(const char* text)
{
    int value = 0;
    return parseInteger(text, value) ? value : 0;
}

double readReal(const char* text)
{
    text = skipWhiteSpace(text);
    bool negative = readSign(text);
    // This check lets only decimal text through; from_chars alone would also take "inf" and "nan".
    // The sign is taken first because from_chars refuses a leading '+'.
    if (!isDigit(*text) && !(*text == '.' && isDigit(text[1])))
        return 0;
    double value = 0;
    const char* end = text;
    // from_chars stops at the first character that is not part of the number, so trailing text is
    // ignored, as atof ignores it.
    while (*end)
        end++;
    auto result = std::from_chars(text, end, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range)
        value = roughExponent(text) > 0 ? HUGE_VAL : 0.0;
    return negative ? -value : value;
}

int scanIntegers(const char* text, int* values, int count)
{
    int stored = 0;
    // The assignment ends the loop at the first failed conversion, whose slot parseInteger leaves
    // unwritten.
    while (stored < count && (text = parseInteger(text, values[stored])))
        stored++;
    return stored;
}

float toSingle(double value)
{
    // NaN fails both comparisons and passes through the cast.
    if (value > FLT_MAX)
        return HUGE_VALF;
    if (value < -FLT_MAX)
        return -HUGE_VALF;
    return static_cast<float>(value);
}

void appendInteger(std::string& out, int value)
{
    // 16 bytes hold "-2147483648". No terminator is written; the append stops at result.ptr.
    char buffer[16];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void appendFixed(std::string& out, double value)
{
    // DBL_MAX has 309 integer digits.
    char buffer[DBL_MAX_10_EXP + 16];
    // Fixed notation with precision 6 matches "%f". The buffer holds 308 integer digits plus sign,
    // point and six decimals.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    out.append(buffer, result.ptr);
}
