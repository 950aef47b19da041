#include "model/lwo2_primitives.h"

FILE* lwoFile;
LwoWindow lwoWindow;

namespace {
// The file is read in blocks of this size: few calls into the C library, and
// small enough to stay in the caches.
constexpr size_t blockSize = 256 * 1024;
unsigned char block[blockSize];
}

const unsigned char* const lwoWindowBase = block;

void beginLwoRead(FILE* file)
{
    lwoFile = file;
    long position = ftell(file);
    if (position < 0)
        position = 0;
    // The size bounds every count taken from a chunk length.
    long size = position;
    if (fseek(file, 0, SEEK_END) == 0) {
        long end = ftell(file);
        if (end > position)
            size = end;
    }
    lwoWindow = {block, block, position, size, false, false, false};
}

static void endRead()
{
    lwoWindow.ended = true;
    lwoWindow.limit = lwoWindow.next;
}

void endLwoReadOutOfMemory()
{
    lwoWindow.memoryRanOut = true;
    endRead();
}

// Makes the window start at the position and fills it from the file; false
// when it then holds fewer than the bytes wanted.
static bool refill(long wanted)
{
    long position = lwoTell();
    size_t got = 0;
    if (fseek(lwoFile, position, SEEK_SET) == 0)
        got = fread(block, 1, blockSize, lwoFile);
    lwoWindow.windowStart = position;
    lwoWindow.next = block;
    lwoWindow.limit = block + got;
    return long(got) >= wanted;
}

// True when the window holds count bytes, after a refill when needed; at
// the end of the file the read ends.
static bool windowHolds(long count)
{
    if (lwoWindow.ended)
        return false;
    if (lwoWindow.limit - lwoWindow.next >= count || refill(count))
        return true;
    noteLwoDataRanOut();
    endRead();
    return false;
}

uint32_t readLwoBigEndianSlow(int count, uint32_t failed)
{
    if (!windowHolds(count))
        return failed;
    uint32_t value = 0;
    for (int i = 0; i < count; i++)
        value = value << 8 | *lwoWindow.next++;
    return value;
}

int readVXSlow()
{
    if (!windowHolds(2))
        return -1;
    if (*lwoWindow.next != 0xFF)
        return int(readLwoBigEndianSlow(2, 0));
    if (!windowHolds(4))
        return -1;
    return int(readLwoBigEndianSlow(4, 0) & 0xFFFFFFu);
}

void lwoSeek(long target)
{
    if (lwoWindow.ended)
        return;
    long windowEnd = lwoWindow.windowStart + long(lwoWindow.limit - block);
    if (target >= lwoWindow.windowStart && target <= windowEnd) {
        lwoWindow.next = block + (target - lwoWindow.windowStart);
        return;
    }
    lwoWindow.windowStart = target;
    lwoWindow.next = block;
    lwoWindow.limit = block;
}

bool skipWholeVXSlow()
{
    long left = lwoBytesLeft();
    long wanted = left < 4 ? left : 4;
    if (left < 2 || lwoWindow.ended)
        return false;
    if (lwoWindow.limit - lwoWindow.next < wanted && !refill(wanted))
        return false;
    long size = lwoVXSize(*lwoWindow.next);
    if (left < size)
        return false;
    lwoWindow.next += size;
    return true;
}

void readLwoString(char* buffer)
{
    long consumed = 0;
    int stored = 0;
    while (windowHolds(1)) {
        unsigned char c = *lwoWindow.next++;
        consumed++;
        if (c == 0)
            break;
        if (stored < lwoNameSize - 1)
            buffer[stored++] = char(c);
    }
    buffer[stored] = '\0';
    if (consumed % 2 != 0)
        readU1();
}
