/*
 * Checks the object helpers of the model: the default values newMaterial gives a material,
 * appendMesh growing an object's mesh array while keeping earlier meshes, and destroyObject and
 * freeObject releasing a fully populated object as well as an empty one or null.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "model/object3d.h"
#include "tests/support/mesh_builder.h"

TEST(Object3D, NewMaterialHasDefaults)
{
    // Only the fields checked below are pinned down; plain free is enough here because the test
    // attaches no name, texture file or other block to the material.
    Material* material = newMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->next, nullptr);
    EXPECT_EQ(material->name, nullptr);
    EXPECT_EQ(material->texture, 0u);
    EXPECT_FLOAT_EQ(material->diffuse.x, 0.7f);
    EXPECT_FLOAT_EQ(material->diffuse.y, 0.7f);
    EXPECT_FLOAT_EQ(material->diffuse.z, 0.7f);
    EXPECT_FLOAT_EQ(material->ambient.x, 0.0f);
    EXPECT_FLOAT_EQ(material->specular.z, 0.0f);
    EXPECT_FLOAT_EQ(material->shininess, 1.0f);
    EXPECT_FLOAT_EQ(material->transparency, 0.0f);
    EXPECT_FLOAT_EQ(material->mapUScale, 1.0f);
    EXPECT_FLOAT_EQ(material->mapVScale, 1.0f);
    EXPECT_FLOAT_EQ(material->mapRotation, 0.0f);
    free(material);
}

TEST(Object3D, AppendMeshKeepsEarlierMeshesInOrder)
{
    Object3D* object = newEmptyObject();
    for (int i = 0; i < 3; i++) {
        // The returned pointer is used only before the next append. The checks after the loop go
        // through object->meshes, so they hold even if the array moves when it grows.
        Mesh* mesh = appendMesh(object);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->faceCount, 0);
        EXPECT_EQ(mesh->name, nullptr);
        // Names are duplicated onto the heap because destroyObject takes ownership of them along
        // with the mesh.
        mesh->name = strdup(i == 0 ? "a" : i == 1 ? "b" : "c");
        mesh->vertexCount = i;
    }
    ASSERT_EQ(object->meshCount, 3);
    EXPECT_STREQ(object->meshes[0].name, "a");
    EXPECT_STREQ(object->meshes[1].name, "b");
    EXPECT_STREQ(object->meshes[2].name, "c");
    // Each mesh's vertexCount was set to its index, so mesh 1 holding 1 shows the second entry
    // kept its own fields after two more appends.
    EXPECT_EQ(object->meshes[1].vertexCount, 1);
    destroyObject(object);
}

// Run under the address sanitizer, these show that every owned block goes.
TEST(Object3D, DestroyReleasesEverythingItOwns)
{
    // Both release functions must accept null and do nothing.
    destroyObject(nullptr);
    freeObject(nullptr);

    Object3D* empty = newEmptyObject();
    destroyObject(empty);

    Object3D* object = newEmptyObject();
    Mesh* mesh = appendMesh(object);
    mesh->name = strdup("mesh");
    mesh->vertexCount = 3;
    mesh->vertexes = static_cast<Vertex*>(calloc(3, sizeof(Vertex)));
    // The test treats the 7 as the size of mesh->corners: the one face takes corners 0 to 2 and
    // the transparent face takes 3 to 6, so both face lists point into that single block instead
    // of owning corners of their own.
    ASSERT_TRUE(newFaceList(mesh, 1, 7));
    mesh->faces[0].cornerCount = 3;
    mesh->faces[0].corners = mesh->corners;
    mesh->transparentFaceCount = 1;
    mesh->transparentFaces = static_cast<Face*>(calloc(1, sizeof(Face)));
    mesh->transparentFaces[0].cornerCount = 4;
    mesh->transparentFaces[0].corners = mesh->corners + 3;
    UVMap* map = static_cast<UVMap*>(calloc(1, sizeof(UVMap)));
    map->count = 2;
    map->entries = static_cast<UVEntry*>(calloc(2, sizeof(UVEntry)));
    mesh->uvMaps = map;
    mesh->uvMapCount = 1;
    Material* material = newMaterial();
    material->name = strdup("m");
    material->textureFile = strdup("m.png");
    object->materials = material;
    object->materialCount = 1;
    for (const char* name : {"t0", "t1"}) {
        SurfaceTag* tag = static_cast<SurfaceTag*>(calloc(1, sizeof(SurfaceTag)));
        tag->name = strdup(name);
        // Tags are pushed at the head of the list, so the object ends up holding "t1" then "t0",
        // with tagCount kept in step.
        tag->next = object->tags;
        object->tags = tag;
        object->tagCount++;
    }
    ImageClip* clip = static_cast<ImageClip*>(calloc(1, sizeof(ImageClip)));
    clip->fileName = strdup("clip.png");
    object->clips = clip;
    object->clipCount = 1;
    freeObject(object);
}
