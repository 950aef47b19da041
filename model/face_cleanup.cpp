#include "model/face_cleanup.h"

static bool namesMissingVertex(const Face& face, int vertexCount)
{
    for (int i = 0; i < face.cornerCount; i++)
        if (face.corners[i].vertex >= uint32_t(vertexCount))
            return true;
    return false;
}

static bool mayNameMissingVertexes(const Object3D* object, uint32_t largestCorner)
{
    for (int m = 0; m < object->meshCount; m++) {
        const Mesh& mesh = object->meshes[m];
        if (mesh.faceCount + mesh.transparentFaceCount > 0 && uint32_t(mesh.vertexCount) <= largestCorner)
            return true;
    }
    return false;
}

void discardUnaddressableFaces(Object3D* object, uint32_t largestCorner)
{
    if (!mayNameMissingVertexes(object, largestCorner))
        return;
    for (int m = 0; m < object->meshCount; m++) {
        Mesh& mesh = object->meshes[m];
        auto outside = [&](const Face& face, int) { return namesMissingVertex(face, mesh.vertexCount); };
        removeFaces(mesh.faces, mesh.faceCount, outside);
        removeFaces(mesh.transparentFaces, mesh.transparentFaceCount, outside);
    }
}
