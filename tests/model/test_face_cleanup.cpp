/*
 * Checks two cleanup steps. removeFaces drops, in place and in order, the faces a predicate picks,
 * and lowers the count it is given. discardUnaddressableFaces removes faces whose corners name a
 * vertex past their mesh's vertex list, from both the opaque and the transparent arrays. It
 * consults a LargestCorners record to pick the meshes it checks and releases the record
 * afterwards. Faces carry their starting position in flags, so marks reads back which faces
 * survived and in what order.
 */
#include <gtest/gtest.h>

#include "model/bounds.h"
#include "model/face_cleanup.h"
#include "tests/support/mesh_builder.h"

namespace {

class FaceCleanup : public ::testing::Test {
protected:
    ~FaceCleanup() override { destroyObject(object); }

    // Marks each face of the array with its position, to follow the order.
    static void markFaces(Face* faces, int count)
    {
        for (int i = 0; i < count; i++)
            faces[i].flags = static_cast<uint16_t>(i);
    }

    // Reads the marks back in array order, so a vector of original positions shows which faces
    // survived and in what order.
    static std::vector<int> marks(const Face* faces, int count)
    {
        std::vector<int> result;
        for (int i = 0; i < count; i++)
            result.push_back(faces[i].flags);
        return result;
    }

    Object3D* object = newEmptyObject();
};

TEST_F(FaceCleanup, RemoveFacesKeepsTheOrderOfTheRest)
{
    // Faces of zero to four corners over one vertex; the predicates below pick faces by index
    // only.
    Mesh* mesh = addMesh(object, {{0, 0, 0}}, {{0}, {0, 0}, {0, 0, 0}, {}, {0, 0, 0, 0}});
    markFaces(mesh->faces, mesh->faceCount);
    // The predicate gets each face with its index. Dropping 1 and 4 leaves 0, 2 and 3, and the
    // count is lowered through the reference.
    int removed = removeFaces(mesh->faces, mesh->faceCount, [](const Face&, int i) { return i == 1 || i == 4; });
    EXPECT_EQ(removed, 2);
    EXPECT_EQ(mesh->faceCount, 3);
    EXPECT_EQ(marks(mesh->faces, mesh->faceCount), (std::vector<int>{0, 2, 3}));
    // The face now at position 1 is the old face 2, and it kept its three corners.
    EXPECT_EQ(mesh->faces[1].cornerCount, 3);

    removed = removeFaces(mesh->faces, mesh->faceCount, [](const Face&, int) { return true; });
    EXPECT_EQ(removed, 3);
    EXPECT_EQ(mesh->faceCount, 0);

    // A null array of zero faces is accepted and left as it is.
    Face* none = nullptr;
    int count = 0;
    EXPECT_EQ(removeFaces(none, count, [](const Face&, int) { return true; }), 0);
    EXPECT_EQ(count, 0);
}

TEST_F(FaceCleanup, DiscardsFacesNamingMissingVertexesInBothArrays)
{
    Material* clear = addMaterial(object, 0.5f);
    // Three vertexes; faces 1 and 4 name vertexes 3 and 5; face 2 has no corners.
    Mesh* mesh = addMesh(object, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                         {{0, 1, 2}, {0, 1, 3}, {}, {2, 1, 0}, {0, 5, 1, 2}, {1, 2, 0}, {2, 0, 7}});
    markFaces(mesh->faces, mesh->faceCount);
    for (int i : {5, 6})
        mesh->faces[i].material = clear;
    // A mesh without vertexes: its triangle names missing vertexes and is removed, while its empty
    // face stays.
    addMesh(object, {}, {{0, 1, 2}, {}});
    addMesh(object, {}, {});
    splitTransparentFaces(object);

    // A record with nothing in it, so every mesh counts as unrecorded and is checked.
    LargestCorners unrecorded;
    discardUnaddressableFaces(object, unrecorded);

    mesh = &object->meshes[0];
    EXPECT_EQ(marks(mesh->faces, mesh->faceCount), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(marks(mesh->transparentFaces, mesh->transparentFaceCount), (std::vector<int>{5}));
    EXPECT_EQ(object->meshes[1].faceCount, 1);
    EXPECT_EQ(object->meshes[1].faces[0].cornerCount, 0);
}

// A mesh is checked when its largest recorded index reaches its vertex
// count (one past the last vertex included), when it was never recorded, and
// every mesh once the record lost track.
TEST_F(FaceCleanup, MeshesThatMayNameMissingVertexesAreChecked)
{
    // Each mesh holds one bad face. Mesh 0 names 3 with 3 recorded, which reaches its count of 3.
    // Mesh 1 names 5 with 5 recorded, or 2 recorded when the record is lost. Mesh 2 names 9 and
    // was never recorded.
    for (bool lost : {false, true}) {
        Object3D* built = newEmptyObject();
        addMesh(built, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 3, 1}});
        addMesh(built, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}, {2, 1, 5}});
        addMesh(built, {{0, 0, 0}, {1, 0, 0}}, {{1, 0, 9}, {0, 1, 1}});
        LargestCorners record;
        recordLargestCorner(record, 0, 3);
        recordLargestCorner(record, 1, lost ? 2 : 5);
        record.unknown = lost;

        discardUnaddressableFaces(built, record);

        for (int m = 0; m < 3; m++)
            EXPECT_EQ(built->meshes[m].faceCount, 1) << "mesh " << m << (lost ? ", record lost" : "");
        // The call releases the record's table and zeroes its mesh count.
        EXPECT_EQ(record.byMesh, nullptr);
        EXPECT_EQ(record.meshes, 0);
        destroyObject(built);
    }
}

TEST_F(FaceCleanup, ObjectWithoutMeshes)
{
    LargestCorners record;
    // With no meshes the call must return with nothing to do.
    discardUnaddressableFaces(object, record);
    EXPECT_EQ(object->meshCount, 0);
}

}
