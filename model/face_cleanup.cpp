/*
 * Removes faces whose corners index past their mesh's vertex array. recordLargestCorner keeps the
 * largest corner index met for each mesh, growing its array when needed. discardUnaddressableFaces
 * uses that record to skip meshes that cannot hold such faces, then frees the record and clears
 * it. A failed allocation sets unknown, so every mesh that has faces is then checked.
 */
#include "model/face_cleanup.h"

#include <algorithm>
#include <cstdlib>

static bool namesMissingVertex(const Face& face, int vertexCount)
{
    for (int i = 0; i < face.cornerCount; i++)
        if (face.corners[i].vertex >= uint32_t(vertexCount))
            return true;
    return false;
}

void recordLargestCorner(LargestCorners& record, int mesh, uint32_t largest)
{
    if (mesh >= record.meshes) {
        // On failure the old array is kept; unknown marks the record as incomplete rather than
        // wrong.
        uint32_t* grown = static_cast<uint32_t*>(realloc(record.byMesh, sizeof(uint32_t) * size_t(mesh + 1)));
        if (!grown) {
            record.unknown = true;
            return;
        }
        // Meshes with no entry yet start at 0.
        for (int m = record.meshes; m <= mesh; m++)
            grown[m] = 0;
        record.byMesh = grown;
        record.meshes = mesh + 1;
    }
    record.byMesh[mesh] = std::max(record.byMesh[mesh], largest);
}

static bool mayNameMissingVertexes(const Mesh& mesh, int index, const LargestCorners& record)
{
    if (mesh.faceCount + mesh.transparentFaceCount == 0)
        return false;
    // A mesh is checked when the record is incomplete, has no entry for it, or holds an index its
    // vertexes don't reach. With 10 vertexes, a largest index of 9 skips the check and 10 forces
    // it.
    return record.unknown || index >= record.meshes || uint32_t(mesh.vertexCount) <= record.byMesh[index];
}

void discardUnaddressableFaces(Object3D* object, LargestCorners& record)
{
    for (int m = 0; m < object->meshCount; m++) {
        Mesh& mesh = object->meshes[m];
        if (!mayNameMissingVertexes(mesh, m, record))
            continue;
        auto outside = [&](const Face& face, int) { return namesMissingVertex(face, mesh.vertexCount); };
        removeFaces(mesh.faces, mesh.faceCount, outside);
        removeFaces(mesh.transparentFaces, mesh.transparentFaceCount, outside);
    }
    free(record.byMesh);
    // The record is cleared after the free, so it holds no dangling pointer and can be filled
    // again.
    record = LargestCorners{};
}
