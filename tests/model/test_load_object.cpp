#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <unistd.h>
#include <vector>

#include "model/load_object.h"
#include "tests/model/expect_vector.h"
#include "tests/support/mesh_builder.h"
#include "tests/support/writer_3ds.h"
#include "tests/support/writer_lwo2.h"

// Objects loaded the way the viewport loads them: a file on disk through
// loadObjectFile, the reader chosen by content and every step of the
// processing after loading run in its order.

namespace {

// Loads the bytes from a temporary file whose name ends in suffix.
ObjectPtr loadBytes(const std::vector<uint8_t>& bytes, const std::string& suffix)
{
    std::string path = writeTempFile(bytes, suffix);
    ObjectPtr object(loadObjectFile(path.c_str()));
    unlink(path.c_str());
    return object;
}

// One named object: the unit square of the file's x-y plane (z up in the
// file, so y = 0 in ours), as an opaque triangle and a transparent one, with
// texture coordinates u = 2 x, v = y / 2 in a map chunk, so that u and v are
// told apart. Vertex 3 is used by the transparent triangle alone.
std::vector<uint8_t> squareWithGlass()
{
    Writer3ds file;
    file.openScene();
    file.open(ID3DS_MATERIAL).stringChunk(ID3DS_MATERIAL_NAME, "Brick");
    file.open(ID3DS_TEXTURE_MAP).percentWord(100).stringChunk(ID3DS_MAP_FILE, "brick.png").close();
    file.close();
    file.open(ID3DS_MATERIAL).stringChunk(ID3DS_MATERIAL_NAME, "Glass");
    file.open(ID3DS_TRANSPARENCY).percentWord(50).close();
    file.close();
    file.open(ID3DS_NAMED_OBJECT).string("Square").open(ID3DS_TRIANGLE_MESH);
    file.vertexList({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    file.mapCoords({{0, 0}, {2, 0}, {2, 0.5f}, {0, 0.5f}});
    file.openFaceList({{0, 1, 2, 7}, {0, 2, 3, 7}});
    file.faceMaterials("Brick", {0}).faceMaterials("Glass", {1});
    file.close().close().close();
    file.close().close();
    return file.bytes();
}

}  // namespace

// The 3DS texture path end to end and the order of the steps after loading:
// normals before the split (the transparent face and the vertex only it uses
// have normals and frames), counts after it, spheres from the boxes.
TEST(LoadObject, ThreeDsFileGoesThroughEveryStepInOrder)
{
    ObjectPtr object = loadBytes(squareWithGlass(), ".lwo");
    ASSERT_TRUE(object) << "the content, not the name, chooses the reader";
    EXPECT_EQ(object->format, ObjectFormat3ds);
    ASSERT_EQ(object->meshCount, 1);
    const Mesh& mesh = object->meshes[0];

    // Transparent split, and counts taken after it.
    ASSERT_EQ(mesh.faceCount, 1);
    ASSERT_EQ(mesh.transparentFaceCount, 1);
    EXPECT_STREQ(mesh.faces[0].material->name, "Brick");
    EXPECT_STREQ(mesh.transparentFaces[0].material->name, "Glass");
    EXPECT_EQ(object->faceCount, 2);
    EXPECT_EQ(object->opaqueFaceCount, 1);
    EXPECT_EQ(object->transparentFaceCount, 1);
    EXPECT_EQ(object->vertexCount, 4);
    EXPECT_EQ(object->transparentMeshCount, 1);

    // Normals computed while the transparent face was still among the faces.
    EXPECT_TRUE(vectorNear(mesh.faces[0].normal, {0, 1, 0}));
    EXPECT_TRUE(vectorNear(mesh.transparentFaces[0].normal, {0, 1, 0}));
    EXPECT_TRUE(vectorNear(mesh.vertexes[3].normal, {0, 1, 0}));
    EXPECT_FLOAT_EQ(mesh.vertexes[3].faceWeight, 1.0f);
    EXPECT_FLOAT_EQ(mesh.vertexes[0].faceWeight, 0.5f);

    // Map chunk to corner texture coordinates (entry i for vertex i).
    const FaceCorner* glass = mesh.transparentFaces[0].corners;
    EXPECT_EQ(glass[1].vertex, 2u);
    EXPECT_FLOAT_EQ(glass[1].u, 2.0f);
    EXPECT_FLOAT_EQ(glass[1].v, 0.5f);
    EXPECT_FLOAT_EQ(glass[2].u, 0.0f);
    EXPECT_FLOAT_EQ(glass[2].v, 0.5f);

    // Corner coordinates to tangent frames: u grows along x, v along the
    // file's y, which is our -z. Swapped u and v would swap the two.
    for (int v = 0; v < 4; v++) {
        SCOPED_TRACE(v);
        EXPECT_TRUE(vectorNear(mesh.vertexes[v].tangent, {1, 0, 0}));
        EXPECT_TRUE(vectorNear(mesh.vertexes[v].binormal, {0, 0, -1}));
    }

    // The material's image.
    const Material* brick = mesh.faces[0].material;
    EXPECT_STREQ(brick->textureFile, "brick.png");
    EXPECT_EQ(brick->texture, 1u);

    // Boxes, then spheres from the boxes.
    EXPECT_TRUE(vectorNear(object->bounds.min, {0, 0, -1}, 0));
    EXPECT_TRUE(vectorNear(object->bounds.max, {1, 0, 0}, 0));
    EXPECT_TRUE(vectorNear(object->sphere.center, {0.5f, 0, -0.5f}));
    EXPECT_NEAR(object->sphere.radius, std::sqrt(0.5f), 1e-6f);
    EXPECT_TRUE(vectorNear(mesh.sphere.center, {0.5f, 0, -0.5f}));
    EXPECT_EQ(object->notOnlyTriangles, 0);
}

TEST(LoadObject, Lwo2FileNamedAs3dsIsReadAsLwo2AndProcessed)
{
    ObjectPtr object = loadBytes(lwo2Form([](Lwo2Writer& w) {
        w.chunk("LAYR").end();
        w.chunk("PNTS").f4(0).f4(0).f4(0).f4(1).f4(0).f4(0).f4(1).f4(1).f4(0).f4(0).f4(1).f4(0).end();
        w.faces({{0, 1, 2, 3}, {0, 1, 2}});
    }), ".3ds");
    ASSERT_TRUE(object);
    EXPECT_EQ(object->format, ObjectFormatLwo2);
    const Mesh& mesh = object->meshes[0];
    EXPECT_TRUE(vectorNear(mesh.faces[0].normal, {0, 0, 1}));
    EXPECT_TRUE(vectorNear(mesh.vertexes[3].normal, {0, 0, 1}));
    EXPECT_EQ(object->faceCount, 2);
    EXPECT_EQ(mesh.notOnlyTriangles, 1);
    EXPECT_EQ(object->notOnlyTriangles, 1);
    EXPECT_TRUE(vectorNear(object->sphere.center, {0.5f, 0.5f, 0}));
}

// A path that cannot be opened is neither a damaged file nor a want of memory.
TEST(LoadObject, MissingAndEmptyFilesGiveNull)
{
    bool stoppedEarly = true;
    bool outOfMemory = true;
    EXPECT_EQ(loadObjectFile("/nonexistent/veltrane/object.3ds", &stoppedEarly, &outOfMemory), nullptr);
    EXPECT_FALSE(stoppedEarly);
    EXPECT_FALSE(outOfMemory);
    EXPECT_FALSE(loadBytes({}, ".3ds"));
    EXPECT_FALSE(loadBytes({'n', 'o', 't', ' ', 'a', 'n', ' ', 'o', 'b', 'j', 'e', 'c', 't'}, ".lwo"));
}

// A transparent quad among triangles: the counts and notOnlyTriangles look
// at the opaque faces only, so they must come after the split; a quad that
// stays opaque raises the flag.
TEST(LoadObject, CountsAndTheTriangleFlagFollowTheSplit)
{
    for (bool glassQuad : {true, false}) {
        SCOPED_TRACE(glassQuad);
        ObjectPtr object(newEmptyObject());
        Material* glass = addMaterial(object.get(), 0.5f);
        Mesh* mesh = addMesh(object.get(), {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 1, 2, 3}});
        if (glassQuad)
            mesh->faces[1].material = glass;
        processAfterLoading(object.get());
        EXPECT_EQ(object->meshes[0].notOnlyTriangles, glassQuad ? 0 : 1);
        EXPECT_EQ(object->notOnlyTriangles, glassQuad ? 0 : 1);
        EXPECT_EQ(object->opaqueFaceCount, glassQuad ? 1 : 2);
        EXPECT_EQ(object->transparentFaceCount, glassQuad ? 1 : 0);
        EXPECT_EQ(object->faceCount, 2);
        // The quad's normal was computed before it moved.
        const Face& quad = glassQuad ? object->meshes[0].transparentFaces[0] : object->meshes[0].faces[1];
        EXPECT_TRUE(vectorNear(quad.normal, {0, 0, 1}));
    }
}

// A layer of more than 65,536 points whose faces name the high ones: every
// face is kept with its corners, normals and texture coordinates.
TEST(LoadObject, LargeLwo2LayerKeepsEveryFace)
{
    const int faces = 140000;  // 276 rows of 256 points: 70,656 points
    ObjectPtr object = loadBytes(syntheticLwo2Layer(faces), ".lwo");
    ASSERT_TRUE(object);
    ASSERT_EQ(object->meshCount, 1);
    const Mesh& mesh = object->meshes[0];
    ASSERT_EQ(mesh.vertexCount, 276 * 256);
    ASSERT_EQ(mesh.faceCount, faces);
    EXPECT_EQ(object->faceCount, faces);

    // The faces of the last rows name the high points; every fourth face takes its
    // per-polygon coordinates, the others the per-vertex ones.
    const Face& last = mesh.faces[faces - 1];
    ASSERT_EQ(last.cornerCount, 3);
    int highCorners = 0;
    for (int f = 0; f < mesh.faceCount; f++) {
        for (int c = 0; c < mesh.faces[f].cornerCount; c++) {
            const FaceCorner& corner = mesh.faces[f].corners[c];
            ASSERT_LT(corner.vertex, uint32_t(mesh.vertexCount));
            if (corner.vertex <= 0xFFFF)
                continue;
            highCorners++;
            const Vertex& vertex = mesh.vertexes[corner.vertex];
            ASSERT_FLOAT_EQ(vertex.position.x, float(corner.vertex % 256));
            ASSERT_FLOAT_EQ(vertex.position.y, float(corner.vertex / 256));
            ASSERT_TRUE(vectorNear(vertex.normal, {0, 0, -1}, 1e-5f)) << "vertex " << corner.vertex;
            ASSERT_TRUE(vectorNear(vertex.tangent, {1, 0, 0}, 1e-5f)) << "vertex " << corner.vertex;
            float u = f % 4 == 0 ? 0.5f : float(corner.vertex % 256) / 256;
            float v = f % 4 == 0 ? 0.25f : float(corner.vertex / 256) / 256;
            ASSERT_FLOAT_EQ(corner.u, u) << "face " << f;
            ASSERT_FLOAT_EQ(corner.v, v) << "face " << f;
        }
    }
    EXPECT_GT(highCorners, 3 * 9000);
    EXPECT_GT(last.corners[2].vertex, 0xFFFFu);
    EXPECT_NE(last.material, nullptr);
}
