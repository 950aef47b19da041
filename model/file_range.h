#pragma once

#include <cstddef>
#include <cstring>

// A stretch of a file read through a buffer of its own, by position, so
// that several threads can decode parts of one open file at once. Decoders
// ask for the bytes of one item, read them at next() and step over them.
class FileRange {
public:
    // Reads from the descriptor's file from the offset on.
    FileRange(int descriptor, long offset);

    // True when count bytes (at most bufferSize) are there at next(); false
    // when the file ends, or cannot be read, before them.
    bool holds(size_t count)
    {
        return size_t(limit - cursor) >= count || refill(count);
    }

    const unsigned char* next() const { return cursor; }
    void skip(size_t count) { cursor += count; }

    // The file offset of next().
    long offset() const { return bufferOffset + long(cursor - buffer); }

    // On the stack of the thread that decodes; small enough for the calling
    // thread's stack as the system first maps it.
    static constexpr size_t bufferSize = size_t(32) << 10;

private:
    bool refill(size_t count);

    int descriptor;
    long bufferOffset;
    const unsigned char* cursor;
    const unsigned char* limit;
    unsigned char buffer[bufferSize];
};
