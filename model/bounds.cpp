#include "model/bounds.h"

#include <cmath>
#include <cstdlib>

#include "model/vector3.h"

// Coordinates are expected within these; they also start the extreme-point search.
static const float boxLimit = 99999.0f;

static bool isTransparent(const Face& face)
{
    return face.material && face.material->transparency != 0;
}

// The number of faces moved, or -1 when memory runs out: the mesh then keeps
// all its faces in Mesh::faces and is not counted.
static int splitMesh(Mesh& mesh)
{
    int transparentCount = 0;
    for (int i = 0; i < mesh.faceCount; i++)
        if (isTransparent(mesh.faces[i]))
            transparentCount++;
    if (transparentCount == 0)
        return 0;
    int opaqueCount = mesh.faceCount - transparentCount;
    Face* opaque = nullptr;
    if (opaqueCount > 0) {
        opaque = allocateRecords<Face>(size_t(opaqueCount));
        if (!opaque)
            return -1;
    }
    Face* transparent = allocateRecords<Face>(size_t(transparentCount));
    if (!transparent) {
        free(opaque);
        return -1;
    }
    int o = 0, t = 0;
    for (int i = 0; i < mesh.faceCount; i++) {
        if (isTransparent(mesh.faces[i]))
            transparent[t++] = mesh.faces[i];
        else
            opaque[o++] = mesh.faces[i];
    }
    free(mesh.faces);
    mesh.faces = opaque;
    mesh.faceCount = opaqueCount;
    mesh.transparentFaces = transparent;
    mesh.transparentFaceCount = transparentCount;
    return transparentCount;
}

static bool hasTransparentMaterial(const Object3D* object)
{
    for (const Material* material = object->materials; material; material = material->next)
        if (material->transparency != 0)
            return true;
    return false;
}

bool splitTransparentFaces(Object3D* object)
{
    // Faces take their materials from the object's list: without a
    // transparent one there is nothing to move, and no face to look at.
    if (!hasTransparentMaterial(object)) {
        object->transparentMeshCount = 0;
        return true;
    }
    int split = 0;
    bool whole = true;
    for (int m = 0; m < object->meshCount; m++) {
        int moved = splitMesh(object->meshes[m]);
        if (moved > 0)
            split++;
        whole = whole && moved >= 0;
    }
    object->transparentMeshCount = split;
    return whole;
}

void resetBox(BoundingBox& box)
{
    box.min = {boxLimit, boxLimit, boxLimit};
    box.max = {-boxLimit, -boxLimit, -boxLimit};
}

void extendBox(float x, float y, float z, BoundingBox& box)
{
    if (x < box.min.x)
        box.min.x = x;
    if (x > box.max.x)
        box.max.x = x;
    if (y < box.min.y)
        box.min.y = y;
    if (y > box.max.y)
        box.max.y = y;
    if (z < box.min.z)
        box.min.z = z;
    if (z > box.max.z)
        box.max.z = z;
}

void computeBoundingBoxes(Object3D* object)
{
    resetBox(object->bounds);
    for (int m = 0; m < object->meshCount; m++) {
        Mesh& mesh = object->meshes[m];
        if (mesh.vertexCount == 0)
            continue;
        resetBox(mesh.bounds);
        for (int i = 0; i < mesh.vertexCount; i++) {
            const Vector3& p = mesh.vertexes[i].position;
            extendBox(p.x, p.y, p.z, mesh.bounds);
        }
        extendBox(mesh.bounds.min.x, mesh.bounds.min.y, mesh.bounds.min.z, object->bounds);
        extendBox(mesh.bounds.max.x, mesh.bounds.max.y, mesh.bounds.max.z, object->bounds);
    }
}

void sphereFromBox(BoundingSphere& sphere, const BoundingBox& box)
{
    sphere.center = {(box.min.x + box.max.x) * 0.5f,
                     (box.min.y + box.max.y) * 0.5f,
                     (box.min.z + box.max.z) * 0.5f};
    sphere.radius = sqrtf(squaredDistance(box.max, sphere.center));
}

static float onAxis(const Vector3& p, int axis)
{
    return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}

static Vector3 pointOnAxis(int axis, float value)
{
    return {axis == 0 ? value : 0, axis == 1 ? value : 0, axis == 2 ? value : 0};
}

// The vertex with the largest x, y or z whose axis has the widest span to the
// vertex with the smallest value on it (x before y before z on a tie). The
// first of equal vertexes is kept; a search that meets no vertex beyond its
// starting value keeps a point on its own axis at that value.
static Vector3 farExtremePoint(const Mesh& mesh)
{
    Vector3 smallest[3], largest[3];
    for (int a = 0; a < 3; a++) {
        smallest[a] = pointOnAxis(a, boxLimit);
        largest[a] = pointOnAxis(a, -boxLimit);
    }
    for (int i = 0; i < mesh.vertexCount; i++) {
        const Vector3& p = mesh.vertexes[i].position;
        for (int a = 0; a < 3; a++) {
            if (onAxis(p, a) < onAxis(smallest[a], a))
                smallest[a] = p;
            if (onAxis(p, a) > onAxis(largest[a], a))
                largest[a] = p;
        }
    }
    int best = 0;
    float bestSpan = squaredDistance(largest[0], smallest[0]);
    for (int a = 1; a < 3; a++) {
        float span = squaredDistance(largest[a], smallest[a]);
        if (span > bestSpan) {
            best = a;
            bestSpan = span;
        }
    }
    return largest[best];
}

// Starts at the box centre through the far extreme point and grows the
// sphere just enough to take in every vertex outside it.
static void meshSphere(Mesh& mesh)
{
    BoundingSphere sphere;
    sphereFromBox(sphere, mesh.bounds);
    Vector3 c = sphere.center;
    float r = sqrtf(squaredDistance(c, farExtremePoint(mesh)));
    float r2 = r * r;
    for (int i = 0; i < mesh.vertexCount; i++) {
        const Vector3& v = mesh.vertexes[i].position;
        float d2 = squaredDistance(v, c);
        if (d2 > r2) {
            float d = sqrtf(d2);
            float grown = (d + r) * 0.5f;
            c = {(grown * c.x + (d - grown) * v.x) / d,
                 (grown * c.y + (d - grown) * v.y) / d,
                 (grown * c.z + (d - grown) * v.z) / d};
            r = grown;
            r2 = grown * grown;
        }
    }
    mesh.sphere.center = c;
    mesh.sphere.radius = r;
}

void computeBoundingSpheres(Object3D* object)
{
    sphereFromBox(object->sphere, object->bounds);
    for (int m = 0; m < object->meshCount; m++)
        if (object->meshes[m].vertexCount != 0)
            meshSphere(object->meshes[m]);
}

static int hasNonTriangle(const Mesh& mesh)
{
    for (int i = 0; i < mesh.faceCount; i++)
        if (mesh.faces[i].cornerCount != 3)
            return 1;
    return 0;
}

// The object's flags are only ever raised here; a new object starts with them clear.
void computeObjectStats(Object3D* object)
{
    object->faceCount = 0;
    object->opaqueFaceCount = 0;
    object->transparentFaceCount = 0;
    object->vertexCount = 0;
    for (int m = 0; m < object->meshCount; m++) {
        Mesh& mesh = object->meshes[m];
        object->faceCount += mesh.faceCount + mesh.transparentFaceCount;
        object->opaqueFaceCount += mesh.faceCount;
        object->transparentFaceCount += mesh.transparentFaceCount;
        object->vertexCount += mesh.vertexCount;
        mesh.notOnlyTriangles = hasNonTriangle(mesh);
        object->unknownPolygons |= mesh.unknownPolygons;
        object->notOnlyTriangles |= mesh.notOnlyTriangles;
        object->unknownTextureMaps |= mesh.unknownTextureMaps;
    }
}
