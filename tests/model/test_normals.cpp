/*
 * Checks computeNormals, which gives each face the normal of its first three corners and each
 * vertex the mean of the normals of the faces that use it, together with faceWeight. For textured
 * triangles it also gives vertexes a unit tangent and binormal. It also checks
 * computeTangentFrame, which builds one unnormalized frame from a triangle's edges and uvs or
 * keeps the frame passed in. Meshes are built with mesh_builder helpers on a fixture object that
 * each test owns.
 */
#include <gtest/gtest.h>

#include "model/normals.h"
#include "tests/model/expect_vector.h"
#include "tests/support/mesh_builder.h"

namespace {

// Expected value for normals and frames that must stay untouched.
const Vector3 zero = {0, 0, 0};

// A right triangle of legs 2 (along x) and 3 (along y).
const std::vector<Vector3> rightTriangle = {{0, 0, 0}, {2, 0, 0}, {0, 3, 0}};

// Texture coordinates that run u along x and v along y on rightTriangle, the
// same swapped, and all three corners on one texel.
const std::vector<std::pair<float, float>> uAlongX = {{0, 0}, {1, 0}, {0, 1}};
// With uAlongY the frame swaps: the tangent follows y and the binormal follows x.
const std::vector<std::pair<float, float>> uAlongY = {{0, 0}, {0, 1}, {1, 0}};
// All three corners share one uv, so the texture area and the uv determinant are 0.
const std::vector<std::pair<float, float>> noArea = {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};

// Each test gets a fresh empty object from the member initializer, and the destructor frees it
// with all the meshes the test added.
class Normals : public ::testing::Test {
protected:
    ~Normals() override { destroyObject(object); }

    // One textured triangle per uv set, each on its own copy of rightTriangle.
    Mesh* addTexturedTriangles(const std::vector<std::vector<std::pair<float, float>>>& uvs)
    {
        std::vector<Vector3> positions;
        std::vector<std::vector<int>> faces;
        for (size_t i = 0; i < uvs.size(); i++) {
            // Every triangle gets its own three vertexes, so no vertex takes a frame from two
            // triangles.
            int first = static_cast<int>(positions.size());
            positions.insert(positions.end(), rightTriangle.begin(), rightTriangle.end());
            faces.push_back({first, first + 1, first + 2});
        }
        Mesh* mesh = addMesh(object, positions, faces);
        addUVMap(mesh);
        for (size_t i = 0; i < uvs.size(); i++)
            setCornerUVs(mesh->faces[i], uvs[i]);
        return mesh;
    }

    Object3D* object = newEmptyObject();
};

// (1,0,0) × (0,1,0) = (0,0,1); faceWeight is 1 over the one face using each vertex, and the
// tangent stays zero because the mesh has no uv map.
TEST_F(Normals, SingleTriangle)
{
    addMesh(object, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    computeNormals(object);
    const Mesh& mesh = object->meshes[0];
    EXPECT_TRUE(vectorNear(mesh.faces[0].normal, {0, 0, 1}));
    for (int i = 0; i < 3; i++) {
        EXPECT_TRUE(vectorNear(mesh.vertexes[i].normal, {0, 0, 1}));
        EXPECT_FLOAT_EQ(mesh.vertexes[i].faceWeight, 1);
        EXPECT_TRUE(vectorNear(mesh.vertexes[i].tangent, zero));
        EXPECT_TRUE(vectorNear(mesh.vertexes[i].binormal, zero));
    }
}

TEST_F(Normals, SharedVertexesTakeTheMeanUnscaled)
{
    // Vertexes 0 and 2 are shared by a triangle facing +z and one facing +x.
    addMesh(object, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 1, 2}, {0, 2, 3}});
    computeNormals(object);
    const Mesh& mesh = object->meshes[0];
    EXPECT_TRUE(vectorNear(mesh.faces[0].normal, {0, 0, 1}));
    EXPECT_TRUE(vectorNear(mesh.faces[1].normal, {1, 0, 0}));
    for (int shared : {0, 2}) {
        // The mean of (0,0,1) and (1,0,0) is left unnormalized at (0.5, 0, 0.5), and the weight is
        // 1/2 for two faces.
        EXPECT_TRUE(vectorNear(mesh.vertexes[shared].normal, {0.5f, 0, 0.5f}));
        EXPECT_FLOAT_EQ(mesh.vertexes[shared].faceWeight, 0.5f);
    }
    EXPECT_TRUE(vectorNear(mesh.vertexes[1].normal, {0, 0, 1}));
    EXPECT_TRUE(vectorNear(mesh.vertexes[3].normal, {1, 0, 0}));
}

TEST_F(Normals, PolygonNormalComesFromFirstThreeCornersAndReachesEveryCorner)
{
    // The fourth corner lies off the plane of the first three.
    addMesh(object, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 5}}, {{0, 1, 2, 3}});
    // A face that names vertex 0 twice adds its normal there twice.
    addMesh(object, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2, 0}});
    computeNormals(object);
    const Mesh& quad = object->meshes[0];
    // Edges (1,0,0) and (1,1,0) from corner 0 give (0,0,1); the off-plane fourth corner plays no
    // part, yet it gets the normal too.
    EXPECT_TRUE(vectorNear(quad.faces[0].normal, {0, 0, 1}));
    for (int i = 0; i < 4; i++) {
        EXPECT_TRUE(vectorNear(quad.vertexes[i].normal, {0, 0, 1}));
        EXPECT_FLOAT_EQ(quad.vertexes[i].faceWeight, 1);
    }
    const Mesh& repeated = object->meshes[1];
    // Vertex 0 counts twice in one face, so the weight is 1/2 and the normal is the mean of
    // (0,0,1) taken twice.
    EXPECT_FLOAT_EQ(repeated.vertexes[0].faceWeight, 0.5f);
    EXPECT_TRUE(vectorNear(repeated.vertexes[0].normal, {0, 0, 1}));
}

TEST_F(Normals, FaceWithoutAreaHasZeroNormalButCountsInWeight)
{
    // Triangle 1 runs along the x axis through vertex 0.
    addMesh(object, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {-2, 0, 0}}, {{0, 1, 2}, {0, 3, 4}});
    computeNormals(object);
    const Mesh& mesh = object->meshes[0];
    EXPECT_TRUE(vectorNear(mesh.faces[1].normal, zero));
    EXPECT_FLOAT_EQ(mesh.vertexes[0].faceWeight, 0.5f);
    // The zero normal still counts as a face: (0,0,1) plus (0,0,0), divided by 2, gives (0, 0,
    // 0.5).
    EXPECT_TRUE(vectorNear(mesh.vertexes[0].normal, {0, 0, 0.5f}));
    EXPECT_FLOAT_EQ(mesh.vertexes[3].faceWeight, 1);
    EXPECT_TRUE(vectorNear(mesh.vertexes[3].normal, zero));
}

TEST_F(Normals, FacesBelowThreeCornersAndUnusedVertexesStayZero)
{
    // Faces with 0, 1 and 2 corners get no normal and add no weight; a face with no corners has a
    // null corner pointer.
    Mesh* mesh = addMesh(object, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{}, {0}, {0, 1}});
    ASSERT_EQ(mesh->faces[0].corners, nullptr);
    // An empty mesh with no vertexes must be passed over.
    addMesh(object, {}, {});
    computeNormals(object);
    mesh = &object->meshes[0];
    for (int f = 0; f < 3; f++)
        EXPECT_TRUE(vectorNear(mesh->faces[f].normal, zero));
    for (int i = 0; i < 3; i++) {
        EXPECT_FLOAT_EQ(mesh->vertexes[i].faceWeight, 0);
        EXPECT_TRUE(vectorNear(mesh->vertexes[i].normal, zero));
    }
}

TEST_F(Normals, ObjectWithoutMeshes)
{
    computeNormals(object);
    EXPECT_EQ(object->meshCount, 0);
}

struct TangentFrameCase {
    const char* name;
    std::vector<std::pair<float, float>> uvs;
    // When false, the call must leave the tangent and binormal it was given untouched.
    bool overwrites;
    Vector3 tangent;
    Vector3 binormal;
};

TEST(ComputeTangentFrame, FollowsTextureCoordinatesOrKeepsTheFrameInHand)
{
    const Vector3 keptTangent = {7, 8, 9};
    const Vector3 keptBinormal = {-7, -8, -9};
    const TangentFrameCase cases[] = {
        {"u along x", uAlongX, true, {2, 0, 0}, {0, 3, 0}},
        {"u along y", uAlongY, true, {0, 3, 0}, {2, 0, 0}},
        {"mirrored u", {{1, 0}, {0, 0}, {1, 1}}, true, {-2, 0, 0}, {0, 3, 0}},
        {"det just above the limit", {{0, 0}, {0.01f, 0}, {0, 0.01f}}, true, {200, 0, 0}, {0, 300, 0}},
        {"det below the limit", {{0, 0}, {0.001f, 0}, {0, 0.001f}}, false, {}, {}},
        {"one texel", noArea, false, {}, {}},
        {"coordinates on one line", {{0, 0}, {1, 1}, {2, 2}}, false, {}, {}},
    };
    for (const TangentFrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        float u[3], v[3];
        for (int i = 0; i < 3; i++) {
            u[i] = c.uvs[i].first;
            v[i] = c.uvs[i].second;
        }
        Vector3 tangent = keptTangent, binormal = keptBinormal;
        computeTangentFrame(rightTriangle[0], rightTriangle[1], rightTriangle[2], u, v, tangent, binormal);
        Vector3 expectedTangent = c.overwrites ? c.tangent : keptTangent;
        Vector3 expectedBinormal = c.overwrites ? c.binormal : keptBinormal;
        EXPECT_TRUE(vectorNear(tangent, expectedTangent, 1e-3f));
        EXPECT_TRUE(vectorNear(binormal, expectedBinormal, 1e-3f));
    }
}

TEST_F(Normals, TexturedTriangleGetsUnitFrame)
{
    addTexturedTriangles({uAlongX});
    computeNormals(object);
    for (int i = 0; i < 3; i++) {
        // Inside computeNormals the frame is normalized: (2,0,0) becomes (1,0,0) and (0,3,0)
        // becomes (0,1,0).
        EXPECT_TRUE(vectorNear(object->meshes[0].vertexes[i].tangent, {1, 0, 0}));
        EXPECT_TRUE(vectorNear(object->meshes[0].vertexes[i].binormal, {0, 1, 0}));
    }
}

TEST_F(Normals, LastTriangleUsingAVertexDecidesItsFrame)
{
    // Both triangles use vertex 0; on the second u runs along +y and v along -x.
    Mesh* mesh = addMesh(object, {{0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {-2, 0, 0}}, {{0, 1, 2}, {0, 2, 3}});
    addUVMap(mesh);
    setCornerUVs(mesh->faces[0], uAlongX);
    setCornerUVs(mesh->faces[1], uAlongX);
    computeNormals(object);
    const Vertex* vertexes = object->meshes[0].vertexes;
    EXPECT_TRUE(vectorNear(vertexes[1].tangent, {1, 0, 0}));
    EXPECT_TRUE(vectorNear(vertexes[1].binormal, {0, 1, 0}));
    for (int i : {0, 2, 3}) {
        // The second triangle has e1 = (0,3,0) and e2 = (-2,0,0), so it gives T = (0,1,0) and B =
        // (-1,0,0); it overwrites the frame of its vertexes 0, 2 and 3, while vertex 1 keeps the
        // first triangle's frame.
        EXPECT_TRUE(vectorNear(vertexes[i].tangent, {0, 1, 0}));
        EXPECT_TRUE(vectorNear(vertexes[i].binormal, {-1, 0, 0}));
    }
}

TEST_F(Normals, TriangleWithoutTextureAreaTakesTheFrameInHandAcrossMeshes)
{
    // The first noArea triangle finds no frame in hand and stays zero, uAlongY sets (0,1,0) and
    // (1,0,0), and the last noArea triangle reuses that frame.
    addTexturedTriangles({noArea, uAlongY, noArea});
    addMesh(object, rightTriangle, {{0, 1, 2}});
    // The untextured mesh in between does not reset the frame in hand, so this noArea triangle in
    // a later mesh still takes it.
    addTexturedTriangles({noArea});
    computeNormals(object);
    const Mesh& first = object->meshes[0];
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE("no frame yet");
        EXPECT_TRUE(vectorNear(first.vertexes[i].tangent, zero));
        EXPECT_TRUE(vectorNear(first.vertexes[i].binormal, zero));
    }
    for (int i = 3; i < 9; i++) {
        SCOPED_TRACE("own frame, then the one in hand");
        EXPECT_TRUE(vectorNear(first.vertexes[i].tangent, {0, 1, 0}));
        EXPECT_TRUE(vectorNear(first.vertexes[i].binormal, {1, 0, 0}));
    }
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE("untextured mesh between");
        EXPECT_TRUE(vectorNear(object->meshes[1].vertexes[i].tangent, zero));
        SCOPED_TRACE("next textured mesh");
        EXPECT_TRUE(vectorNear(object->meshes[2].vertexes[i].tangent, {0, 1, 0}));
        EXPECT_TRUE(vectorNear(object->meshes[2].vertexes[i].binormal, {1, 0, 0}));
    }
}

TEST_F(Normals, OnlyTrianglesOfTexturedMeshesGetFrames)
{
    // A quad, even in a textured mesh, gets no frame, because only triangles get one.
    Mesh* quads = addMesh(object, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}});
    addUVMap(quads);
    setCornerUVs(quads->faces[0], {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    Mesh* untextured = addMesh(object, rightTriangle, {{0, 1, 2}});
    // Corner uvs without a uv map leave the mesh untextured, so it gets no frame.
    setCornerUVs(untextured->faces[0], uAlongX);
    computeNormals(object);
    for (int m = 0; m < 2; m++)
        for (int i = 0; i < object->meshes[m].vertexCount; i++) {
            EXPECT_TRUE(vectorNear(object->meshes[m].vertexes[i].tangent, zero));
            EXPECT_TRUE(vectorNear(object->meshes[m].vertexes[i].binormal, zero));
        }
}

}
