#include "model/face_cleanup.h"

static bool namesMissingVertex(const Face& face, int vertexCount)
{
    for (int i = 0; i < face.cornerCount; i++)
        if (face.corners[i].vertex >= uint32_t(vertexCount))
            return true;
    return false;
}

void discardUnaddressableFaces(Object3D* object)
{
    for (int m = 0; m < object->meshCount; m++) {
        Mesh& mesh = object->meshes[m];
        auto outside = [&](const Face& face, int) { return namesMissingVertex(face, mesh.vertexCount); };
        removeFaces(mesh.faces, mesh.faceCount, outside);
        removeFaces(mesh.transparentFaces, mesh.transparentFaceCount, outside);
    }
}
