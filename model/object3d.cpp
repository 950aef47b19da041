/*
 * Creates and releases the heap records of a loaded object: materials, the growable mesh array,
 * and each mesh's face list with its shared corner block. destroyObject frees each owned pointer
 * and walks each singly linked list, taking next before freeing a node. A face list is only ever
 * swapped whole: the old one is released before the new one is allocated.
 */
#include "model/object3d.h"

#include <cstdlib>
#include <cstring>

Material* newMaterial()
{
    // calloc zeroes every other field, so name, textureFile and next start null and the other
    // colours and factors start at 0.
    Material* material = static_cast<Material*>(calloc(1, sizeof(Material)));
    if (!material)
        return nullptr;
    material->diffuse = {0.7f, 0.7f, 0.7f};
    material->shininess = 1.0f;
    material->mapUScale = 1.0f;
    material->mapVScale = 1.0f;
    return material;
}

Mesh* appendMesh(Object3D* object)
{
    Mesh* grown = static_cast<Mesh*>(realloc(object->meshes, sizeof(Mesh) * (object->meshCount + 1)));
    // When realloc fails, the old array and meshCount are left as they were, so destroyObject
    // still releases every existing mesh.
    if (!grown)
        return nullptr;
    object->meshes = grown;
    Mesh* mesh = &grown[object->meshCount];
    object->meshCount++;
    // realloc leaves the new record's bytes undefined; zeroing it gives null pointers and zero
    // counts that releaseMesh can free as they stand.
    memset(mesh, 0, sizeof(Mesh));
    return mesh;
}

void releaseFaceList(Mesh* mesh)
{
    free(mesh->faces);
    free(mesh->transparentFaces);
    free(mesh->corners);
    // Nulling the pointers keeps a later release or replacement from freeing the same blocks
    // twice.
    mesh->faces = nullptr;
    mesh->transparentFaces = nullptr;
    mesh->corners = nullptr;
    mesh->faceCount = 0;
    mesh->transparentFaceCount = 0;
}

template <typename Allocate>
static bool replaceFaceList(Mesh* mesh, int faceCount, size_t cornerCount, Allocate allocate)
{
    releaseFaceList(mesh);
    Face* faces = faceCount > 0 ? static_cast<Face*>(allocate(size_t(faceCount), sizeof(Face))) : nullptr;
    FaceCorner* corners = cornerCount > 0 ? static_cast<FaceCorner*>(allocate(cornerCount, sizeof(FaceCorner))) : nullptr;
    // If either allocation fails, both are freed; free(nullptr) does nothing, so the mesh stays
    // with no faces.
    if ((faceCount > 0 && !faces) || (cornerCount > 0 && !corners)) {
        free(faces);
        free(corners);
        return false;
    }
    mesh->faces = faces;
    mesh->faceCount = faceCount;
    mesh->corners = corners;
    return true;
}

bool newFaceList(Mesh* mesh, int faceCount, size_t cornerCount)
{
    return replaceFaceList(mesh, faceCount, cornerCount, [](size_t n, size_t size) { return allocateRecords(n, size); });
}

bool newFaceListToFill(Mesh* mesh, int faceCount, size_t cornerCount)
{
    return replaceFaceList(mesh, faceCount, cornerCount,
                           [](size_t n, size_t size) { return allocateRecordsToFill(n, size); });
}

static void releaseMesh(Mesh* mesh)
{
    releaseFaceList(mesh);
    free(mesh->vertexes);
    free(mesh->name);
    UVMap* map = mesh->uvMaps;
    while (map) {
        UVMap* next = map->next;
        free(map->entries);
        free(map);
        map = next;
    }
}

void destroyObject(Object3D* object)
{
    if (!object)
        return;
    if (object->meshes) {
        for (int i = 0; i < object->meshCount; i++)
            releaseMesh(&object->meshes[i]);
        free(object->meshes);
    }
    Material* material = object->materials;
    while (material) {
        Material* next = material->next;
        free(material->name);
        free(material->textureFile);
        free(material);
        material = next;
    }
    SurfaceTag* tag = object->tags;
    while (tag) {
        SurfaceTag* next = tag->next;
        free(tag->name);
        free(tag);
        tag = next;
    }
    ImageClip* clip = object->clips;
    while (clip) {
        ImageClip* next = clip->next;
        free(clip->fileName);
        free(clip);
        clip = next;
    }
    free(object);
}

void freeObject(Object3D* object)
{
    destroyObject(object);
}
