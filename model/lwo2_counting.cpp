#include "model/lwo2_counting.h"

#include <climits>

#include "model/lwo2_decode.h"
#include "model/lwo2_primitives.h"

namespace {
constexpr long u2Size = 2;
}

// skipItem steps over one item and is false when it does not lie whole in
// the file.
template <typename SkipItem>
static int countItems(long dataStart, uint32_t length, LwoMarks& marks, const size_t& corners, SkipItem skipItem)
{
    marks.start(lwoTell());
    long chunkEnd = dataStart + long(length);
    int count = 0;
    while (count < INT_MAX && lwoTell() < chunkEnd) {
        if (marks.dueAt(count))
            marks.note(lwoTell(), count, corners);
        if (!skipItem())
            break;
        count++;
    }
    marks.endAt(count);
    return count;
}

int countLwoPolygons(long dataStart, uint32_t length, LwoMarks& marks, size_t& corners)
{
    return countItems(dataStart, length, marks, corners, [&] {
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
    const size_t noCorners = 0;
    return countItems(dataStart, length, marks, noCorners, [perPolygon] {
        if (!skipWholeVX() || (perPolygon && !skipWholeVX()) || lwoBytesLeft() < lwoEntryCoordinateBytes)
            return false;
        skipLwoBytes(lwoEntryCoordinateBytes);
        return true;
    });
}
