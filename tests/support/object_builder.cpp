/*
 * Turns plain mesh, face and material specs into a heap-allocated object. Materials are created
 * first and linked at the list head, while a vector keeps them in spec order so faces can refer to
 * them by index. Each mesh then gets its vertexes, one corner block shared by its opaque and
 * transparent faces, an optional empty map, and adds its counts to the object's totals. materialAt
 * walks the head-first list back to spec order.
 */
#include "tests/support/object_builder.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

char* copyOrNull(const std::string& text)
{
    // An empty spec string becomes a null pointer, not an empty string.
    return text.empty() ? nullptr : strdup(text.c_str());
}

size_t cornerCount(const std::vector<FaceSpec>& specs)
{
    size_t count = 0;
    for (const FaceSpec& spec : specs)
        count += spec.corners.size();
    return count;
}

// Fills the faces from the specs, handing out corners from the mesh's block.
void buildFaces(Face* faces, const std::vector<FaceSpec>& specs, const std::vector<Material*>& materials,
                FaceCorner*& nextCorner)
{
    // nextCorner is taken by reference and advanced past each face's corners, so the second call
    // for transparent faces continues where the opaque ones stopped.
    for (size_t i = 0; i < specs.size(); i++) {
        const FaceSpec& spec = specs[i];
        Face& face = faces[i];
        face.cornerCount = static_cast<uint16_t>(spec.corners.size());
        face.corners = spec.corners.empty() ? nullptr : nextCorner;
        nextCorner += spec.corners.size();
        for (size_t c = 0; c < spec.corners.size(); c++) {
            face.corners[c].vertex = static_cast<uint32_t>(spec.corners[c]);
            // A non-empty uv list must have an entry for every corner, or at() throws
            // out_of_range.
            if (!spec.uv.empty()) {
                face.corners[c].u = spec.uv.at(c)[0];
                face.corners[c].v = spec.uv.at(c)[1];
            }
        }
        face.normal = spec.normal;
        // A material index of -1 gives none; any other must lie within the specs, or at() throws
        // out_of_range.
        face.material = spec.material < 0 ? nullptr : materials.at(spec.material);
        face.surfaceTag = -1;
    }
}

}

Object3D* buildObject(const std::vector<MeshSpec>& meshes, const std::vector<MaterialSpec>& materialSpecs, int format)
{
    Object3D* object = static_cast<Object3D*>(calloc(1, sizeof(Object3D)));
    object->format = format;

    std::vector<Material*> materials;
    for (const MaterialSpec& spec : materialSpecs) {
        Material* material = newMaterial();
        material->name = copyOrNull(spec.name);
        material->textureFile = copyOrNull(spec.textureFile);
        material->texture = spec.texture;
        material->ambient = spec.ambient;
        material->diffuse = spec.diffuse;
        material->specular = spec.specular;
        material->shininess = spec.shininess;
        material->transparency = spec.transparency;
        material->next = object->materials;
        object->materials = material;
        object->materialCount++;
        materials.push_back(material);
    }

    for (const MeshSpec& spec : meshes) {
        Mesh* mesh = appendMesh(object);
        mesh->vertexCount = static_cast<int>(spec.positions.size());
        // One more zeroed vertex than there are positions is allocated, so the array exists even
        // for a mesh with no positions; normals, when given, must cover every position or at()
        // throws.
        mesh->vertexes = static_cast<Vertex*>(calloc(spec.positions.size() + 1, sizeof(Vertex)));
        for (size_t v = 0; v < spec.positions.size(); v++) {
            mesh->vertexes[v].position = spec.positions[v];
            if (!spec.normals.empty())
                mesh->vertexes[v].normal = spec.normals.at(v);
        }
        newFaceList(mesh, static_cast<int>(spec.faces.size()),
                    cornerCount(spec.faces) + cornerCount(spec.transparentFaces));
        mesh->transparentFaceCount = static_cast<int>(spec.transparentFaces.size());
        if (!spec.transparentFaces.empty())
            mesh->transparentFaces = static_cast<Face*>(calloc(spec.transparentFaces.size(), sizeof(Face)));
        FaceCorner* nextCorner = mesh->corners;
        buildFaces(mesh->faces, spec.faces, materials, nextCorner);
        buildFaces(mesh->transparentFaces, spec.transparentFaces, materials, nextCorner);
        // Only the opaque faces are checked here.
        for (const FaceSpec& face : spec.faces)
            if (face.corners.size() != 3)
                mesh->notOnlyTriangles = 1;
        if (spec.textured) {
            UVMap* map = static_cast<UVMap*>(calloc(1, sizeof(UVMap)));
            mesh->uvMaps = map;
            mesh->uvMapCount = 1;
        }
        object->notOnlyTriangles |= mesh->notOnlyTriangles;
        object->opaqueFaceCount += mesh->faceCount;
        object->transparentFaceCount += mesh->transparentFaceCount;
        object->vertexCount += mesh->vertexCount;
        if (mesh->transparentFaceCount > 0)
            object->transparentMeshCount++;
    }
    object->faceCount = object->opaqueFaceCount + object->transparentFaceCount;
    return object;
}

Material* materialAt(Object3D* object, int index)
{
    // The list runs newest first, so spec index i lies materialCount - 1 - i steps from the head:
    // with 3 materials, index 0 is 2 steps in. An index of 3 or more gives a negative step count,
    // and a negative index walks off the list's end; both throw.
    int fromHead = object->materialCount - 1 - index;
    Material* material = object->materials;
    for (int i = 0; material && i < fromHead; i++)
        material = material->next;
    if (!material || fromHead < 0)
        throw std::out_of_range("no such material");
    return material;
}
