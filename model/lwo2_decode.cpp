/*
 * Decodes the stretches of an LWO2 job (points, polygons, texture map entries) and its polygon
 * tags, each through its own FileRange opened at a mark's offset, so stretches can run side by
 * side. A stretch covers items from its mark's item to the next mark's item, or to the job's count
 * for the last. Items the file no longer holds whole end the stretch: its remaining slots get zero
 * values and its mark is set cutShort.
 */
#include "model/lwo2_decode.h"

#include <algorithm>

#include "model/file_range.h"
#include "model/lwo2_primitives.h"

namespace {
constexpr size_t longestVX = 4;
}

// True when count VX from offset bytes past the range's position lie whole
// in the file. Items are decoded from the buffer once they are known to lie
// in it, mostly from the check for their longest form.
static bool holdsIndexes(FileRange& range, size_t offset, int count)
{
    for (int i = 0; i < count; i++) {
        // Two bytes, the short form of a VX, must be there before the first of them gives its
        // size.
        if (!range.holds(offset + 2))
            return false;
        offset += size_t(lwoVXSize(range.next()[offset]));
    }
    return range.holds(offset);
}

// The VX at p; p moves past it.
static int takeVX(const unsigned char*& p)
{
    int value = lwoVXAt(p);
    p += lwoVXSize(*p);
    return value;
}

static void decodePoints(FileRange& range, Vertex* vertexes, int begin, int end, LwoMark& mark)
{
    int i = begin;
    for (; i < end && range.holds(lwoBytesPerPoint); i++) {
        const unsigned char* p = range.next();
        vertexes[i] = Vertex{{lwoF4At(p), lwoF4At(p + 4), lwoF4At(p + 8)}, 0.0f, {}, {}, {}, {}};
        range.skip(lwoBytesPerPoint);
    }
    if (i < end) {
        mark.cutShort = true;
        // Points past the end of the file become zero vertexes, so every slot of the stretch is
        // written.
        std::fill(vertexes + i, vertexes + end, Vertex{});
    }
}

static Face faceOf(uint16_t cornerCount, FaceCorner* corners)
{
    return Face{cornerCount, cornerCount > 0 ? corners : nullptr, 0, {0.0f, 0.0f, 0.0f}, nullptr, -1};
}

// Corners from firstCorner to lastCorner belong to the stretch's polygons.
static void decodePolygons(FileRange& range, const LwoJob& job, int begin, int end, size_t firstCorner,
                           size_t lastCorner, LwoMark& mark)
{
    size_t next = firstCorner;
    uint32_t largest = 0;
    int i = begin;
    for (; i < end && range.holds(2); i++) {
        uint16_t cornerCount = uint16_t(lwoU2At(range.next()) & lwoCornerCountMask);
        // A count larger than the corners left to the stretch stops it, so corners never run past
        // lastCorner; next stays at or below lastCorner, so the subtraction never wraps.
        if (cornerCount > lastCorner - next)
            break;
        // Most polygons pass the check for their longest form, four bytes per index; only near the
        // buffer's end are indexes stepped one by one.
        if (!range.holds(2 + longestVX * cornerCount) && !holdsIndexes(range, 2, cornerCount))
            break;
        const unsigned char* p = range.next() + 2;
        FaceCorner* corners = job.corners + next;
        for (int c = 0; c < cornerCount; c++) {
            // A VX is at most 24 bits: every index fits. One that names a
            // point the layer lacks drops the face after reading.
            uint32_t vertex = uint32_t(takeVX(p));
            corners[c] = FaceCorner{vertex, 0.0f, 0.0f};
            largest = std::max(largest, vertex);
        }
        range.skip(size_t(p - range.next()));
        job.faces[i] = faceOf(cornerCount, corners);
        next += cornerCount;
    }
    mark.largest = largest;
    // Corners left unused also mean the stretch came out short: fewer corners were read than the
    // counting found.
    if (i < end || next < lastCorner) {
        mark.cutShort = true;
        std::fill(job.faces + i, job.faces + end, faceOf(0, nullptr));
        std::fill(job.corners + next, job.corners + lastCorner, FaceCorner{0, 0.0f, 0.0f});
    }
}

static void decodeMapEntries(FileRange& range, const LwoJob& job, int begin, int end, LwoMark& mark)
{
    bool perPolygon = job.kind == LwoJobKind::polygonMap;
    int indexes = perPolygon ? 2 : 1;
    size_t longest = longestVX * size_t(indexes) + lwoEntryCoordinateBytes;
    int i = begin;
    for (; i < end; i++) {
        if (!range.holds(longest) && !holdsIndexes(range, 0, indexes))
            break;
        const unsigned char* p = range.next();
        int vertex = takeVX(p);
        // A per-vertex map's entries name no polygon: 0 there.
        int polygon = perPolygon ? takeVX(p) : 0;
        size_t taken = size_t(p - range.next());
        // The coordinate bytes follow the indexes, whose size is known only after reading them.
        if (!range.holds(taken + lwoEntryCoordinateBytes))
            break;
        p = range.next() + taken;
        job.entries[i] = UVEntry{lwoF4At(p), lwoF4At(p + 4), vertex, polygon};
        range.skip(taken + lwoEntryCoordinateBytes);
    }
    if (i < end) {
        mark.cutShort = true;
        std::fill(job.entries + i, job.entries + end, UVEntry{0.0f, 0.0f, 0, 0});
    }
}

void decodeLwoStretch(int descriptor, LwoJob& job, int k)
{
    LwoMark& mark = job.marks[k];
    bool last = k + 1 == job.marks.count();
    int end = last ? job.count : job.marks[k + 1].item;
    FileRange range(descriptor, mark.offset);
    switch (job.kind) {
    case LwoJobKind::points:
        decodePoints(range, job.vertexes, mark.item, end, mark);
        break;
    case LwoJobKind::polygons:
        // The stretch's corners end where the next mark's begin, or at the job's corner count for
        // the last stretch.
        decodePolygons(range, job, mark.item, end, mark.corner, last ? job.cornerCount : job.marks[k + 1].corner, mark);
        break;
    case LwoJobKind::vertexMap:
    case LwoJobKind::polygonMap:
        decodeMapEntries(range, job, mark.item, end, mark);
        break;
    default:
        break;
    }
}

void decodeLwoPolygonTags(int descriptor, LwoJob& job)
{
    FileRange range(descriptor, job.marks[0].offset);
    // Tags are read on one range from the first mark up to the job's end; a shortfall sets
    // cutShort on the first mark only.
    while (range.offset() < job.end) {
        if (!range.holds(2 * longestVX) && !holdsIndexes(range, 0, 2)) {
            job.marks[0].cutShort = true;
            return;
        }
        const unsigned char* p = range.next();
        int polygon = takeVX(p);
        int tag = takeVX(p);
        range.skip(size_t(p - range.next()));
        // A tag naming a polygon at or past the face count is passed over.
        if (polygon < job.faceCount)
            job.faces[polygon].surfaceTag = tag;
    }
}
