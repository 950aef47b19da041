#include <gtest/gtest.h>

#include <array>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "model/load_object.h"
#include "tests/support/object_builder.h"
#include "tests/support/object_checksum.h"

// The processing after loading, pinned to the bit on objects made in memory
// that are large enough to be split among threads, with the hard cases
// where the parts meet: vertexes shared by faces far apart in face order,
// triangles without texture area that take the frame in hand from an
// earlier triangle, an earlier mesh or none, polygons of every corner count,
// unused vertexes, a fan around one vertex, meshes without faces or
// vertexes, NaN, signed zeros and coordinates past the box limit, and
// transparent faces. The digests were taken from the processing as it ran
// on one thread.

namespace {

struct Case {
    const char* name;
    std::function<Object3D*()> build;
    uint64_t checksum;
};

// Floats of every shape, the same on every system: from the engine's raw
// output, since the library's distributions differ between libraries.
class Jitter {
public:
    float next(float scale) { return scale * (float(engine() >> 8) / float(1u << 24) - 0.5f); }
    int below(int count) { return int(engine() % uint32_t(count)); }

private:
    std::mt19937 engine{20240611};
};

const float nan = std::numeric_limits<float>::quiet_NaN();

// The positions of a width x height grid of points, jittered.
std::vector<Vector3> gridPoints(int width, int height, Jitter& jitter)
{
    std::vector<Vector3> points;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            points.push_back({float(x) + jitter.next(0.4f), float(y) + jitter.next(0.4f), jitter.next(3.0f)});
    return points;
}

// Two triangles per cell of a width x height grid, row by row.
std::vector<std::vector<int>> gridTriangles(int width, int height)
{
    std::vector<std::vector<int>> triangles;
    for (int y = 0; y + 1 < height; y++)
        for (int x = 0; x + 1 < width; x++) {
            int a = y * width + x, b = a + 1, c = a + width, d = c + 1;
            triangles.push_back({a, c, b});
            triangles.push_back({b, c, d});
        }
    return triangles;
}

// Texture coordinates that follow the positions, with some jitter.
FaceSpec texturedFace(const std::vector<int>& corners, const std::vector<Vector3>& points, Jitter& jitter)
{
    FaceSpec face{corners};
    for (int vertex : corners) {
        const Vector3& p = points[size_t(vertex)];
        face.uv.push_back({p.x * 0.05f + jitter.next(0.01f), p.y * 0.07f + jitter.next(0.01f)});
    }
    return face;
}

// Every corner on one texel: no texture area.
FaceSpec flatFace(const std::vector<int>& corners, float texel = 0.25f)
{
    FaceSpec face{corners};
    face.uv.assign(corners.size(), {texel, texel});
    return face;
}

MeshSpec gridMesh(int width, int height, bool textured, Jitter& jitter)
{
    MeshSpec mesh{gridPoints(width, height, jitter)};
    mesh.textured = textured;
    for (const std::vector<int>& corners : gridTriangles(width, height))
        mesh.faces.push_back(textured ? texturedFace(corners, mesh.positions, jitter) : FaceSpec{corners});
    return mesh;
}

// One mesh whose grid is walked twice, the second time backwards over
// mirrored indexes, so every vertex takes faces from both ends of the face
// order; among them faces over points anywhere, polygons of one to five
// corners, a corner named twice, runs of faces without texture area, and a
// block of points that no face uses.
Object3D* sharedFarApart()
{
    Jitter jitter;
    const int width = 150, height = 200, gap = 3000, gapAt = 10000;
    std::vector<Vector3> grid = gridPoints(width, height, jitter);
    MeshSpec mesh;
    mesh.textured = true;
    for (size_t i = 0; i < grid.size() + gap + 500; i++)
        mesh.positions.push_back(i < grid.size() ? grid[i] : Vector3{jitter.next(90.0f), jitter.next(90.0f), 7});
    auto placed = [&](int g) { return g < gapAt ? g : g + gap; };
    // Grid point g now at placed(g); the unused block sits at gapAt.
    for (int g = int(grid.size()) - 1; g >= gapAt; g--)
        mesh.positions[size_t(g + gap)] = grid[size_t(g)];
    for (int g = gapAt; g < gapAt + gap; g++)
        mesh.positions[size_t(g)] = {jitter.next(90.0f), jitter.next(90.0f), -7};
    const int points = int(grid.size());

    std::vector<std::vector<int>> triangles = gridTriangles(width, height);
    const int perPass = int(triangles.size());
    for (int f = 0; f < 2 * perPass; f++) {
        std::vector<int> corners = f < perPass ? triangles[size_t(f)] : triangles[size_t(2 * perPass - 1 - f)];
        if (f >= perPass)
            for (int& g : corners)
                g = points - 1 - g;
        if (f % 53 == 0)
            corners = {jitter.below(points), jitter.below(points), jitter.below(points)};
        if (f % 7 == 0)
            corners.push_back((corners[2] + 1) % points);
        if (f % 101 == 0)
            corners = {corners[0], corners[1], corners[2], (corners[2] + 2) % points, (corners[0] + 2) % points};
        if (f % 401 == 0)
            corners = {corners[0], corners[1], corners[0]};
        if (f % 211 == 0)
            corners.resize(2);
        if (f % 307 == 0)
            corners.resize(1);
        for (int& g : corners)
            g = placed(g);
        bool flat = f % 97 == 0 || (f >= 40000 && f < 40500) || (f >= perPass - 300 && f < perPass + 300);
        mesh.faces.push_back(flat ? flatFace(corners) : texturedFace(corners, mesh.positions, jitter));
    }
    return buildObject({mesh});
}

// Triangles without texture area at the start, in the middle and at the end
// of textured meshes, large and small, so the frame in hand crosses meshes
// (also through untextured ones and meshes without faces or vertexes) and
// the parts of one mesh.
Object3D* framesInHand()
{
    Jitter jitter;
    std::vector<MeshSpec> meshes;
    meshes.push_back(gridMesh(3, 2, true, jitter));
    meshes.push_back(gridMesh(251, 201, false, jitter));

    MeshSpec late = gridMesh(251, 201, true, jitter);
    for (size_t f = 0; f < late.faces.size(); f++) {
        FaceSpec& face = late.faces[f];
        if (f < 30000 || (f >= 35000 && f < 75000) || f + 200 >= late.faces.size())
            face = flatFace(face.corners, 0.5f);
        if (f >= 70000 && f < 70100) {
            face.corners.push_back(face.corners[0] + 2);
            face.uv.push_back({0.1f, 0.9f});
        }
    }
    meshes.push_back(late);

    MeshSpec pointsOnly{gridPoints(5, 2, jitter)};
    pointsOnly.textured = true;
    meshes.push_back(pointsOnly);
    meshes.push_back(MeshSpec{});

    MeshSpec noArea = gridMesh(251, 201, true, jitter);
    for (size_t f = 0; f < noArea.faces.size(); f++) {
        noArea.faces[f] = flatFace(noArea.faces[f].corners, float(f % 3));
        if (f % 1000 == 999) {
            noArea.faces[f].corners.push_back(noArea.faces[f].corners[1] + 1);
            noArea.faces[f].uv.push_back({1, 0});
        }
    }
    meshes.push_back(noArea);

    // Small meshes, more than one part's worth, in turn: with a frame after
    // a start without, untextured, and without any frame; so that wherever
    // one part of them ends, the next most likely takes a frame from before
    // its own last mesh.
    for (int m = 0; m < 300; m++) {
        MeshSpec small = gridMesh(10, 11, m % 3 != 1, jitter);
        for (size_t f = 0; f < small.faces.size(); f++)
            if ((m % 3 == 0 && (f < 90 || f % 17 == 5)) || m % 3 == 2)
                small.faces[f] = flatFace(small.faces[f].corners, float(m));
        meshes.push_back(small);
    }

    MeshSpec lateStart = gridMesh(251, 201, true, jitter);
    for (size_t f = 0; f < 50000; f++)
        lateStart.faces[f] = flatFace(lateStart.faces[f].corners);
    meshes.push_back(lateStart);
    return buildObject(meshes);
}

// A fan of triangles around the first vertex, textured, and one around the
// last vertex, untextured, closed back onto their first rim vertex.
Object3D* fans()
{
    Jitter jitter;
    const int rim = 150000;
    std::vector<MeshSpec> meshes;
    for (int hubAtEnd = 0; hubAtEnd < 2; hubAtEnd++) {
        MeshSpec mesh;
        mesh.textured = hubAtEnd == 0;
        int hub = hubAtEnd ? rim : 0, first = hubAtEnd ? 0 : 1;
        std::vector<std::array<float, 2>> uvs(rim + 1);
        for (int i = 0; i <= rim; i++) {
            if (i == hub) {
                mesh.positions.push_back({0, 0, 1});
                uvs[size_t(i)] = {0.5f, 0.5f};
                continue;
            }
            float angle = float(i) * 0.001f;
            mesh.positions.push_back({cosf(angle) * (1 + float(i) * 1e-5f), sinf(angle), jitter.next(0.1f)});
            uvs[size_t(i)] = {0.5f + 0.5f * cosf(angle), 0.5f + 0.5f * sinf(angle)};
        }
        for (int i = first; i + 1 < first + rim; i++) {
            FaceSpec face{{hub, i, i + 1}};
            if (i + 2 == first + rim)
                face.corners[2] = first;
            if (mesh.textured) {
                for (int corner : face.corners)
                    face.uv.push_back(uvs[size_t(corner)]);
                if (i % 1000 == 0)
                    face = flatFace(face.corners);
            }
            mesh.faces.push_back(face);
        }
        meshes.push_back(mesh);
    }
    return buildObject(meshes);
}

// Points of equal extreme values in different parts (the first must stay),
// signed zeros at the low end of z, NaN coordinates, points past the box
// limit, a mesh entirely past it, a cloud of points without faces, faces of
// transparent materials among opaque ones and alone, and a quad in one part
// only.
Object3D* boxesAndSpheres()
{
    Jitter jitter;
    std::vector<MeshSpec> meshes;
    MeshSpec mixed = gridMesh(400, 300, false, jitter);
    std::vector<Vector3>& p = mixed.positions;
    for (Vector3& point : p)
        point.z = fabsf(point.z) + 0.5f;
    p[0] = {nan, 5, 1};
    p[15000] = {-3, 17, 1};
    p[90000] = {-3, 18, 2};
    p[30000].y = 900;
    p[60001].y = 900;
    p[45000].y = -50;
    p[110000].y = -50;
    p[20000].z = 0.0f;
    p[80000].z = -0.0f;
    p[100001].z = nan;
    p[119999] = {4, nan, 2};
    for (size_t f = 0; f < mixed.faces.size(); f++)
        mixed.faces[f].material = f % 5 == 0 ? 1 : f % 5 == 1 ? 0 : f % 5 == 2 ? 2 : -1;
    // One quad early among the opaque faces, and one late among the transparent.
    mixed.faces[11].corners.push_back(mixed.faces[11].corners[1] + 1);
    mixed.faces[200000].corners.push_back(mixed.faces[200000].corners[1] + 1);
    meshes.push_back(mixed);

    MeshSpec beyond{{{100000, 1, 1}, {200000, 2, 2}, {300000, -1, 3}}};
    beyond.faces.push_back({{0, 1, 2}});
    meshes.push_back(beyond);

    MeshSpec cloud;
    for (int i = 0; i < 200000; i++)
        cloud.positions.push_back({jitter.next(100.0f), jitter.next(50.0f), -jitter.next(20.0f)});
    cloud.positions[123456] = {-0.0f, nan, 0.0f};
    cloud.positions[199999] = {60, 30, -60};
    meshes.push_back(cloud);

    MeshSpec clear = gridMesh(300, 200, true, jitter);
    for (FaceSpec& face : clear.faces)
        face.material = 1;
    meshes.push_back(clear);

    MaterialSpec opaque{"opaque"}, glass{"glass"}, ghost{"ghost"};
    glass.transparency = 0.5f;
    ghost.transparency = 0.01f;
    return buildObject(meshes, {opaque, glass, ghost});
}

std::string asRow(const Case& c, uint64_t checksum)
{
    char row[160];
    snprintf(row, sizeof row, "0x%016" PRIx64 "ull", checksum);
    return std::string(c.name) + ": " + row;
}

TEST(SplitNormalsIdentity, EveryObjectKeepsItsBits)
{
    const Case cases[] = {
        {"shared far apart", sharedFarApart, 0x61bf858e14b9443eull},
        {"frames in hand", framesInHand, 0x77a25f81460624c3ull},
        {"fans", fans, 0x815ee3afda78b8f2ull},
        {"boxes and spheres", boxesAndSpheres, 0xe967534fd3a4a552ull},
    };
    for (const Case& c : cases) {
        Object3D* object = c.build();
        processAfterLoading(object);
        uint64_t checksum = objectChecksum(object);
        EXPECT_EQ(checksum, c.checksum) << "as processed:\n    " << asRow(c, checksum);
        destroyObject(object);
    }
}

}
