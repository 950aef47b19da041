#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>

#include "model/lwo2_work_split.h"
#include "model/reader_lwo2.h"

// Gives the same result as searching every map for every corner (per-polygon
// maps first, newest map first, first entry in file order) in time linear in
// entries and corners, over meshes side by side and over ranges of the faces
// of large meshes:
// - the first per-vertex hit of each point goes into a table indexed by
//   point, one per mesh, filled before its faces are walked and only read
//   while they are;
// - a face's per-polygon entries are runs: in each of a few per-polygon maps
//   that list their entries in polygon order (as files do), the run for
//   that polygon, found by walking the maps along with the faces; in other
//   meshes, a group of all entries for that polygon in search order, made
//   before the faces are walked. A corner searches its face's runs in
//   search order;
// - a face with more per-polygon entries than such a search suits is left
//   to a pass on the calling thread after the ranges, which enters them in a
//   table indexed by point, so the worst case stays linear too.
// A corner that names a point its mesh lacks keeps u = v = 0 here: the reader
// drops its face right after (discardUnaddressableFaces).
//
// Memory: only what a map needs is allocated. A mesh without maps is passed
// over, since the reader gave its corners u = v = 0, which is what the
// search gives them too; the tables are made only when some mesh has a map,
// and a mesh's groups only when its per-polygon maps need them. The tables
// of as many meshes as may run side by side are taken at once, and when
// they cannot be had, those of one mesh at a time. A failure is reported
// only where it costs coordinates: when no table can be had, every mesh
// keeps u = v = 0, and when a mesh's groups cannot be had, the meshes from
// there on do, as the reader left them; nothing else changes, and the
// caller learns of it.

namespace {
// The first per-vertex hit of a point for the mesh whose index is stamp - 1;
// the tables start zero-filled, holding no hits, and serve mesh after mesh
// without being cleared.
struct VertexUV {
    float u;
    float v;
    int stamp;
};

// A per-polygon entry of the face whose entries were entered last.
struct PolygonHit {
    float u;
    float v;
    bool entered;
};

constexpr int mostOrderedMaps = 4;
// A face with more per-polygon entries than this waits for the pass with
// the table.
constexpr size_t mostSearchedEntries = 16;

// Per-polygon entries grouped by polygon, each group in search order; face
// f's group is entries[start[f]] up to entries[start[f + 1]].
struct Groups {
    uint32_t* start;
    UVEntry* entries;
};

// How one mesh's faces find their coordinates.
struct MeshPlan {
    int mesh;
    // The mesh's table, of its vertex count.
    VertexUV* byVertex;
    // Per-polygon maps in polygon order, newest first; or groups.
    int orderedMaps;
    const UVMap* ordered[mostOrderedMaps];
    Groups groups;
};

// The meshes whose tables are filled and whose faces are walked together.
struct Wave {
    static constexpr int most = 64;
    int count;
    MeshPlan plans[most];
};

struct Run {
    const UVEntry* begin;
    const UVEntry* end;
};

template <typename T>
T* allocate(size_t count)
{
    return allocateRecords<T>(count > 0 ? count : 1);
}
}

// The per-polygon entries of one face after another, as runs in search order.
class FaceRuns {
public:
    // For faces from first on, in increasing order.
    FaceRuns(const MeshPlan& meshPlan, int first) : plan(meshPlan)
    {
        for (int k = 0; k < plan.orderedMaps; k++) {
            const UVMap* map = plan.ordered[k];
            auto before = [](const UVEntry& entry, int face) { return entry.polygon < face; };
            next[k] = int(std::lower_bound(map->entries, map->entries + map->count, first, before) - map->entries);
        }
    }

    // Finds face f's runs; returns how many entries they hold.
    size_t seek(int f)
    {
        size_t total = 0;
        runCount = 0;
        if (plan.groups.start) {
            runs[runCount++] = {plan.groups.entries + plan.groups.start[f], plan.groups.entries + plan.groups.start[f + 1]};
            return size_t(runs[0].end - runs[0].begin);
        }
        for (int k = 0; k < plan.orderedMaps; k++) {
            const UVMap* map = plan.ordered[k];
            while (next[k] < map->count && map->entries[next[k]].polygon < f)
                next[k]++;
            int first = next[k];
            while (next[k] < map->count && map->entries[next[k]].polygon == f)
                next[k]++;
            runs[runCount++] = {map->entries + first, map->entries + next[k]};
            total += size_t(next[k] - first);
        }
        return total;
    }

    // The first entry in search order for the vertex.
    bool find(int vertex, float& u, float& v) const
    {
        for (int r = 0; r < runCount; r++) {
            for (const UVEntry* entry = runs[r].begin; entry != runs[r].end; entry++) {
                if (entry->vertex == vertex) {
                    u = entry->u;
                    v = entry->v;
                    return true;
                }
            }
        }
        return false;
    }

    template <typename Visit>
    void forEachEntry(Visit visit) const
    {
        for (int r = 0; r < runCount; r++)
            for (const UVEntry* entry = runs[r].begin; entry != runs[r].end; entry++)
                visit(*entry);
    }

private:
    const MeshPlan& plan;
    int next[mostOrderedMaps];
    Run runs[mostOrderedMaps];
    int runCount = 0;
};

static bool inMesh(int vertex, const Mesh& mesh)
{
    return vertex >= 0 && vertex < mesh.vertexCount;
}

// Gives the face's corners the per-polygon values perPolygon finds, else the
// mesh's per-vertex hits, else 0.
template <typename PerPolygon>
static void assignCorners(Face& face, const Mesh& mesh, const MeshPlan& plan, PerPolygon perPolygon)
{
    for (int c = 0; c < face.cornerCount; c++) {
        FaceCorner& corner = face.corners[c];
        float u = 0.0f;
        float v = 0.0f;
        if (corner.vertex < uint32_t(mesh.vertexCount) && !perPolygon(int(corner.vertex), u, v)) {
            const VertexUV& hit = plan.byVertex[corner.vertex];
            if (hit.stamp == plan.mesh + 1) {
                u = hit.u;
                v = hit.v;
            }
        }
        corner.u = u;
        corner.v = v;
    }
}

static void enterVertexHits(const Mesh& mesh, const MeshPlan& plan)
{
    for (const UVMap* map = mesh.uvMaps; map; map = map->next) {
        for (int i = 0; !map->perPolygon && i < map->count; i++) {
            const UVEntry& entry = map->entries[i];
            if (!inMesh(entry.vertex, mesh))
                continue;
            VertexUV& hit = plan.byVertex[entry.vertex];
            if (hit.stamp != plan.mesh + 1)
                hit = {entry.u, entry.v, plan.mesh + 1};
        }
    }
}

// The faces from begin to end, but for those with many per-polygon entries;
// true when there were such.
static bool assignRange(Mesh& mesh, const MeshPlan& plan, int begin, int end)
{
    bool manyLeft = false;
    FaceRuns runs(plan, begin);
    for (int f = begin; f < end; f++) {
        if (runs.seek(f) > mostSearchedEntries) {
            manyLeft = true;
            continue;
        }
        assignCorners(mesh.faces[f], mesh, plan, [&](int vertex, float& u, float& v) { return runs.find(vertex, u, v); });
    }
    return manyLeft;
}

// The table for the faces with many per-polygon entries, made when the
// first such face comes; without it they are searched as the others.
struct ManyEntries {
    size_t size;
    PolygonHit* byPolygon;
    bool tried;
};

static void assignFacesWithManyEntries(Mesh& mesh, const MeshPlan& plan, ManyEntries& many)
{
    FaceRuns runs(plan, 0);
    for (int f = 0; f < mesh.faceCount; f++) {
        if (runs.seek(f) <= mostSearchedEntries)
            continue;
        if (!many.tried) {
            many.tried = true;
            many.byPolygon = allocateRecords<PolygonHit>(many.size);
        }
        PolygonHit* table = many.byPolygon;
        if (!table) {
            assignCorners(mesh.faces[f], mesh, plan, [&](int vertex, float& u, float& v) { return runs.find(vertex, u, v); });
            continue;
        }
        runs.forEachEntry([&](const UVEntry& entry) {
            if (inMesh(entry.vertex, mesh) && !table[entry.vertex].entered)
                table[entry.vertex] = {entry.u, entry.v, true};
        });
        assignCorners(mesh.faces[f], mesh, plan, [&](int vertex, float& u, float& v) {
            if (!table[vertex].entered)
                return false;
            u = table[vertex].u;
            v = table[vertex].v;
            return true;
        });
        runs.forEachEntry([&](const UVEntry& entry) {
            if (inMesh(entry.vertex, mesh))
                table[entry.vertex].entered = false;
        });
    }
}

// False when memory runs out.
static bool groupPolygonEntries(const Mesh& mesh, Groups& groups)
{
    size_t faceCount = size_t(mesh.faceCount);
    auto reachesFace = [&](const UVEntry& entry) {
        return inMesh(entry.vertex, mesh) && entry.polygon >= 0 && size_t(entry.polygon) < faceCount;
    };
    // Counting into start[polygon + 2] and filling through start[polygon + 1]
    // leaves start[polygon] at the group's first entry.
    groups.start = allocate<uint32_t>(faceCount + 2);
    if (!groups.start)
        return false;
    uint32_t* start = groups.start;
    for (const UVMap* map = mesh.uvMaps; map; map = map->next)
        for (int i = 0; map->perPolygon && i < map->count; i++)
            if (reachesFace(map->entries[i]))
                start[size_t(map->entries[i].polygon) + 2]++;
    for (size_t f = 2; f < faceCount + 2; f++)
        start[f] += start[f - 1];
    groups.entries = allocate<UVEntry>(start[faceCount + 1]);
    if (!groups.entries) {
        free(groups.start);
        groups.start = nullptr;
        return false;
    }
    for (const UVMap* map = mesh.uvMaps; map; map = map->next) {
        for (int i = 0; map->perPolygon && i < map->count; i++) {
            const UVEntry& entry = map->entries[i];
            if (reachesFace(entry))
                groups.entries[start[size_t(entry.polygon) + 1]++] = entry;
        }
    }
    return true;
}

static bool inPolygonOrder(const UVMap& map)
{
    for (int i = 1; i < map.count; i++)
        if (map.entries[i].polygon < map.entries[i - 1].polygon)
            return false;
    return true;
}

// Files list per-polygon entries polygon by polygon: when the mesh has a few
// per-polygon maps and each is in polygon order, they are walked along with
// the faces; otherwise its entries are grouped. False when memory runs out.
static bool planMesh(const Mesh& mesh, int m, VertexUV* byVertex, MeshPlan& plan)
{
    plan = MeshPlan{m, byVertex, 0, {}, {nullptr, nullptr}};
    int perPolygonMaps = 0;
    bool ordered = true;
    for (const UVMap* map = mesh.uvMaps; map; map = map->next) {
        if (!map->perPolygon)
            continue;
        if (perPolygonMaps < mostOrderedMaps)
            plan.ordered[perPolygonMaps] = map;
        perPolygonMaps++;
        ordered = ordered && perPolygonMaps <= mostOrderedMaps && inPolygonOrder(*map);
    }
    if (ordered) {
        plan.orderedMaps = perPolygonMaps;
        return true;
    }
    return groupPolygonEntries(mesh, plan.groups);
}

static void assignWave(Object3D* object, const Wave& wave, ManyEntries& many, LoadWorkers& workers)
{
    size_t perVertexEntries = 0;
    for (int p = 0; p < wave.count; p++)
        for (const UVMap* map = object->meshes[wave.plans[p].mesh].uvMaps; map; map = map->next)
            perVertexEntries += map->perPolygon ? 0 : size_t(map->count);
    auto fill = [&](size_t p) { enterVertexHits(object->meshes[wave.plans[p].mesh], wave.plans[p]); };
    if (perVertexEntries < lwoItemsWorthThreads)
        for (int p = 0; p < wave.count; p++)
            fill(size_t(p));
    else
        workers.forEachTask(size_t(wave.count), fill);

    std::atomic<bool> manyLeft{false};
    auto faceCount = [&](int p) { return object->meshes[wave.plans[p].mesh].faceCount; };
    forEachFaceRange(workers, wave.count, faceCount, [&](int p, int begin, int end) {
        if (assignRange(object->meshes[wave.plans[p].mesh], wave.plans[p], begin, end))
            manyLeft.store(true, std::memory_order_relaxed);
    });
    for (int p = 0; manyLeft.load() && p < wave.count; p++)
        assignFacesWithManyEntries(object->meshes[wave.plans[p].mesh], wave.plans[p], many);
}

bool assignLwoTexCoords(Object3D* object)
{
    LoadWorkers workers;
    return assignLwoTexCoords(object, workers);
}

bool assignLwoTexCoords(Object3D* object, LoadWorkers& workers)
{
    bool anyMaps = false;
    size_t largest = 0;
    size_t all = 0;
    for (int m = 0; m < object->meshCount; m++) {
        if (object->meshes[m].uvMaps) {
            anyMaps = true;
            largest = std::max(largest, size_t(object->meshes[m].vertexCount));
            all += size_t(object->meshes[m].vertexCount);
        }
    }
    if (!anyMaps)
        return true;
    // The tables of as many meshes as may run side by side, else of one.
    size_t capacity = std::min(all, largest * LoadWorkers::threadLimit());
    VertexUV* tables = allocate<VertexUV>(capacity);
    if (!tables && capacity > largest)
        tables = allocate<VertexUV>(capacity = largest);
    if (!tables)
        return false;
    ManyEntries many{largest, nullptr, false};
    bool whole = true;
    Wave wave;
    for (int m = 0; whole && m < object->meshCount;) {
        wave.count = 0;
        size_t used = 0;
        for (; m < object->meshCount && wave.count < Wave::most; m++) {
            const Mesh& mesh = object->meshes[m];
            if (!mesh.uvMaps)
                continue;
            if (wave.count > 0 && used + size_t(mesh.vertexCount) > capacity)
                break;
            if (!planMesh(mesh, m, tables + used, wave.plans[wave.count])) {
                whole = false;
                break;
            }
            used += size_t(mesh.vertexCount);
            wave.count++;
        }
        assignWave(object, wave, many, workers);
        for (int p = 0; p < wave.count; p++) {
            free(wave.plans[p].groups.start);
            free(wave.plans[p].groups.entries);
        }
    }
    free(tables);
    free(many.byPolygon);
    return whole;
}
