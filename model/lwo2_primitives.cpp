#include "model/lwo2_primitives.h"

#include <cstring>

FILE* lwoFile;

static long position;
static long fileSize;
static bool atEnd;
static bool halted;

void beginLwoRead(FILE* file)
{
    lwoFile = file;
    atEnd = false;
    halted = false;
    position = ftell(file);
    if (position < 0)
        position = 0;
    // The size bounds every count taken from a chunk length.
    fileSize = position;
    if (fseek(file, 0, SEEK_END) == 0) {
        long end = ftell(file);
        if (end > position)
            fileSize = end;
    }
    if (fseek(file, position, SEEK_SET) != 0)
        atEnd = true;
}

static int nextByte()
{
    int c = getc_unlocked(lwoFile);
    if (c == EOF) {
        atEnd = true;
        return EOF;
    }
    position++;
    return c;
}

// Reads count bytes as one big-endian number; false when the file ends first.
static bool readBigEndian(int count, uint32_t& value)
{
    value = 0;
    for (int i = 0; i < count; i++) {
        int c = nextByte();
        if (c == EOF)
            return false;
        value = value << 8 | uint32_t(c);
    }
    return true;
}

uint8_t readU1()
{
    uint32_t value;
    return readBigEndian(1, value) ? uint8_t(value) : 0xFF;
}

uint16_t readU2()
{
    uint32_t value;
    return readBigEndian(2, value) ? uint16_t(value) : 0xFFFF;
}

uint32_t readU4()
{
    uint32_t value;
    return readBigEndian(4, value) ? value : 0xFFFFFFFFu;
}

// Below 0xFF00 an index takes two bytes; a first byte of 0xFF announces a
// 24-bit index in the three bytes after it.
int readVX()
{
    constexpr int longFormMarker = 0xFF;
    int first = nextByte();
    if (first == EOF)
        return -1;
    uint32_t rest;
    if (first != longFormMarker)
        return readBigEndian(1, rest) ? int(uint32_t(first) << 8 | rest) : -1;
    return readBigEndian(3, rest) ? int(rest) : -1;
}

float readF4()
{
    uint32_t bits;
    if (!readBigEndian(4, bits))
        return -1.0f;
    float value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

void readLwoString(char* buffer)
{
    long consumed = 0;
    int stored = 0;
    for (;;) {
        int c = nextByte();
        if (c == EOF)
            break;
        consumed++;
        if (c == 0)
            break;
        if (stored < lwoNameSize - 1)
            buffer[stored++] = char(c);
    }
    buffer[stored] = '\0';
    if (!atEnd && consumed % 2 != 0)
        nextByte();
}

long lwoTell()
{
    return position;
}

void lwoSeek(long target)
{
    atEnd = fseek(lwoFile, target, SEEK_SET) != 0;
    position = target;
}

long lwoBytesLeft()
{
    return position < fileSize ? fileSize - position : 0;
}

bool lwoReadFailed()
{
    return atEnd || halted;
}

void haltLwoRead()
{
    halted = true;
}
