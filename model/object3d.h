#pragma once

#include <cstddef>
#include <cstdint>

// The in-memory form of the one loaded 3D object. Plain records on the heap,
// created by the readers and released only through destroyObject/freeObject.
// Lists are singly linked with new nodes pushed at the head (newest first).

struct Vector3 {
    float x;
    float y;
    float z;
};

struct BoundingBox {
    Vector3 min;
    Vector3 max;
};

struct BoundingSphere {
    Vector3 center;
    float radius;
};

enum ObjectFormat {
    ObjectFormat3ds = 1,
    ObjectFormatLwo2 = 2,
};

struct Material {
    Material* next;
    char* name;
    char* textureFile;
    uint32_t texture;
    Vector3 ambient;
    Vector3 diffuse;
    Vector3 specular;
    float shininess;
    float shininessStrength;
    float transparency;
    uint8_t twoSided;
    uint16_t mapTiling;
    float mapUScale;
    float mapVScale;
    float mapUOffset;
    float mapVOffset;
    float mapRotation;
};

struct UVEntry {
    float u;
    float v;
    int vertex;
    int polygon;
};

struct UVMap {
    UVMap* next;
    int count;
    int perPolygon;
    UVEntry* entries;
};

// u and v stay adjacent: the drawing code hands &u to the GL as a two-float array.
// The vertex index is 32 bits wide: an LWO2 layer addresses up to 2^24 points.
struct FaceCorner {
    uint32_t vertex;
    float u;
    float v;
};
static_assert(sizeof(FaceCorner) == 12, "a corner stays 12 bytes");

// Face::corners points into its mesh's corner block (Mesh::corners); a face
// owns no memory of its own.
struct Face {
    uint16_t cornerCount;
    FaceCorner* corners;
    uint16_t flags;
    Vector3 normal;
    Material* material;
    int surfaceTag;
};

struct Vertex {
    Vector3 position;
    float faceWeight;
    Vector3 normal;
    Vector3 tangent;
    Vector3 binormal;
    Vector3 lightVector;
};

struct Mesh {
    char* name;
    int faceCount;
    int vertexCount;
    int uvMapCount;
    Face* faces;
    Vertex* vertexes;
    UVMap* uvMaps;
    BoundingBox bounds;
    BoundingSphere sphere;
    int transparentFaceCount;
    Face* transparentFaces;
    uint8_t meshColor;
    int unknownPolygons;
    int notOnlyTriangles;
    int unknownTextureMaps;
    // The corners of every face in Mesh::faces and Mesh::transparentFaces, in
    // one block owned by the mesh; a face's corners are a run inside it.
    FaceCorner* corners;
};

struct SurfaceTag {
    char* name;
    Material* surface;
    SurfaceTag* next;
};

struct ImageClip {
    int index;
    char* fileName;
    ImageClip* next;
};

struct Object3D {
    int format;
    int materialCount;
    Material* materials;
    int tagCount;
    SurfaceTag* tags;
    int clipCount;
    ImageClip* clips;
    int meshCount;
    Mesh* meshes;
    BoundingBox bounds;
    BoundingSphere sphere;
    int faceCount;
    int opaqueFaceCount;
    int transparentFaceCount;
    int vertexCount;
    int transparentMeshCount;
    int unknownPolygons;
    int notOnlyTriangles;
    int unknownTextureMaps;
};

// A zero-filled array of count records of the given size, released with
// free() like any other block of the object; null when memory runs out or
// the size overflows.
void* allocateRecords(size_t count, size_t size);

template <typename Record>
Record* allocateRecords(size_t count)
{
    return static_cast<Record*>(allocateRecords(count, sizeof(Record)));
}

// As allocateRecords, but the records are not initialised: for arrays whose
// every record the caller writes whole before anything reads them. Their
// pages are then faulted in by whichever threads write them, and large
// arrays lie on the page size this process found cheaper
// (model/record_memory.cpp).
void* allocateRecordsToFill(size_t count, size_t size);

template <typename Record>
Record* allocateRecordsToFill(size_t count)
{
    return static_cast<Record*>(allocateRecordsToFill(count, sizeof(Record)));
}

// A new material with the defaults (diffuse 0.7 grey, shininess 1, map scales 1),
// linked into no list; null when memory runs out.
Material* newMaterial();

// Grows the object's mesh array by one zero-filled record and returns it; null
// when memory runs out. Earlier Mesh pointers are invalid afterwards.
Mesh* appendMesh(Object3D* object);

// Replaces the mesh's face list (both face arrays and the corner block) by
// faceCount zero-filled faces and a zero-filled block of cornerCount corners,
// which the caller hands out to the faces. False when memory runs out; the
// mesh then has no faces.
bool newFaceList(Mesh* mesh, int faceCount, size_t cornerCount);

// As newFaceList, but neither faces nor corners are initialised: the caller
// writes every one of them whole.
bool newFaceListToFill(Mesh* mesh, int faceCount, size_t cornerCount);

// Releases the mesh's face list: both face arrays and the corner block; the
// counts become 0. The one way faces and corners are freed.
void releaseFaceList(Mesh* mesh);

// Releases the object and everything it owns; null does nothing.
void destroyObject(Object3D* object);

// The viewport's way of releasing an object it replaces; same as destroyObject.
void freeObject(Object3D* object);
