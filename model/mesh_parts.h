#pragma once

#include <cstddef>
#include <cstdint>

#include "model/load_workers.h"
#include "model/object3d.h"

// A part of an object's meshes that one thread of the load takes on: a run
// of whole meshes, or one of the equal ranges a large mesh's vertexes and
// faces are cut into.
struct MeshPart {
    int mesh;       // the first mesh
    int meshEnd;    // one past the last; mesh + 1 for a range
    int range;      // which range of the mesh; 0 for a run
    int ranges;     // how many ranges the mesh is cut into; 1 for a run
};

// The object's meshes cut into parts of at least minimumPerPart items of
// work each (as the step counts them), in mesh order: so an object of less
// than twice that much stays in one part and starts no thread. Parts are
// held here, without allocating; there are never more than mostParts.
class MeshParts {
public:
    static constexpr int mostParts = 128;
    static constexpr int mostRanges = 16;

    // Meshes of at least twice the part size are cut into ranges; the others
    // are gathered into runs. On one thread the object is one part: cutting
    // a mesh whose faces use vertexes all over costs work that only threads
    // side by side pay back.
    MeshParts(const Object3D* object, size_t (*work)(const Mesh&), size_t minimumPerPart,
              size_t threads = LoadWorkers::threadLimit());

    int count() const { return partCount; }
    const MeshPart& operator[](int i) const { return parts[i]; }

private:
    MeshPart parts[mostParts];
    int partCount = 0;
};

// Range `range` of `ranges` equal ranges of count items: [begin, end). Item
// i lies in range i / itemsPerRange(count, ranges).
inline int itemsPerRange(int count, int ranges)
{
    return count <= 0 ? 1 : int(((long long)count + ranges - 1) / ranges);
}

inline void rangeOf(int count, int range, int ranges, int& begin, int& end)
{
    long long total = count > 0 ? count : 0;
    long long per = itemsPerRange(count, ranges);
    long long first = per * range;
    begin = int(first < total ? first : total);
    end = int(first + per < total ? first + per : total);
}

// Which of the equal ranges of rangeOf an item lies in, by a multiplication
// in place of a division per item: the estimate is the range or the one
// before it.
class RangeFinder {
public:
    RangeFinder(int count, int ranges)
        : perRange(uint32_t(itemsPerRange(count, ranges))), reciprocal((uint64_t(1) << 32) / perRange),
          lastRange(uint32_t(ranges - 1))
    {
    }

    // Items past the last range count in it.
    uint32_t operator()(uint32_t item) const
    {
        uint32_t range = uint32_t((item * reciprocal) >> 32);
        if (uint64_t(range + 1) * perRange <= item)
            range++;
        return range < lastRange ? range : lastRange;
    }

private:
    uint32_t perRange;
    uint64_t reciprocal;
    uint32_t lastRange;
};

// Does the parts side by side on the workers' threads: a range of a large
// mesh as range(part index, mesh, begin, end) over its range of the items
// counted by `items` (Mesh::vertexCount or Mesh::faceCount), each mesh of a
// run as whole(mesh).
template <typename Range, typename Whole>
void forEachPart(LoadWorkers& workers, const MeshParts& parts, Object3D* object, int Mesh::*items, Range range,
                 Whole whole)
{
    workers.forEachTask(size_t(parts.count()), [&](size_t p) {
        const MeshPart& part = parts[int(p)];
        if (part.ranges > 1) {
            Mesh& mesh = object->meshes[part.mesh];
            int begin, end;
            rangeOf(mesh.*items, part.range, part.ranges, begin, end);
            range(int(p), mesh, begin, end);
            return;
        }
        for (int m = part.mesh; m < part.meshEnd; m++)
            whole(object->meshes[m]);
    });
}

// Hands every range of a large mesh, in order, to join(mesh, part index,
// whether it is the mesh's first range), on the calling thread: where the
// ranges' partial results are joined.
template <typename Join>
void forEachRangeInOrder(const MeshParts& parts, Object3D* object, Join join)
{
    for (int p = 0; p < parts.count(); p++)
        if (parts[p].ranges > 1)
            join(object->meshes[parts[p].mesh], p, parts[p].range == 0);
}
