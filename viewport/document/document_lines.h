#pragma once

// The lines of a layer document: their limits, the split of a key line into
// key and value, and the keywords.

// A line is read in pieces of at most this many characters, line end
// included; the rest of a longer line comes as a line of its own.
constexpr int maxPieceLength = 255;
constexpr int maxKeyLength = 63;
constexpr int maxValueLength = 255;

// What a line is, by its very first character: a comment (";") or empty
// line (LF or CR), the opening or closing brace of a block, or else a key line.
enum class LineKind { Ignored, OpenBlock, CloseBlock, Key };
LineKind lineKind(const char* line);

// Cuts a key line: blanks and tabs, the key (its first 63 characters), blanks
// and tabs, then the value up to the end of the line (a zero, LF or CR),
// trailing blanks included, at most 255 characters. key holds 64 bytes and
// value 256; both come back zero-terminated.
void splitDocumentLine(const char* line, char* key, char* value);

// In the order the reader tests them and the writer writes them.
enum class Keyword {
    Name,
    Disabled,
    Blend,
    Color,
    Effect,
    RenderMode,
    Width,
    Smooth,
    Cull,
    Texture,
    FilterMode,
    Radius,
    Accum,
    Accum2,
    Recursive,
    Unknown
};

// The keyword that the key spells, ignoring ASCII case; Unknown for none.
Keyword findKeyword(const char* key);

const char* keywordText(Keyword keyword);
