/*
 * Checks the bounds passes on objects built with the mesh builder: moving transparent faces into a
 * mesh's second face array, mesh and object boxes, mesh and object spheres, and the object-wide
 * counts and flags. The fixture owns one empty object that each test fills and the destructor
 * frees. Tests that need a fresh object destroy the old one and put a new one in the field.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "model/bounds.h"
#include "tests/model/expect_vector.h"
#include "tests/support/mesh_builder.h"

namespace {

// The value resetBox leaves: every min at +99999 and every max at -99999. The first extendBox
// therefore sets both to that point, and a coordinate above 99999 never lowers a min below it.
const float limit = 99999;

class Bounds : public ::testing::Test {
protected:
    // Frees whatever object the test last left in the field, including one made to replace the
    // first.
    ~Bounds() override { destroyObject(object); }

    // A mesh of triangles over three vertexes, with the given face materials.
    Mesh* addTriangles(const std::vector<Material*>& materials)
    {
        // Every face reuses corners 0, 1 and 2, so only the materials tell the faces apart. A null
        // entry leaves a face without material, and the split keeps such a face with the opaque
        // faces.
        Mesh* mesh = addMesh(object, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                             std::vector<std::vector<int>>(materials.size(), {0, 1, 2}));
        for (size_t i = 0; i < materials.size(); i++)
            mesh->faces[i].material = materials[i];
        return mesh;
    }

    // The later passes read what the earlier ones leave: the counts and the triangle flag need the
    // split arrays, and the object sphere is taken from the object box.
    void process()
    {
        splitTransparentFaces(object);
        computeBoundingBoxes(object);
        computeBoundingSpheres(object);
        computeObjectStats(object);
    }

    Object3D* object = newEmptyObject();
};

void expectBox(const BoundingBox& box, const Vector3& min, const Vector3& max)
{
    EXPECT_TRUE(vectorNear(box.min, min, 0));
    EXPECT_TRUE(vectorNear(box.max, max, 0));
}

TEST_F(Bounds, SplitMovesTransparentFacesKeepingOrder)
{
    Material* opaque = addMaterial(object, 0.0f);
    Material* clear = addMaterial(object, 0.5f);
    // Faces A, B, C, D marked by their flags; C has no material.
    Mesh* mesh = addTriangles({opaque, clear, nullptr, clear});
    // Flags, normals and corner pointers mark each face, so the checks can tell a face moved whole
    // from one that was rebuilt or reordered.
    FaceCorner* corners[4];
    for (int i = 0; i < 4; i++) {
        mesh->faces[i].flags = static_cast<uint16_t>('A' + i);
        mesh->faces[i].normal = {0, 0, static_cast<float>(i)};
        corners[i] = mesh->faces[i].corners;
    }
    // A second mesh with nothing transparent and an empty third mesh: the split must leave both
    // untouched and count neither.
    addTriangles({opaque, nullptr});
    addMesh(object, {}, {});
    Face* untouched = object->meshes[1].faces;

    splitTransparentFaces(object);

    // The addMesh calls after the first may move the meshes array, so the mesh is read afresh.
    mesh = &object->meshes[0];
    ASSERT_EQ(mesh->faceCount, 2);
    ASSERT_EQ(mesh->transparentFaceCount, 2);
    // Opaque A and C keep their order in faces, and transparent B and D keep theirs in
    // transparentFaces, so interleaving the two arrays lists A to D.
    const Face* expected[4] = {&mesh->faces[0], &mesh->transparentFaces[0], &mesh->faces[1],
                               &mesh->transparentFaces[1]};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(expected[i]->flags, 'A' + i);
        EXPECT_EQ(expected[i]->corners, corners[i]);
        EXPECT_EQ(expected[i]->normal.z, i);
    }
    EXPECT_EQ(object->meshes[1].faces, untouched);
    EXPECT_EQ(object->meshes[1].faceCount, 2);
    EXPECT_EQ(object->meshes[1].transparentFaces, nullptr);
    EXPECT_EQ(object->meshes[1].transparentFaceCount, 0);
    // Only mesh 0 held a transparent face.
    EXPECT_EQ(object->transparentMeshCount, 1);
}

TEST_F(Bounds, AllTransparentMeshKeepsNoOpaqueFaces)
{
    Material* clear = addMaterial(object, 1.0f);
    // A triangle, a quad and a face without corners; all three are moved on their material alone,
    // the empty one too.
    Mesh* mesh = addMesh(object, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 2}, {0, 1, 3, 2}, {}});
    for (int i = 0; i < mesh->faceCount; i++)
        mesh->faces[i].material = clear;

    process();

    mesh = &object->meshes[0];
    EXPECT_EQ(mesh->faceCount, 0);
    EXPECT_EQ(mesh->transparentFaceCount, 3);
    EXPECT_EQ(mesh->transparentFaces[1].cornerCount, 4);
    // The only quad is transparent, so neither flag is raised.
    EXPECT_EQ(mesh->notOnlyTriangles, 0);
    EXPECT_EQ(object->notOnlyTriangles, 0);
    EXPECT_EQ(object->transparentMeshCount, 1);
}

TEST(BoxRoutines, ResetExtendAndSphere)
{
    BoundingBox box;
    // After the reset every range is inverted. One extendBox at (1, 2, 3) gives a point box, and
    // (-1, 5, 3) then lowers only min x and raises only max y.
    resetBox(box);
    expectBox(box, {limit, limit, limit}, {-limit, -limit, -limit});
    extendBox(1, 2, 3, box);
    expectBox(box, {1, 2, 3}, {1, 2, 3});
    extendBox(-1, 5, 3, box);
    expectBox(box, {-1, 2, 3}, {1, 5, 3});

    BoundingSphere sphere;
    // The center is the box midpoint and the radius half the diagonal: sqrt(3 · 2²) / 2 = sqrt(3).
    sphereFromBox(sphere, {{0, 0, 0}, {2, 2, 2}});
    EXPECT_TRUE(vectorNear(sphere.center, {1, 1, 1}));
    EXPECT_FLOAT_EQ(sphere.radius, sqrtf(3));
}

TEST_F(Bounds, MeshBoxesAndTheirUnion)
{
    addMesh(object, {{1, 2, 3}}, {});
    addMesh(object, {}, {});
    addMesh(object, {{-1, 5, 1}, {4, -2, 2}, {0, 0, 1.5f}}, {});
    computeBoundingBoxes(object);
    expectBox(object->meshes[0].bounds, {1, 2, 3}, {1, 2, 3});
    // A mesh without vertexes gets a zero box at the origin rather than the reset box.
    expectBox(object->meshes[1].bounds, {0, 0, 0}, {0, 0, 0});
    expectBox(object->meshes[2].bounds, {-1, -2, 1}, {4, 5, 2});
    // The mesh without vertexes would pull min z to 0.
    expectBox(object->bounds, {-1, -2, 1}, {4, 5, 3});
}

TEST_F(Bounds, ObjectWithoutVertexesKeepsTheEmptyBox)
{
    // Runs first with no mesh, then with one empty mesh added at the end of the first pass;
    // neither has a vertex that could move the reset box.
    for (int meshes = 0; meshes < 2; meshes++) {
        SCOPED_TRACE(meshes);
        process();
        expectBox(object->bounds, {limit, limit, limit}, {-limit, -limit, -limit});
        EXPECT_TRUE(vectorNear(object->sphere.center, {0, 0, 0}));
        // This is the sphere of the reset box: center at the midpoint (0, 0, 0), and radius half
        // the diagonal, sqrt(3 · 199998²) / 2 = 99999 · sqrt(3).
        EXPECT_FLOAT_EQ(object->sphere.radius, limit * sqrtf(3));
        addMesh(object, {}, {});
    }
    expectBox(object->meshes[0].bounds, {0, 0, 0}, {0, 0, 0});
    EXPECT_TRUE(vectorNear(object->meshes[0].sphere.center, {0, 0, 0}));
    EXPECT_EQ(object->meshes[0].sphere.radius, 0);
}

// One mesh of given points with its expected sphere; tolerance bounds each center axis, while the
// radius is held to 1e-5 in every case.
struct MeshSphereCase {
    const char* name;
    std::vector<Vector3> positions;
    Vector3 center;
    float radius;
    float tolerance;
};

TEST_F(Bounds, MeshSphereStartsAtTheFarExtremePoint)
{
    // The last case's radius is the mean of the starting radius 1 and the distance √2 from
    // (100000, 0, 1) to (100001, 0, 0).
    const float r = (1 + sqrtf(2)) / 2;
    // The last case allows 1e-2 on the center because floats near 100000 lie 2^-7 ≈ 0.0078 apart.
    const MeshSphereCase cases[] = {
        {"x span wins, nothing outside", {{0, 0, 0}, {4, 0, 0}, {0, 1, 0}}, {2, 0.5f, 0}, sqrtf(4.25f), 1e-6f},
        // Starts at (1, 1.5, 0) through (1, 3, 0) and grows to take (0, 0, 0) and (2, 0, 0).
        {"y span beats x span", {{0, 0, 0}, {2, 0, 0}, {1, 3, 0}}, {0.946606f, 1.335274f, 0}, 1.700763f, 1e-5f},
        // sx = sz = 6: the largest-x point (2, 0, 0) stays; (0, 1, 1) would start smaller and grow.
        {"x and z spans tie", {{0, 1, 1}, {2, 0, 0}, {1, 2, 0}}, {1, 1, 0.5f}, 1.5f, 1e-6f},
        // Smallest y is 0 at the first and the last vertex; the first stays, so
        // sy ties sx at 5 and the largest-x point stays.
        {"first of equal extremes", {{0, 0, 0}, {1, 2, 0}, {2, 0, 1}}, {1, 1, 0.5f}, 1.5f, 1e-6f},
        // No x is below 99999, so the smallest-x point is (99999, 0, 0): sx = 4
        // loses to sz = 5 and the sphere starts at (100000, 0, 1) through
        // (100000, 0, 2), then grows to take (100001, 0, 0).
        {"search meets nothing below its start", {{100000, 0, 2}, {100001, 0, 0}},
         {100000 + (r - 1) / sqrtf(2), 0, r / sqrtf(2)}, r, 1e-2f},
    };
    for (const MeshSphereCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new object, so meshes[0] is always the case's mesh.
        destroyObject(object);
        object = newEmptyObject();
        addMesh(object, c.positions, {});
        process();
        const BoundingSphere& sphere = object->meshes[0].sphere;
        EXPECT_TRUE(vectorNear(sphere.center, c.center, c.tolerance));
        EXPECT_NEAR(sphere.radius, c.radius, 1e-5f);
    }
    // The object sphere comes from the box alone.
    EXPECT_EQ(object->bounds.min.x, limit);
    // After the loop the object is the last case's: its box runs from (99999, 0, 0) to (100001, 0,
    // 2), so the center is (100000, 0, 1) and the radius is sqrt(2² + 2²) / 2 = sqrt(2).
    EXPECT_TRUE(vectorNear(object->sphere.center, {100000, 0, 1}));
    EXPECT_FLOAT_EQ(object->sphere.radius, sqrtf(2));
}

TEST_F(Bounds, MeshSphereHoldsEveryVertex)
{
    // A fixed seed keeps the clouds the same on every run.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> spread(-50, 50);
    // Twenty meshes of 500 points in ±50, scaled by 10 along x, y or z in turn and shifted by m
    // along x and by -m along z, so the longest axis changes from mesh to mesh.
    for (int m = 0; m < 20; m++) {
        // Stretched along a different axis in each mesh.
        const float scale[3] = {m % 3 == 0 ? 10.0f : 1.0f, m % 3 == 1 ? 10.0f : 1.0f, m % 3 == 2 ? 10.0f : 1.0f};
        std::vector<Vector3> cloud(500);
        for (Vector3& p : cloud)
            p = {spread(random) * scale[0] + m, spread(random) * scale[1], spread(random) * scale[2] - m};
        addMesh(object, cloud, {});
    }
    process();
    for (int m = 0; m < object->meshCount; m++) {
        const Mesh& mesh = object->meshes[m];
        for (int i = 0; i < mesh.vertexCount; i++) {
            const Vector3& p = mesh.vertexes[i].position;
            float dx = p.x - mesh.sphere.center.x, dy = p.y - mesh.sphere.center.y,
                  dz = p.z - mesh.sphere.center.z;
            // The 1e-5 relative slack absorbs float rounding in the distance. ASSERT stops at the
            // first vertex outside instead of reporting thousands.
            ASSERT_LE(sqrtf(dx * dx + dy * dy + dz * dz), mesh.sphere.radius * (1 + 1e-5f))
                << "mesh " << m << " vertex " << i;
        }
    }
}

TEST_F(Bounds, CountsAddUpOverMeshes)
{
    Material* clear = addMaterial(object, 0.25f);
    // Ten triangles over eight identical points; three of them get the transparent material, which
    // leaves 7 opaque.
    Mesh* first = addMesh(object, std::vector<Vector3>(8, Vector3{1, 2, 3}),
                          std::vector<std::vector<int>>(10, {0, 1, 2}));
    for (int i : {2, 5, 9})
        first->faces[i].material = clear;
    addMesh(object, std::vector<Vector3>(4, Vector3{1, 2, 3}), std::vector<std::vector<int>>(5, {0, 1, 2}));
    process();
    // 10 + 5 faces counted over both arrays together, 7 + 5 of them opaque and 3 transparent, and
    // 8 + 4 vertexes.
    EXPECT_EQ(object->faceCount, 15);
    EXPECT_EQ(object->opaqueFaceCount, 12);
    EXPECT_EQ(object->transparentFaceCount, 3);
    EXPECT_EQ(object->vertexCount, 12);
}

TEST_F(Bounds, NotOnlyTrianglesLooksAtOpaqueFacesOnly)
{
    Material* clear = addMaterial(object, 0.5f);
    std::vector<Vector3> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    addMesh(object, square, {{0, 1, 2}, {0, 1, 2, 3}, {0, 2, 3}});
    Mesh* clearQuad = addMesh(object, square, {{0, 1, 2}, {0, 1, 2, 3}});
    clearQuad->faces[1].material = clear;
    // The preset flag is cleared, because the flag is recomputed from opaque faces and this mesh's
    // only quad is transparent.
    clearQuad->notOnlyTriangles = 1;
    process();
    EXPECT_EQ(object->meshes[0].notOnlyTriangles, 1);
    EXPECT_EQ(object->meshes[1].notOnlyTriangles, 0);
    EXPECT_EQ(object->notOnlyTriangles, 1);

    destroyObject(object);
    object = newEmptyObject();
    // A lone transparent quad: no opaque face has more than three corners.
    clearQuad = addMesh(object, square, {{0, 1, 2, 3}});
    clearQuad->faces[0].material = addMaterial(object, 0.5f);
    process();
    EXPECT_EQ(object->notOnlyTriangles, 0);
}

TEST_F(Bounds, StatsRaiseObjectFlagsFromAnyMesh)
{
    addMesh(object, {}, {})->unknownTextureMaps = 1;
    addMesh(object, {}, {})->unknownPolygons = 1;
    // The flags are set on the meshes; the object flags are raised when any mesh has them.
    addMesh(object, {}, {});
    // Raised flags stay raised, and the transparent mesh count is the split's.
    object->notOnlyTriangles = 1;
    object->transparentMeshCount = 7;
    computeObjectStats(object);
    EXPECT_EQ(object->unknownTextureMaps, 1);
    EXPECT_EQ(object->unknownPolygons, 1);
    EXPECT_EQ(object->notOnlyTriangles, 1);
    EXPECT_EQ(object->transparentMeshCount, 7);
}

}
