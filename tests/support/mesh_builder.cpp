/*
 * Builds zero-filled object, mesh, map and material records by hand for tests: addMesh fills
 * positions and faces into a mesh appended to an object, and the other helpers link maps and
 * materials at the heads of their lists.
 */
#include "tests/support/mesh_builder.h"

#include <cstdlib>

Object3D* newEmptyObject()
{
    return static_cast<Object3D*>(calloc(1, sizeof(Object3D)));
}

Mesh* addMesh(Object3D* object, const std::vector<Vector3>& positions,
              const std::vector<std::vector<int>>& faces)
{
    Mesh* mesh = appendMesh(object);
    mesh->vertexCount = static_cast<int>(positions.size());
    if (!positions.empty()) {
        mesh->vertexes = static_cast<Vertex*>(calloc(positions.size(), sizeof(Vertex)));
        for (size_t i = 0; i < positions.size(); i++)
            mesh->vertexes[i].position = positions[i];
    }
    size_t cornerCount = 0;
    for (const std::vector<int>& corners : faces)
        cornerCount += corners.size();
    newFaceList(mesh, static_cast<int>(faces.size()), cornerCount);
    FaceCorner* next = mesh->corners;
    // Non-empty faces take consecutive runs of the one corner block, so faces {0,1,2} and
    // {2,3,0,1} get corners 0–2 and 3–6; an empty face skips the assignment and takes none.
    for (size_t f = 0; f < faces.size(); f++) {
        Face& face = mesh->faces[f];
        face.cornerCount = static_cast<uint16_t>(faces[f].size());
        if (faces[f].empty())
            continue;
        face.corners = next;
        for (size_t c = 0; c < faces[f].size(); c++)
            face.corners[c].vertex = static_cast<uint32_t>(faces[f][c]);
        next += faces[f].size();
    }
    return mesh;
}

void addUVMap(Mesh* mesh)
{
    UVMap* map = static_cast<UVMap*>(calloc(1, sizeof(UVMap)));
    map->next = mesh->uvMaps;
    mesh->uvMaps = map;
    mesh->uvMapCount++;
}

void setCornerUVs(Face& face, const std::vector<std::pair<float, float>>& uvs)
{
    // Stops at the shorter of the two, so extra pairs are ignored and extra corners keep their
    // values.
    for (size_t c = 0; c < uvs.size() && c < face.cornerCount; c++) {
        face.corners[c].u = uvs[c].first;
        face.corners[c].v = uvs[c].second;
    }
}

Material* addMaterial(Object3D* object, float transparency)
{
    Material* material = newMaterial();
    material->transparency = transparency;
    material->next = object->materials;
    object->materials = material;
    object->materialCount++;
    return material;
}
