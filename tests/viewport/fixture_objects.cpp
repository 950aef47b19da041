/*
 * Builds small 3DS and LWO2 object files in memory from corner lists, joining the corners into a
 * fan of triangles (0, i, i + 1). 3DS files open a scene, add one material per texture name, then
 * a named mesh with points, map coordinates, faces and face materials, and close each open chunk
 * innermost first. LWO2 files go through lwo2Form. The two-mesh variants also report, through
 * secondStart, the byte offset where the second mesh or layer begins.
 */
#include "tests/viewport/fixture_objects.h"

#include "tests/support/writer_3ds.h"
#include "tests/support/writer_lwo2.h"

const std::vector<Vector3> fixtureTriangle = {{0, 0, 0}, {40, 0, 0}, {0, 30, 0}};

std::vector<uint8_t> object3ds(const std::vector<Vector3>& corners, const std::vector<std::string>& textureFiles)
{
    Writer3ds file;
    file.openScene();
    for (size_t i = 0; i < textureFiles.size(); i++) {
        file.open(ID3DS_MATERIAL).stringChunk(ID3DS_MATERIAL_NAME, "Material" + std::to_string(i));
        file.open(ID3DS_TEXTURE_MAP).percentWord(100).stringChunk(ID3DS_MAP_FILE, textureFiles[i]).close();
        file.close();
    }
    file.open(ID3DS_NAMED_OBJECT).string("Fan").open(ID3DS_TRIANGLE_MESH);
    // The reader turns a file's (x, y, z) into (x, z, -y).
    std::vector<Point3ds> points;
    std::vector<MapCoord3ds> coords;
    for (size_t i = 0; i < corners.size(); i++) {
        // Stores (x, -z, y) so that the reader's turn gives the corner back: (0, 30, 0) is stored
        // as (0, 0, 30) and read as (0, 30, 0).
        points.push_back({corners[i].x, -corners[i].z, corners[i].y});
        // Corners 0 to 3 get (0, 0), (1, 0), (0, 1), (1, 1), and the pattern repeats after that.
        coords.push_back({float(i % 2), float(i / 2 % 2)});
    }
    file.vertexList(points);
    file.mapCoords(coords);
    std::vector<Face3ds> faces;
    std::vector<uint16_t> faceIndexes;
    // Makes corners - 2 faces; fewer than three corners give none.
    for (uint16_t i = 1; i + 1u < corners.size(); i++) {
        faces.push_back({0, i, uint16_t(i + 1), 0});
        // Every face is listed, so all of them take Material0.
        faceIndexes.push_back(uint16_t(i - 1));
    }
    file.openFaceList(faces);
    if (!textureFiles.empty())
        file.faceMaterials("Material0", faceIndexes);
    file.close();
    file.close().close();
    file.close().close();
    return file.bytes();
}

std::vector<uint8_t> triangle3ds(const std::vector<std::string>& textureFiles)
{
    return object3ds(fixtureTriangle, textureFiles);
}

std::vector<uint8_t> objectLwo2(const std::vector<Vector3>& corners)
{
    return lwo2Form([&](Lwo2Writer& w) {
        w.chunk("PNTS");
        for (const Vector3& corner : corners)
            w.f4(corner.x).f4(corner.y).f4(corner.z);
        w.end();
        std::vector<std::vector<uint32_t>> polygons;
        // The same fan as the 3DS file, with no surfaces or polygon tags.
        for (uint32_t i = 1; i + 1 < corners.size(); i++)
            polygons.push_back({0, i, i + 1});
        w.faces(polygons);
    });
}

std::vector<uint8_t> triangleLwo2()
{
    return objectLwo2(fixtureTriangle);
}

namespace {

const int secondMeshPoints = 100;

Vector3 secondMeshPoint(int i)
{
    // The points lie along x from 1000, with y cycling from 0 to 9.
    return {1000.0f + float(i), float(i % 10), 0.0f};
}

}

std::vector<uint8_t> twoMeshes3ds(size_t* secondStart)
{
    Writer3ds file;
    file.openScene();
    file.open(ID3DS_NAMED_OBJECT).string("Triangle").open(ID3DS_TRIANGLE_MESH);
    std::vector<Point3ds> points;
    for (const Vector3& corner : fixtureTriangle)
        points.push_back({corner.x, -corner.z, corner.y});
    file.vertexList(points);
    // One face with zero flags; its face list is closed at once.
    file.openFaceList({{0, 1, 2, 0}}).close();
    file.close().close();
    *secondStart = file.out.size();
    file.open(ID3DS_NAMED_OBJECT).string("Far").open(ID3DS_TRIANGLE_MESH);
    points.clear();
    for (int i = 0; i < secondMeshPoints; i++) {
        const Vector3 p = secondMeshPoint(i);
        points.push_back({p.x, -p.z, p.y});
    }
    file.vertexList(points);
    // The second mesh has points only, with no face list.
    file.close().close();
    file.close().close();
    return file.bytes();
}

std::vector<uint8_t> twoLayersLwo2(size_t* secondStart)
{
    return lwo2Form([&](Lwo2Writer& w) {
        w.chunk("LAYR").u2(0).u2(0).f4(0).f4(0).f4(0).s0("").end();
        w.chunk("PNTS");
        for (const Vector3& corner : fixtureTriangle)
            w.f4(corner.x).f4(corner.y).f4(corner.z);
        w.end();
        w.faces({{0, 1, 2}});
        *secondStart = w.size();
        w.chunk("LAYR").u2(1).u2(0).f4(0).f4(0).f4(0).s0("").end();
        w.chunk("PNTS");
        for (int i = 0; i < secondMeshPoints; i++) {
            const Vector3 p = secondMeshPoint(i);
            w.f4(p.x).f4(p.y).f4(p.z);
        }
        w.end();
    });
}
