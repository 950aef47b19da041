#include <algorithm>
#include <new>
#include <vector>

#include "model/reader_lwo2.h"

// Gives the same result as searching every map for every corner (per-polygon
// maps first, newest map first, first entry in file order) in time linear in
// entries and corners: the first per-vertex hit of each vertex goes into a
// table indexed by vertex, and per-polygon entries are grouped by polygon and
// entered into a second such table face by face. The tables are made once per
// object and cleared entry by entry, so many small meshes stay cheap.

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
    std::vector<VertexUV> byVertex;
    std::vector<FaceHit> byPolygon;
};
}

static bool inTable(const UVEntry& entry, const Tables& tables)
{
    return entry.vertex >= 0 && size_t(entry.vertex) < tables.size;
}

// One past the largest vertex that both a corner and a map entry name:
// nothing beyond it can match.
static size_t tableSize(const Object3D* object)
{
    size_t corners = 0;
    size_t entries = 0;
    for (int m = 0; m < object->meshCount; m++) {
        const Mesh& mesh = object->meshes[m];
        for (int f = 0; f < mesh.faceCount; f++)
            for (int c = 0; c < mesh.faces[f].cornerCount; c++)
                corners = std::max(corners, size_t(mesh.faces[f].corners[c].vertex) + 1);
        for (const UVMap* map = mesh.uvMaps; map; map = map->next)
            for (int i = 0; i < map->count; i++)
                if (map->entries[i].vertex >= 0)
                    entries = std::max(entries, size_t(map->entries[i].vertex) + 1);
    }
    return std::min(corners, entries);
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

// Per-polygon entries grouped by polygon, each group in search order; face
// f's group is grouped[start[f]] up to grouped[start[f + 1]].
static void groupPolygonEntries(const Mesh& mesh, const Tables& tables, std::vector<size_t>& start,
    std::vector<PolygonEntry>& grouped)
{
    size_t faceCount = size_t(mesh.faceCount);
    auto reachesFace = [&](const UVEntry& entry) {
        return inTable(entry, tables) && entry.polygon >= 0 && size_t(entry.polygon) < faceCount;
    };
    // Counting into start[polygon + 2] and filling through start[polygon + 1]
    // leaves start[polygon] at the group's first entry.
    start.assign(faceCount + 2, 0);
    for (const UVMap* map = mesh.uvMaps; map; map = map->next)
        for (int i = 0; map->perPolygon && i < map->count; i++)
            if (reachesFace(map->entries[i]))
                start[size_t(map->entries[i].polygon) + 2]++;
    for (size_t f = 2; f < start.size(); f++)
        start[f] += start[f - 1];
    grouped.resize(start.back());
    for (const UVMap* map = mesh.uvMaps; map; map = map->next) {
        for (int i = 0; map->perPolygon && i < map->count; i++) {
            const UVEntry& entry = map->entries[i];
            if (reachesFace(entry))
                grouped[start[size_t(entry.polygon) + 1]++] = {entry.vertex, entry.u, entry.v};
        }
    }
}

static void assignMeshTexCoords(Mesh& mesh, Tables& tables)
{
    // Everything that may run out of memory comes before the tables change.
    std::vector<size_t> start;
    std::vector<PolygonEntry> grouped;
    groupPolygonEntries(mesh, tables, start, grouped);
    enterVertexHits(mesh, tables, true);
    for (int f = 0; f < mesh.faceCount; f++) {
        for (size_t k = start[size_t(f)]; k < start[size_t(f) + 1]; k++) {
            FaceHit& hit = tables.byPolygon[size_t(grouped[k].vertex)];
            if (hit.face != f)
                hit = {f, grouped[k].u, grouped[k].v};
        }
        Face& face = mesh.faces[f];
        for (int c = 0; c < face.cornerCount; c++) {
            FaceCorner& corner = face.corners[c];
            FaceHit hit = corner.vertex < tables.size ? tables.byPolygon[corner.vertex] : FaceHit{-1, 0, 0};
            VertexUV shared = corner.vertex < tables.size ? tables.byVertex[corner.vertex] : VertexUV{0, 0, false};
            corner.u = hit.face == f ? hit.u : shared.found ? shared.u : 0.0f;
            corner.v = hit.face == f ? hit.v : shared.found ? shared.v : 0.0f;
        }
    }
    enterVertexHits(mesh, tables, false);
    for (const PolygonEntry& entry : grouped)
        tables.byPolygon[size_t(entry.vertex)].face = -1;
}

static void clearMeshTexCoords(Mesh& mesh)
{
    for (int f = 0; f < mesh.faceCount; f++)
        for (int c = 0; c < mesh.faces[f].cornerCount; c++)
            mesh.faces[f].corners[c].u = mesh.faces[f].corners[c].v = 0.0f;
}

void assignLwoTexCoords(Object3D* object)
{
    Tables tables{tableSize(object), {}, {}};
    try {
        tables.byVertex.assign(tables.size, VertexUV{0.0f, 0.0f, false});
        tables.byPolygon.assign(tables.size, FaceHit{-1, 0.0f, 0.0f});
    } catch (const std::bad_alloc&) {
        tables.size = 0;
    }
    for (int m = 0; m < object->meshCount; m++) {
        try {
            assignMeshTexCoords(object->meshes[m], tables);
        } catch (const std::bad_alloc&) {
            // Without its lookup tables the mesh is left untextured.
            clearMeshTexCoords(object->meshes[m]);
        }
    }
}
