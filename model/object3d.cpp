#include "model/object3d.h"

#include <cstdlib>
#include <cstring>

Material* newMaterial()
{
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
    if (!grown)
        return nullptr;
    object->meshes = grown;
    Mesh* mesh = &grown[object->meshCount];
    object->meshCount++;
    memset(mesh, 0, sizeof(Mesh));
    return mesh;
}

static void releaseFaces(Face* faces, int count)
{
    if (!faces)
        return;
    for (int i = 0; i < count; i++)
        free(faces[i].corners);
    free(faces);
}

static void releaseMesh(Mesh* mesh)
{
    releaseFaces(mesh->faces, mesh->faceCount);
    releaseFaces(mesh->transparentFaces, mesh->transparentFaceCount);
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
