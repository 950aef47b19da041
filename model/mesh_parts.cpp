#include "model/mesh_parts.h"

#include <algorithm>

#include "model/load_workers.h"

namespace {
// Parts are made at least this many times smaller than the whole object, so
// the threads share it out evenly, and no smaller, so that they fit in
// MeshParts: the runs of at least a part's size, the short runs that large
// meshes cut off and the ranges stay below mostParts.
constexpr size_t partsPerObject = 40;
}

MeshParts::MeshParts(const Object3D* object, size_t (*work)(const Mesh&), size_t minimumPerPart, size_t threads)
{
    size_t total = 0;
    for (int m = 0; m < object->meshCount; m++)
        total += work(object->meshes[m]);
    size_t partSize = std::max<size_t>({minimumPerPart, (total + partsPerObject - 1) / partsPerObject, 1});
    size_t mostThreads = std::min<size_t>(2 * threads, mostRanges);

    bool runOpen = false;
    bool fits = true;
    size_t runWork = 0;
    auto add = [&](const MeshPart& part) {
        fits = fits && partCount < mostParts;
        if (fits)
            parts[partCount++] = part;
    };
    for (int m = 0; m < object->meshCount && fits; m++) {
        size_t meshWork = work(object->meshes[m]);
        if (threads > 1 && meshWork >= 2 * partSize) {
            int ranges = int(std::min(mostThreads, meshWork / partSize));
            for (int r = 0; r < ranges; r++)
                add({m, m + 1, r, ranges});
            runOpen = false;
            continue;
        }
        if (!runOpen) {
            add({m, m + 1, 0, 1});
            runWork = 0;
        }
        parts[partCount - 1].meshEnd = m + 1;
        runWork += meshWork;
        runOpen = runWork < partSize;
    }
    // A short last run joins the run before it.
    if (runOpen && partCount > 1 && parts[partCount - 2].ranges == 1) {
        parts[partCount - 2].meshEnd = parts[partCount - 1].meshEnd;
        partCount--;
    }
    // On one thread, or should the parts not fit (they always do), the
    // object is one part.
    if ((threads <= 1 || !fits) && object->meshCount > 0) {
        parts[0] = {0, object->meshCount, 0, 1};
        partCount = 1;
    }
}
