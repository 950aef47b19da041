#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "model/reader_lwo2.h"
#include "tests/support/writer_lwo2.h"

namespace {

// The assignment searched out in full for every corner: per-polygon maps,
// then per-vertex maps, each list newest first and each map in file order.
bool referenceSearch(const Mesh& mesh, int face, int vertex, bool perPolygon, float& u, float& v)
{
    for (const UVMap* map = mesh.uvMaps; map; map = map->next) {
        if (map->perPolygon != int(perPolygon))
            continue;
        for (int i = 0; i < map->count; i++) {
            const UVEntry& entry = map->entries[i];
            if (entry.vertex == vertex && (!perPolygon || entry.polygon == face)) {
                u = entry.u;
                v = entry.v;
                return true;
            }
        }
    }
    return false;
}

void referenceAssign(const Mesh& mesh, int face, int vertex, float& u, float& v)
{
    u = v = 0.0f;
    if (!referenceSearch(mesh, face, vertex, true, u, v))
        referenceSearch(mesh, face, vertex, false, u, v);
}

void pushMap(Mesh& mesh, std::mt19937& random, bool perPolygon, int vertexRange, int polygonRange)
{
    UVMap* map = static_cast<UVMap*>(calloc(1, sizeof(UVMap)));
    map->perPolygon = perPolygon;
    map->count = int(random() % 400);
    map->entries = static_cast<UVEntry*>(calloc(size_t(map->count) + 1, sizeof(UVEntry)));
    for (int i = 0; i < map->count; i++) {
        UVEntry& entry = map->entries[i];
        // A few entries fall outside the corners and faces on either side.
        entry.vertex = int(random() % uint32_t(vertexRange + 4)) - 2;
        if (random() % 50 == 0)
            entry.vertex += 0x10000;
        entry.polygon = perPolygon ? int(random() % uint32_t(polygonRange + 4)) - 2 : 0;
        entry.u = float(random() % 1000) / 7;
        entry.v = float(random() % 1000) / 11;
    }
    map->next = mesh.uvMaps;
    mesh.uvMaps = map;
    mesh.uvMapCount++;
}

// Files list per-polygon entries polygon by polygon; the assignment walks
// such maps without grouping them, so both kinds are tried.
void orderByPolygon(Mesh& mesh)
{
    for (UVMap* map = mesh.uvMaps; map; map = map->next)
        if (map->perPolygon)
            std::stable_sort(map->entries, map->entries + map->count,
                             [](const UVEntry& a, const UVEntry& b) { return a.polygon < b.polygon; });
}

Object3D* randomObject(std::mt19937& random, bool ordered)
{
    Object3D* object = static_cast<Object3D*>(calloc(1, sizeof(Object3D)));
    for (int m = 0; m < 3; m++) {
        Mesh* mesh = appendMesh(object);
        int vertexRange = 1 + int(random() % 120);
        mesh->vertexCount = vertexRange;
        mesh->vertexes = static_cast<Vertex*>(calloc(size_t(vertexRange), sizeof(Vertex)));
        std::vector<uint16_t> cornerCounts(random() % 150);
        size_t cornerTotal = 0;
        for (uint16_t& count : cornerCounts)
            cornerTotal += count = uint16_t(random() % 6);
        newFaceList(mesh, int(cornerCounts.size()), cornerTotal);
        int maps = int(random() % 7);
        FaceCorner* next = mesh->corners;
        for (int f = 0; f < mesh->faceCount; f++) {
            Face& face = mesh->faces[f];
            face.cornerCount = cornerCounts[size_t(f)];
            face.corners = next;
            next += face.cornerCount;
            for (int c = 0; c < face.cornerCount; c++) {
                face.corners[c].vertex = uint32_t(random() % uint32_t(vertexRange));
                // Stale values must be overwritten, also where no map
                // matches. A mesh without maps is passed over: its corners
                // keep the zeros the reader gives them.
                face.corners[c].u = face.corners[c].v = maps > 0 ? -5.0f : 0.0f;
            }
        }
        // Several overlapping maps of both kinds, interleaved.
        for (int i = 0; i < maps; i++)
            pushMap(*mesh, random, random() % 2 == 0, vertexRange, mesh->faceCount);
        if (ordered)
            orderByPolygon(*mesh);
    }
    return object;
}

}  // namespace

TEST(Lwo2TexCoords, MatchesTheFullSearchOnRandomMaps)
{
    for (uint32_t seed = 1; seed <= 60; seed++) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        ObjectPtr object(randomObject(random, seed % 2 == 0));
        assignLwoTexCoords(object.get());
        for (int m = 0; m < object->meshCount; m++) {
            const Mesh& mesh = object->meshes[m];
            for (int f = 0; f < mesh.faceCount; f++) {
                for (int c = 0; c < mesh.faces[f].cornerCount; c++) {
                    const FaceCorner& corner = mesh.faces[f].corners[c];
                    float u, v;
                    referenceAssign(mesh, f, corner.vertex, u, v);
                    ASSERT_EQ(corner.u, u) << "mesh " << m << " face " << f << " corner " << c;
                    ASSERT_EQ(corner.v, v) << "mesh " << m << " face " << f << " corner " << c;
                }
            }
        }
    }
}
