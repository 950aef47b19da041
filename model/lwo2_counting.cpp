#include "model/lwo2_counting.h"

#include <climits>

#include "model/lwo2_decode.h"
#include "model/lwo2_primitives.h"

namespace {
constexpr long u2Size = 2;
constexpr long longestVX = 4;
}

// skipHeld(p, limit, lastStart, most) steps p over at most most items that
// start before lastStart and end by limit, without a check per byte, and
// says how many; skipItem steps over one item anywhere in the file and is
// false when it does not lie whole in it.
template <typename SkipHeld, typename SkipItem>
static int countItems(long dataStart, uint32_t length, LwoMarks& marks, const size_t& corners, SkipHeld skipHeld,
                      SkipItem skipItem)
{
    marks.start(lwoTell());
    long chunkEnd = dataStart + long(length);
    int count = 0;
    while (count < INT_MAX && lwoTell() < chunkEnd) {
        if (marks.dueAt(count))
            marks.note(lwoTell(), count, corners);
        // Most items lie whole in the window.
        const unsigned char* p = lwoWindow.next;
        const unsigned char* limit = lwoWindow.limit;
        long left = chunkEnd - lwoTell();
        int held = skipHeld(p, limit, limit - p > left ? p + left : limit, marks.nextDue() - count);
        lwoWindow.next = p;
        count += held;
        if (held > 0)
            continue;
        if (!skipItem())
            break;
        count++;
    }
    marks.endAt(count);
    return count;
}

// The end of count VX at q, all of which lie before the caller's limit when
// they take four bytes each. The indexes of a polygon mostly have one size:
// checking that for all of them at once is quicker than stepping from one
// to the next, where each step waits for the size of the index before.
static const unsigned char* pastIndexes(const unsigned char* q, int count)
{
    bool allShort = true;
    bool allLong = true;
    for (int i = 0; i < count; i++) {
        allShort = allShort && q[2 * i] != 0xFF;
        allLong = allLong && q[4 * i] == 0xFF;
    }
    if (allShort)
        return q + 2 * count;
    if (allLong)
        return q + 4 * count;
    for (int i = 0; i < count; i++)
        q += lwoVXSize(*q);
    return q;
}

int countLwoPolygons(long dataStart, uint32_t length, LwoMarks& marks, size_t& corners)
{
    auto skipHeld = [&](const unsigned char*& p, const unsigned char* limit, const unsigned char* lastStart, int most) {
        int held = 0;
        while (held < most && p < lastStart && limit - p >= u2Size) {
            int count = lwoU2At(p) & lwoCornerCountMask;
            if (limit - p < u2Size + longestVX * count)
                break;
            p = pastIndexes(p + u2Size, count);
            corners += size_t(count);
            held++;
        }
        return held;
    };
    return countItems(dataStart, length, marks, corners, skipHeld, [&] {
        if (lwoBytesLeft() < u2Size)
            return false;
        int count = readU2() & lwoCornerCountMask;
        for (int i = 0; i < count; i++)
            if (!skipWholeVX())
                return false;
        corners += size_t(count);
        return true;
    });
}

int countLwoMapEntries(long dataStart, uint32_t length, bool perPolygon, LwoMarks& marks)
{
    // An entry's size is known from its first byte (and the first of its
    // polygon index): the entries after it most likely have the same, and
    // checking that for each needs nothing from the one before.
    auto entrySize = [perPolygon](const unsigned char* p) {
        long vertex = lwoVXSize(p[0]);
        return vertex + (perPolygon ? lwoVXSize(p[vertex]) : 0) + lwoEntryCoordinateBytes;
    };
    const long longest = (perPolygon ? 2 : 1) * longestVX + lwoEntryCoordinateBytes;
    auto skipHeld = [&](const unsigned char*& p, const unsigned char* limit, const unsigned char* lastStart, int most) {
        int held = 0;
        while (held < most && p < lastStart && limit - p >= longest) {
            long size = entrySize(p);
            long run = 1;
            for (long at = size; held + run < most && at < lastStart - p && limit - p - at >= longest
                                 && entrySize(p + at) == size;
                 at += size)
                run++;
            p += run * size;
            held += int(run);
        }
        return held;
    };
    const size_t noCorners = 0;
    return countItems(dataStart, length, marks, noCorners, skipHeld, [perPolygon] {
        if (!skipWholeVX() || (perPolygon && !skipWholeVX()) || lwoBytesLeft() < lwoEntryCoordinateBytes)
            return false;
        skipLwoBytes(lwoEntryCoordinateBytes);
        return true;
    });
}
