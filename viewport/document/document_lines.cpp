/*
 * Reads the lines of a layer document. lineKind sorts each line by its first character.
 * splitDocumentLine copies the key and value into fixed buffers, dropping what exceeds them.
 * findKeyword maps a key to Keyword by a case-insensitive search of keywordTexts, and keywordText
 * maps back, so the table's index must equal each enum value.
 */
#include "viewport/document/document_lines.h"

#include <iterator>

namespace {

const char* const keywordTexts[] = {
    "name", "disabled", "blend", "color", "effect", "rendermode", "width", "smooth",
    "cull", "texture", "filtermode", "radius", "accum", "accum2", "recursive",
};
// This checks only the count. The order of the entries must still match the enum, since the index
// is cast to Keyword.
static_assert(std::size(keywordTexts) == static_cast<size_t>(Keyword::Unknown));

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isLineEnd(char c)
{
    return c == 0 || c == '\n' || c == '\r';
}

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalIgnoringCase(const char* a, const char* b)
{
    for (; *a && *b; a++, b++)
        if (lowerAscii(*a) != lowerAscii(*b))
            return false;
    // Both strings must end together, so "color" does not match "colors".
    return *a == *b;
}

const char* skipBlanks(const char* text)
{
    while (isBlank(*text))
        text++;
    return text;
}

}

LineKind lineKind(const char* line)
{
    // Only the very first character counts: a brace after a blank is read as a key line.
    switch (line[0]) {
    case ';':
    case '\n':
    case '\r':
        return LineKind::Ignored;
    case '{':
        return LineKind::OpenBlock;
    case '}':
        return LineKind::CloseBlock;
    default:
        return LineKind::Key;
    }
}

void splitDocumentLine(const char* line, char* key, char* value)
{
    const char* p = skipBlanks(line);
    int length = 0;
    // Characters past the 63rd are consumed but not stored, so the value still starts after the
    // whole key.
    for (; !isBlank(*p) && !isLineEnd(*p); p++)
        if (length < maxKeyLength)
            key[length++] = *p;
    key[length] = 0;

    p = skipBlanks(p);
    length = 0;
    // The value stops at 255 characters even mid-line, leaving room for the terminator.
    for (; !isLineEnd(*p) && length < maxValueLength; p++)
        value[length++] = *p;
    value[length] = 0;
}

Keyword findKeyword(const char* key)
{
    for (size_t i = 0; i < std::size(keywordTexts); i++)
        if (equalIgnoringCase(key, keywordTexts[i]))
            return static_cast<Keyword>(i);
    return Keyword::Unknown;
}

const char* keywordText(Keyword keyword)
{
    return keywordTexts[static_cast<size_t>(keyword)];
}
