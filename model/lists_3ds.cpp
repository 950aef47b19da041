#include "model/lists_3ds.h"

#include <algorithm>

#include "model/file_range.h"
#include "model/little_endian.h"
#include "model/segment_ranges.h"

static const uint16_t triangleCorners = 3;

uint32_t recordSize3ds(List3dsKind kind)
{
    switch (kind) {
    case List3dsKind::vertexes:
        return 12;
    case List3dsKind::faces:
    case List3dsKind::mapCoords:
        return 8;
    case List3dsKind::faceMaterials:
        return 2;
    }
    return 1;
}

// What a record the file no longer holds is decoded from.
static const unsigned char zeroRecord[12] = {};

// Hands decode(i, record) the records [begin, end) of the list, read by
// position; records past the end of the file come as zero bytes. False
// when some did.
template <typename Decode>
static bool readRecords(int descriptor, const RecordList3ds& list, size_t begin, size_t end, Decode decode)
{
    size_t size = recordSize3ds(list.kind);
    FileRange range(descriptor, list.offset + long(begin * size));
    bool whole = true;
    for (size_t i = begin; i < end; i++) {
        const unsigned char* record = zeroRecord;
        if (whole && (whole = range.holds(size))) {
            record = range.next();
            range.skip(size);
        }
        decode(i, record);
    }
    return whole;
}

// Writes records [begin, end) of a vertex, face or map list whole; the
// largest vertex index the faces name goes to *largest.
static bool decodeRange(int descriptor, const RecordList3ds& list, size_t begin, size_t end, uint32_t* largest)
{
    switch (list.kind) {
    case List3dsKind::vertexes:
        return readRecords(descriptor, list, begin, end, [&](size_t i, const unsigned char* record) {
            // The file's z axis points up, ours is y.
            Vector3 position = {floatAt(record), floatAt(record + 8), -floatAt(record + 4)};
            list.vertexes[i] = Vertex{position, 0.0f, {}, {}, {}, {}};
        });
    case List3dsKind::faces: {
        uint32_t most = 0;
        bool whole = readRecords(descriptor, list, begin, end, [&](size_t i, const unsigned char* record) {
            FaceCorner* own = list.corners + i * triangleCorners;
            for (int c = 0; c < triangleCorners; c++) {
                own[c] = {wordAt(record + 2 * c), 0.0f, 0.0f};
                most = std::max(most, own[c].vertex);
            }
            list.faces[i] = Face{triangleCorners, own, wordAt(record + 6), {}, nullptr, 0};
        });
        *largest = most;
        return whole;
    }
    case List3dsKind::mapCoords:
        return readRecords(descriptor, list, begin, end, [&](size_t i, const unsigned char* record) {
            list.entries[i] = UVEntry{floatAt(record), floatAt(record + 4), 0, 0};
        });
    case List3dsKind::faceMaterials:
        break;
    }
    return true;
}

// An index at or past the face count is passed over; those the file no
// longer holds assign nothing.
static bool assignFaceMaterial(int descriptor, const RecordList3ds& list)
{
    FileRange range(descriptor, list.offset);
    for (uint32_t i = 0; i < list.count; i++) {
        if (!range.holds(sizeof(uint16_t)))
            return false;
        uint16_t face = wordAt(range.next());
        range.skip(sizeof(uint16_t));
        if (face < list.faceCount)
            list.faces[face].material = list.material;
    }
    return true;
}

void PendingLists3ds::start(int file, LoadWorkers& loadWorkers, LargestCorners& largestCorners)
{
    descriptor = file;
    workers = &loadWorkers;
    largest = &largestCorners;
    whole = true;
    count = 0;
}

void PendingLists3ds::add(const RecordList3ds& list)
{
    if (count == capacity)
        decode();
    lists[count++] = list;
}

template <typename Matches>
void PendingLists3ds::dropWhere(Matches matches)
{
    count = size_t(std::remove_if(lists, lists + count, matches) - lists);
}

void PendingLists3ds::dropFaces(int mesh)
{
    dropWhere([&](const RecordList3ds& list) {
        return list.mesh == mesh && (list.kind == List3dsKind::faces || list.kind == List3dsKind::faceMaterials);
    });
}

void PendingLists3ds::dropVertexes(int mesh)
{
    dropWhere([&](const RecordList3ds& list) { return list.mesh == mesh && list.kind == List3dsKind::vertexes; });
}

void PendingLists3ds::decode()
{
    decodeRecords();
    assignFaceMaterials();
    count = 0;
}

// The vertex, face and map lists of the batch, taken as one sequence of
// records, in ranges on the workers; each range keeps its own largest
// index per list, combined here.
void PendingLists3ds::decodeRecords()
{
    uint32_t largestByRange[mostSegmentRanges][capacity] = {};
    bool shortByRange[mostSegmentRanges] = {};
    auto records = [&](size_t l) { return lists[l].kind == List3dsKind::faceMaterials ? 0 : size_t(lists[l].count); };
    forEachSegmentRange(*workers, count, records, recordsPerRange3ds,
                        [&](size_t range, size_t l, size_t begin, size_t end) {
                            if (!decodeRange(descriptor, lists[l], begin, end, &largestByRange[range][l]))
                                shortByRange[range] = true;
                        });
    for (size_t l = 0; l < count; l++) {
        if (lists[l].kind != List3dsKind::faces || lists[l].count == 0)
            continue;
        uint32_t most = 0;
        for (size_t range = 0; range < mostSegmentRanges; range++)
            most = std::max(most, largestByRange[range][l]);
        recordLargestCorner(*largest, lists[l].mesh, most);
    }
    whole = whole && std::count(shortByRange, shortByRange + mostSegmentRanges, true) == 0;
}

// A mesh's face materials in file order on one thread, meshes side by side.
void PendingLists3ds::assignFaceMaterials()
{
    int meshes[capacity];
    size_t groups = 0;
    size_t indexes = 0;
    for (size_t l = 0; l < count; l++) {
        if (lists[l].kind != List3dsKind::faceMaterials)
            continue;
        indexes += lists[l].count;
        if (std::find(meshes, meshes + groups, lists[l].mesh) == meshes + groups)
            meshes[groups++] = lists[l].mesh;
    }
    size_t tasks = indexes >= recordsPerRange3ds ? groups : std::min<size_t>(groups, 1);
    bool shortByTask[capacity] = {};
    workers->forEachTask(tasks, [&](size_t task) {
        for (size_t group = task; group < groups; group += tasks)
            for (size_t l = 0; l < count; l++)
                if (lists[l].kind == List3dsKind::faceMaterials && lists[l].mesh == meshes[group]
                    && !assignFaceMaterial(descriptor, lists[l]))
                    shortByTask[task] = true;
    });
    whole = whole && std::count(shortByTask, shortByTask + capacity, true) == 0;
}
