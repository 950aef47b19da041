#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>

#include "model/load_workers.h"
#include "model/lwo2_work_split.h"
#include "model/object3d.h"

// The LWO2 reader walks the chunks on the calling thread, but leaves the
// items of the chunks that fill the large arrays (points, polygons, texture
// map entries, polygon tags) for later: for each such chunk it records a job
// saying where in the file the items start and which arrays they fill, and
// decodes the jobs a batch at a time, many stretches of them side by side.
// The walk decides everything else (which arrays, how large, what ends the
// read) from the chunk headers and its counting passes alone.

// A place from which a job's items can be decoded without reading those
// before it, and what decoding the stretch that starts there found.
struct LwoMark {
    long offset;       // file offset of the item
    int item;          // its index in the job
    size_t corner;     // polygons: the index of its first corner in the block
    uint32_t largest;  // polygons: the largest point index the stretch names
    bool cutShort;     // the file ended before the stretch did
};

// The marks of one job: its first item and every stride-th one after it.
// When they are all used the stride doubles and every other one goes, so a
// large job has between half of them and all of them.
class LwoMarks {
public:
    static constexpr int most = 32;

    // Starts over with the job's first item at this offset.
    void start(long offset);
    bool dueAt(int item) const { return item == nextItem; }
    // The item the next mark is due at, or INT_MAX.
    int nextDue() const { return nextItem < INT_MAX ? int(nextItem) : INT_MAX; }
    void note(long offset, int item, size_t corner);
    // Forgets the marks of items at or past the count, once counting found
    // that the item marked last does not lie whole in the file.
    void endAt(int itemCount);
    // Marks for count items of itemSize bytes each, the first at offset.
    void evenly(long offset, int count, long itemSize);

    int count() const { return marked; }
    LwoMark& operator[](int k) { return marks[k]; }
    const LwoMark& operator[](int k) const { return marks[k]; }

private:
    int marked = 0;
    int64_t stride = lwoItemsPerStretch;
    int64_t nextItem = lwoItemsPerStretch;
    LwoMark marks[most];
};

enum class LwoJobKind : uint8_t {
    dropped,      // its arrays were replaced before it ran
    points,
    polygons,
    vertexMap,
    polygonMap,
    polygonTags,
};

struct LwoJob {
    LwoJobKind kind;
    int mesh;
    // Items to decode: points, polygons or map entries; for polygon tags, an
    // estimate of the pairs, to weigh the work.
    int count;
    // Polygon tags: the pairs that start before this offset.
    long end;
    Vertex* vertexes;
    Face* faces;
    int faceCount;
    FaceCorner* corners;
    size_t cornerCount;
    UVEntry* entries;
    LwoMarks marks;
};

// The jobs recorded since the last run, in file order; no allocation. It
// lives on the calling thread's stack, beside a task's read buffer, so it is
// kept small: where the address space is limited, a stack that outgrows
// what the system mapped for it at the start cannot grow.
struct LwoBatch {
    static constexpr int capacity = 16;
    int jobCount = 0;
    LwoJob jobs[capacity];
};

// Marks the batch's jobs of this mesh and kind as dropped: their arrays are
// about to be released.
void dropLwoJobs(LwoBatch& batch, int mesh, LwoJobKind kind);

// Decodes every job of the batch from the open file's descriptor: first all
// stretches of points, polygons and map entries, as tasks on the workers;
// then the polygon tags, each mesh's in file order, meshes side by side.
// What the stretches found is left in the jobs' marks.
void runLwoBatch(LwoBatch& batch, int descriptor, LoadWorkers& workers);
