#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "model/reader_lwo2.h"

// Gives the same result as searching every map for every corner (per-polygon
// maps first, newest map first, first entry in file order) in time linear in
// entries and corners: the first per-vertex hit of each vertex goes into a
// table indexed by vertex, and per-polygon entries are grouped by polygon and
// entered into a second such table face by face. The tables are made once per
// object and cleared entry by entry, so many small meshes stay cheap.
//
// Memory: only what a map needs is allocated. A mesh without maps is passed
// over, since the reader gave its corners u = v = 0, which is what the
// search gives them too; the tables are made only when some mesh has a map,
// and a mesh's cursors or groups only when it has per-polygon maps. So a
// failure is reported only where it costs coordinates: when a table cannot
// be allocated, the meshes from there on keep u = v = 0 in every corner, as
// the reader left them; nothing else changes, and the caller learns of it.

namespace {
struct VertexUV {
    float u;
    float v;
    bool found;
};

struct PolygonEntry {
    int vertex;
    float u;
    float v;
};

// The per-polygon value of a vertex for the face that was last entered.
struct FaceHit {
    int face;
    float u;
    float v;
};

struct Tables {
    size_t size;
    VertexUV* byVertex;
    FaceHit* byPolygon;
};

// Per-polygon entries grouped by polygon, each group in search order; face
// f's group is entries[start[f]] up to entries[start[f + 1]].
struct Groups {
    uint32_t* start;
    PolygonEntry* entries;
};

template <typename T>
T* allocate(size_t count)
{
    return allocateRecords<T>(count > 0 ? count : 1);
}
}

static bool inTable(const UVEntry& entry, const Tables& tables)
{
    return entry.vertex >= 0 && size_t(entry.vertex) < tables.size;
}

// A corner takes part only when its vertex is below its mesh's point count
// (the others are dropped after the assignment), so the largest point count
// of the meshes with maps bounds every index worth a table entry.
static size_t tableSize(const Object3D* object)
{
    size_t size = 0;
    for (int m = 0; m < object->meshCount; m++)
        if (object->meshes[m].uvMaps)
            size = std::max(size, size_t(object->meshes[m].vertexCount));
    return size;
}

static void enterVertexHits(const Mesh& mesh, Tables& tables, bool found)
{
    for (const UVMap* map = mesh.uvMaps; map; map = map->next) {
        for (int i = 0; !map->perPolygon && i < map->count; i++) {
            const UVEntry& entry = map->entries[i];
            if (!inTable(entry, tables))
                continue;
            VertexUV& hit = tables.byVertex[size_t(entry.vertex)];
            if (!found)
                hit.found = false;
            else if (!hit.found)
                hit = {entry.u, entry.v, true};
        }
    }
}

// False when memory runs out.
static bool groupPolygonEntries(const Mesh& mesh, const Tables& tables, Groups& groups)
{
    size_t faceCount = size_t(mesh.faceCount);
    auto reachesFace = [&](const UVEntry& entry) {
        return inTable(entry, tables) && entry.polygon >= 0 && size_t(entry.polygon) < faceCount;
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
    groups.entries = allocate<PolygonEntry>(start[faceCount + 1]);
    if (!groups.entries)
        return false;
    for (const UVMap* map = mesh.uvMaps; map; map = map->next) {
        for (int i = 0; map->perPolygon && i < map->count; i++) {
            const UVEntry& entry = map->entries[i];
            if (reachesFace(entry))
                groups.entries[start[size_t(entry.polygon) + 1]++] = {entry.vertex, entry.u, entry.v};
        }
    }
    return true;
}

// A per-polygon map walked face by face: its entries for face f are a run
// that starts at next, when the map lists its entries in polygon order.
struct MapCursor {
    const UVMap* map;
    int next;
};

static int perPolygonMapCount(const Mesh& mesh)
{
    int count = 0;
    for (const UVMap* map = mesh.uvMaps; map; map = map->next)
        count += map->perPolygon ? 1 : 0;
    return count;
}

// Files list per-polygon entries polygon by polygon. When the mesh has a few
// per-polygon maps (count of them, newest first) and each is in polygon
// order, cursors walk them along with the faces and no grouping is needed;
// otherwise null.
static MapCursor* polygonOrderedMaps(const Mesh& mesh, int count)
{
    constexpr int mostCursors = 4;
    if (count > mostCursors)
        return nullptr;
    for (const UVMap* map = mesh.uvMaps; map; map = map->next)
        for (int i = 1; map->perPolygon && i < map->count; i++)
            if (map->entries[i].polygon < map->entries[i - 1].polygon)
                return nullptr;
    MapCursor* cursors = allocate<MapCursor>(size_t(count));
    if (!cursors)
        return nullptr;
    int k = 0;
    for (const UVMap* map = mesh.uvMaps; map; map = map->next)
        if (map->perPolygon)
            cursors[k++] = {map, 0};
    return cursors;
}

// False when memory runs out; the mesh is then left as it was.
static bool assignMeshTexCoords(Mesh& mesh, Tables& tables)
{
    int cursorCount = perPolygonMapCount(mesh);
    MapCursor* cursors = cursorCount > 0 ? polygonOrderedMaps(mesh, cursorCount) : nullptr;
    // A failed cursor allocation costs nothing while grouping succeeds.
    bool grouped = cursorCount > 0 && !cursors;
    Groups groups{nullptr, nullptr};
    if (grouped && !groupPolygonEntries(mesh, tables, groups)) {
        free(groups.start);
        return false;
    }
    enterVertexHits(mesh, tables, true);
    for (int f = 0; f < mesh.faceCount; f++) {
        // The face's per-polygon entries in search order; the first for a
        // vertex wins.
        auto enter = [&](int vertex, float u, float v) {
            FaceHit& hit = tables.byPolygon[size_t(vertex)];
            if (hit.face != f)
                hit = {f, u, v};
        };
        if (cursors) {
            for (int k = 0; k < cursorCount; k++) {
                MapCursor& cursor = cursors[k];
                const UVEntry* entries = cursor.map->entries;
                while (cursor.next < cursor.map->count && entries[cursor.next].polygon < f)
                    cursor.next++;
                for (; cursor.next < cursor.map->count && entries[cursor.next].polygon == f; cursor.next++)
                    if (inTable(entries[cursor.next], tables))
                        enter(entries[cursor.next].vertex, entries[cursor.next].u, entries[cursor.next].v);
            }
        } else if (grouped) {
            for (size_t k = groups.start[size_t(f)]; k < groups.start[size_t(f) + 1]; k++)
                enter(groups.entries[k].vertex, groups.entries[k].u, groups.entries[k].v);
        }
        Face& face = mesh.faces[f];
        for (int c = 0; c < face.cornerCount; c++) {
            FaceCorner& corner = face.corners[c];
            bool inside = corner.vertex < tables.size;
            FaceHit hit = inside ? tables.byPolygon[corner.vertex] : FaceHit{-1, 0, 0};
            VertexUV shared = inside ? tables.byVertex[corner.vertex] : VertexUV{0, 0, false};
            corner.u = hit.face == f ? hit.u : shared.found ? shared.u : 0.0f;
            corner.v = hit.face == f ? hit.v : shared.found ? shared.v : 0.0f;
        }
    }
    // Clear what this mesh entered, for the next.
    enterVertexHits(mesh, tables, false);
    for (int k = 0; k < cursorCount && cursors; k++)
        for (int i = 0; i < cursors[k].map->count; i++)
            if (inTable(cursors[k].map->entries[i], tables))
                tables.byPolygon[size_t(cursors[k].map->entries[i].vertex)].face = -1;
    for (size_t k = 0; grouped && k < groups.start[size_t(mesh.faceCount)]; k++)
        tables.byPolygon[size_t(groups.entries[k].vertex)].face = -1;
    free(cursors);
    free(groups.start);
    free(groups.entries);
    return true;
}

static bool anyMeshHasMaps(const Object3D* object)
{
    for (int m = 0; m < object->meshCount; m++)
        if (object->meshes[m].uvMaps)
            return true;
    return false;
}

bool assignLwoTexCoords(Object3D* object)
{
    LoadWorkers workers;
    return assignLwoTexCoords(object, workers);
}

bool assignLwoTexCoords(Object3D* object, LoadWorkers&)
{
    if (!anyMeshHasMaps(object))
        return true;
    Tables tables{tableSize(object), nullptr, nullptr};
    tables.byVertex = allocate<VertexUV>(tables.size);
    tables.byPolygon = allocate<FaceHit>(tables.size);
    bool ok = tables.byVertex && tables.byPolygon;
    for (size_t i = 0; ok && i < tables.size; i++)
        tables.byPolygon[i].face = -1;
    for (int m = 0; ok && m < object->meshCount; m++)
        if (object->meshes[m].uvMaps)
            ok = assignMeshTexCoords(object->meshes[m], tables);
    free(tables.byVertex);
    free(tables.byPolygon);
    return ok;
}
