/*
 * Encodes triangle meshes that share one sample material as 3DS or LWO2 bytes through the test
 * writers. write3dsObject writes the material, then one named object per mesh, with every face
 * given that material and each position (x, y, z) stored as (x, −z, y). writeLwo2Object writes the
 * material's tag, one layer per mesh, then the image clip and the surface. Each layer first welds
 * vertexes of equal position into single points, gives each point the UV of its first vertex, and
 * lists the corners whose UV differs as per-polygon entries.
 */
#include "examples/object_files.h"

#include <cstdio>
#include <map>
#include <tuple>

#include "tests/support/writer_3ds.h"
#include "tests/support/writer_lwo2.h"

namespace {
constexpr uint16_t allEdgesVisible = 7;
constexpr uint16_t texturePercent = 100;
constexpr uint16_t shininessPercent = 40;
constexpr uint16_t uvProjection = 5;
constexpr uint32_t clipIndex = 1;

// Rounds to nearest: 0.85 gives 217.25 and so 217, while 1.0 gives 255.
uint8_t colorByte(float value)
{
    return uint8_t(value * 255.0f + 0.5f);
}

// Seam vertexes share a position; LightWave keeps one point for them.
struct Welded {
    std::vector<int> pointOf;          // point of each mesh vertex
    std::vector<Vector3> points;
    std::vector<int> firstVertexOf;    // the mesh vertex each point came from
};

Welded weld(const TriangleMesh& mesh)
{
    Welded welded;
    // Keys compare exact float values, so only positions equal in all three coordinates share a
    // point.
    std::map<std::tuple<float, float, float>, int> byPosition;
    for (size_t i = 0; i < mesh.positions.size(); i++) {
        const Vector3& p = mesh.positions[i];
        // try_emplace inserts only a new position; found points at the existing or the new entry,
        // giving the point index either way.
        auto [found, added] = byPosition.try_emplace({p.x, p.y, p.z}, int(welded.points.size()));
        if (added) {
            welded.points.push_back(p);
            welded.firstVertexOf.push_back(int(i));
        }
        welded.pointOf.push_back(found->second);
    }
    return welded;
}

void writeLwo2Layer(Lwo2Writer& w, const TriangleMesh& mesh, int layer)
{
    Welded welded = weld(mesh);
    w.chunk("LAYR").u2(uint16_t(layer)).u2(0).f4(0).f4(0).f4(0).s0(mesh.name).end();
    w.chunk("PNTS");
    for (const Vector3& p : welded.points)
        w.f4(-p.x).f4(p.y).f4(p.z);
    w.end();
    w.chunk("VMAP").id4("TXUV").u2(2).s0("UV");
    for (size_t point = 0; point < welded.points.size(); point++) {
        // A point's UV is that of the first vertex welded into it.
        const auto& uv = mesh.uvs[size_t(welded.firstVertexOf[point])];
        w.vx(uint32_t(point)).f4(uv[0]).f4(uv[1]);
    }
    w.end();
    w.chunk("POLS").id4("FACE");
    for (const auto& t : mesh.triangles)
        w.u2(3).vx(uint32_t(welded.pointOf[size_t(t[0])])).vx(uint32_t(welded.pointOf[size_t(t[2])]))
            .vx(uint32_t(welded.pointOf[size_t(t[1])]));
    w.end();
    w.chunk("PTAG").id4("SURF");
    for (size_t f = 0; f < mesh.triangles.size(); f++)
        w.vx(uint32_t(f)).vx(0);
    w.end();
    // Corners whose coordinates differ from their point's: the seam.
    w.chunk("VMAD").id4("TXUV").u2(2).s0("UV");
    for (size_t f = 0; f < mesh.triangles.size(); f++) {
        for (int vertex : mesh.triangles[f]) {
            int point = welded.pointOf[size_t(vertex)];
            const auto& own = mesh.uvs[size_t(vertex)];
            const auto& shared = mesh.uvs[size_t(welded.firstVertexOf[size_t(point)])];
            // Example: a seam vertex at u = 1 welded onto an earlier one at u = 0 leaves the point
            // at u = 0, so each corner using the later vertex gets an entry with u = 1.
            if (own != shared)
                w.vx(uint32_t(point)).vx(uint32_t(f)).f4(own[0]).f4(own[1]);
        }
    }
    w.end();
}

}

std::vector<uint8_t> write3dsObject(const std::vector<TriangleMesh>& meshes, const SampleMaterial& material)
{
    Writer3ds file;
    file.openScene();
    file.open(ID3DS_MATERIAL).stringChunk(ID3DS_MATERIAL_NAME, material.name);
    file.open(ID3DS_AMBIENT).colorBytes(ID3DS_COLOR_BYTES, 0, 0, 0).close();
    file.open(ID3DS_DIFFUSE)
        .colorBytes(ID3DS_COLOR_BYTES, colorByte(material.red), colorByte(material.green), colorByte(material.blue))
        .close();
    file.open(ID3DS_SPECULAR).colorBytes(ID3DS_COLOR_BYTES, 255, 255, 255).close();
    file.open(ID3DS_SHININESS).percentWord(shininessPercent).close();
    file.open(ID3DS_TEXTURE_MAP).percentWord(texturePercent).stringChunk(ID3DS_MAP_FILE, material.textureFile).close();
    file.close();
    for (const TriangleMesh& mesh : meshes) {
        std::vector<Point3ds> points;
        for (const Vector3& p : mesh.positions)
            points.push_back({p.x, -p.z, p.y});
        std::vector<MapCoord3ds> coords;
        for (const auto& uv : mesh.uvs)
            coords.push_back({uv[0], uv[1]});
        std::vector<Face3ds> faces;
        // all holds every face index, so faceMaterials assigns the one material to the whole mesh;
        // indexes are cast to 16 bits, so a mesh must stay under 65,536 vertexes and faces.
        std::vector<uint16_t> all;
        for (const auto& t : mesh.triangles) {
            all.push_back(uint16_t(faces.size()));
            faces.push_back({uint16_t(t[0]), uint16_t(t[1]), uint16_t(t[2]), allEdgesVisible});
        }
        file.open(ID3DS_NAMED_OBJECT).string(mesh.name).open(ID3DS_TRIANGLE_MESH);
        file.vertexList(points).mapCoords(coords);
        file.openFaceList(faces).faceMaterials(material.name, all).close();
        file.close().close();
    }
    file.close().close();
    return file.bytes();
}

std::vector<uint8_t> writeLwo2Object(const std::vector<TriangleMesh>& meshes, const SampleMaterial& material)
{
    Lwo2Writer w;
    w.form();
    w.tags({material.name});
    for (size_t i = 0; i < meshes.size(); i++)
        writeLwo2Layer(w, meshes[i], int(i));
    // Clip index 1 is the one that the surface's IMAG sub-chunk refers to.
    w.chunk("CLIP").u4(clipIndex).subChunk("STIL").s0(material.textureFile).end().end();
    w.chunk("SURF").s0(material.name).s0("");
    w.subChunk("COLR").f4(material.red).f4(material.green).f4(material.blue).vx(0).end();
    w.subChunk("DIFF").f4(1.0f).vx(0).end();
    w.subChunk("SPEC").f4(0.4f).vx(0).end();
    w.subChunk("GLOS").f4(0.4f).vx(0).end();
    w.subChunk("BLOK");
    w.subChunk("IMAP").s0("\x80").subChunk("CHAN").id4("COLR").end().subChunk("ENAB").u2(1).end().end();
    w.subChunk("PROJ").u2(uvProjection).end();
    w.subChunk("IMAG").vx(clipIndex).end();
    w.subChunk("WRAP").u2(1).u2(1).end();
    w.subChunk("VMAP").s0("UV").end();
    // These three ends close BLOK, SURF and the form opened at the start.
    w.end();
    w.end();
    w.end();
    return w.bytes();
}
