/*
 * Folds every field of a loaded object into a 64-bit digest in a fixed order: format and
 * materials, tags, clips, then each mesh with its vertexes, both face arrays and uv maps, then the
 * object's bounds and totals. Pointers between records are reduced to list positions by
 * positionIn, so the digest depends on structure rather than addresses. Each linked list is hashed
 * both by its stored count and by the number of nodes actually walked, so a count that disagrees
 * with its list changes the result.
 */
#include "tests/support/object_checksum.h"

#include <cstring>

namespace {

// FNV-1a over 64-bit words, each step followed by a fold of the high half
// into the low one; every step is invertible, so one changed value always
// changes the digest.
class Digest {
public:
    void integer(int64_t number)
    {
        // XORs the number in, multiplies by the 64-bit FNV prime, then folds the high half down so
        // differences in high bits also reach the low bits.
        value = (value ^ uint64_t(number)) * 0x100000001B3ull;
        value ^= value >> 32;
    }
    void bytes(const void* data, size_t size)
    {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        // Each byte is its own step, widened to a 64-bit value.
        for (size_t i = 0; i < size; i++)
            integer(p[i]);
    }
    void real(float number)
    {
        // The bit pattern is hashed, not the value, so 0.0 and -0.0 differ and a NaN counts by its
        // exact bits.
        uint32_t bits;
        memcpy(&bits, &number, sizeof bits);
        integer(bits);
    }
    void vector(const Vector3& v)
    {
        real(v.x);
        real(v.y);
        real(v.z);
    }
    // A null string differs from an empty one.
    void text(const char* string)
    {
        if (!string) {
            integer(-1);
            return;
        }
        size_t length = strlen(string);
        // The length goes in before the characters, so each string's boundary is part of the
        // digest and "ab" then "c" differs from "a" then "bc".
        integer(int64_t(length));
        bytes(string, length);
    }
    void box(const BoundingBox& b)
    {
        vector(b.min);
        vector(b.max);
    }
    void sphere(const BoundingSphere& s)
    {
        vector(s.center);
        real(s.radius);
    }

    uint64_t value = 0xCBF29CE484222325ull;
};

template <typename Node>
int64_t positionIn(const Node* head, const Node* node)
{
    // Null gives -1; a node found in the list gives its zero-based position from the head.
    if (!node)
        return -1;
    int64_t position = 0;
    for (const Node* n = head; n; n = n->next, position++)
        if (n == node)
            return position;
    return -2;  // a pointer out of the object's own list
}

void addMaterial(Digest& digest, const Material& m)
{
    digest.text(m.name);
    digest.text(m.textureFile);
    digest.integer(m.texture);
    digest.vector(m.ambient);
    digest.vector(m.diffuse);
    digest.vector(m.specular);
    digest.real(m.shininess);
    digest.real(m.shininessStrength);
    digest.real(m.transparency);
    digest.integer(m.twoSided);
    digest.integer(m.mapTiling);
    digest.real(m.mapUScale);
    digest.real(m.mapVScale);
    digest.real(m.mapUOffset);
    digest.real(m.mapVOffset);
    digest.real(m.mapRotation);
}

// Materials enter by list position: a face that names a material of another
// object, or a copy, changes the digest.
void addFaces(Digest& digest, const Face* faces, int count, const Object3D* object)
{
    digest.integer(count);
    for (int f = 0; f < count; f++) {
        const Face& face = faces[f];
        digest.integer(face.cornerCount);
        digest.integer(face.flags);
        digest.vector(face.normal);
        // With materials linked newest first, the head material is position 0.
        digest.integer(positionIn(object->materials, face.material));
        digest.integer(face.surfaceTag);
        // Reads cornerCount corners, so the corner pointer must hold that many whenever the count
        // is above zero.
        for (int c = 0; c < face.cornerCount; c++) {
            digest.integer(face.corners[c].vertex);
            digest.real(face.corners[c].u);
            digest.real(face.corners[c].v);
        }
    }
}

void addMesh(Digest& digest, const Mesh& mesh, const Object3D* object)
{
    digest.text(mesh.name);
    digest.integer(mesh.vertexCount);
    digest.integer(mesh.uvMapCount);
    digest.box(mesh.bounds);
    digest.sphere(mesh.sphere);
    digest.integer(mesh.meshColor);
    digest.integer(mesh.unknownPolygons);
    digest.integer(mesh.notOnlyTriangles);
    digest.integer(mesh.unknownTextureMaps);
    // The vertex array must hold vertexCount entries; each contributes its position, weight and
    // four vectors.
    for (int i = 0; i < mesh.vertexCount; i++) {
        const Vertex& vertex = mesh.vertexes[i];
        digest.vector(vertex.position);
        digest.real(vertex.faceWeight);
        digest.vector(vertex.normal);
        digest.vector(vertex.tangent);
        digest.vector(vertex.binormal);
        digest.vector(vertex.lightVector);
    }
    addFaces(digest, mesh.faces, mesh.faceCount, object);
    addFaces(digest, mesh.transparentFaces, mesh.transparentFaceCount, object);
    // uvMapCount was hashed above and the walked map count goes in here, so both must agree for
    // the digest to match that of a consistent object.
    int maps = 0;
    for (const UVMap* map = mesh.uvMaps; map; map = map->next, maps++) {
        digest.integer(map->count);
        digest.integer(map->perPolygon);
        for (int i = 0; i < map->count; i++) {
            const UVEntry& entry = map->entries[i];
            digest.real(entry.u);
            digest.real(entry.v);
            digest.integer(entry.vertex);
            digest.integer(entry.polygon);
        }
    }
    digest.integer(maps);
}

}

uint64_t objectChecksum(const Object3D* object)
{
    Digest digest;
    // A null object gives the unmodified starting value.
    if (!object)
        return digest.value;
    digest.integer(object->format);
    digest.integer(object->materialCount);
    int materials = 0;
    for (const Material* m = object->materials; m; m = m->next, materials++)
        addMaterial(digest, *m);
    digest.integer(materials);
    digest.integer(object->tagCount);
    int tags = 0;
    for (const SurfaceTag* tag = object->tags; tag; tag = tag->next, tags++) {
        digest.text(tag->name);
        digest.integer(positionIn(object->materials, tag->surface));
    }
    digest.integer(tags);
    digest.integer(object->clipCount);
    int clips = 0;
    for (const ImageClip* clip = object->clips; clip; clip = clip->next, clips++) {
        digest.integer(clip->index);
        digest.text(clip->fileName);
    }
    digest.integer(clips);
    digest.integer(object->meshCount);
    // Meshes are an array indexed up to meshCount, not a linked list.
    for (int m = 0; m < object->meshCount; m++)
        addMesh(digest, object->meshes[m], object);
    digest.box(object->bounds);
    digest.sphere(object->sphere);
    digest.integer(object->faceCount);
    digest.integer(object->opaqueFaceCount);
    digest.integer(object->transparentFaceCount);
    digest.integer(object->vertexCount);
    digest.integer(object->transparentMeshCount);
    digest.integer(object->unknownPolygons);
    digest.integer(object->notOnlyTriangles);
    digest.integer(object->unknownTextureMaps);
    return digest.value;
}
