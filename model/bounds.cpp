#include "model/bounds.h"

#include <cmath>
#include <cstdlib>

#include "model/mesh_parts.h"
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
    // Every record of both arrays is assigned below.
    Face* opaque = nullptr;
    if (opaqueCount > 0) {
        opaque = allocateRecordsToFill<Face>(size_t(opaqueCount));
        if (!opaque)
            return -1;
    }
    Face* transparent = allocateRecordsToFill<Face>(size_t(transparentCount));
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

// A box over vertexes [begin, end) of a mesh, from the empty box.
static BoundingBox boxOf(const Mesh& mesh, int begin, int end)
{
    BoundingBox box;
    resetBox(box);
    for (int i = begin; i < end; i++) {
        const Vector3& p = mesh.vertexes[i].position;
        extendBox(p.x, p.y, p.z, box);
    }
    return box;
}

// Takes in the box of the vertexes that follow those of box, with
// extendBox's comparisons: the result is the box of all of them, to the bit.
static void joinBox(const BoundingBox& next, BoundingBox& box)
{
    if (next.min.x < box.min.x)
        box.min.x = next.min.x;
    if (next.min.y < box.min.y)
        box.min.y = next.min.y;
    if (next.min.z < box.min.z)
        box.min.z = next.min.z;
    if (next.max.x > box.max.x)
        box.max.x = next.max.x;
    if (next.max.y > box.max.y)
        box.max.y = next.max.y;
    if (next.max.z > box.max.z)
        box.max.z = next.max.z;
}

static size_t vertexWork(const Mesh& mesh)
{
    return size_t(mesh.vertexCount > 0 ? mesh.vertexCount : 0);
}

// Vertexes of an object below twice this stay on one thread, as those of
// 10 K faces do.
static const size_t vertexesPerPart = 16384;

void computeBoundingBoxes(Object3D* object)
{
    LoadWorkers workers;
    computeBoundingBoxes(object, workers);
}

void computeBoundingBoxes(Object3D* object, LoadWorkers& workers)
{
    MeshParts parts(object, vertexWork, vertexesPerPart, workers.threadsAvailable());
    BoundingBox rangeBoxes[MeshParts::mostParts];
    forEachPart(
        workers, parts, object, &Mesh::vertexCount,
        [&](int p, const Mesh& mesh, int begin, int end) { rangeBoxes[p] = boxOf(mesh, begin, end); },
        [](Mesh& mesh) {
            if (mesh.vertexCount != 0)
                mesh.bounds = boxOf(mesh, 0, mesh.vertexCount);
        });
    forEachRangeInOrder(parts, object, [&](Mesh& mesh, int p, bool first) {
        if (first)
            resetBox(mesh.bounds);
        joinBox(rangeBoxes[p], mesh.bounds);
    });
    resetBox(object->bounds);
    for (int m = 0; m < object->meshCount; m++) {
        const Mesh& mesh = object->meshes[m];
        if (mesh.vertexCount == 0)
            continue;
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

// The vertexes with the smallest and the largest x, y and z met so far.
struct Extremes {
    Vector3 smallest[3];
    Vector3 largest[3];
};

// Each search starts on its own axis at the box limit.
static Extremes noExtremes()
{
    Extremes extremes;
    for (int a = 0; a < 3; a++) {
        extremes.smallest[a] = pointOnAxis(a, boxLimit);
        extremes.largest[a] = pointOnAxis(a, -boxLimit);
    }
    return extremes;
}

// Vertexes [begin, end) of a mesh, after those already in extremes; the
// first of equal vertexes is kept.
static void findExtremes(const Mesh& mesh, int begin, int end, Extremes& extremes)
{
    for (int i = begin; i < end; i++) {
        const Vector3& p = mesh.vertexes[i].position;
        for (int a = 0; a < 3; a++) {
            if (onAxis(p, a) < onAxis(extremes.smallest[a], a))
                extremes.smallest[a] = p;
            if (onAxis(p, a) > onAxis(extremes.largest[a], a))
                extremes.largest[a] = p;
        }
    }
}

// Takes in the extremes of the vertexes that follow, with findExtremes's
// comparisons, so the result is that of one search over all of them.
static void joinExtremes(const Extremes& next, Extremes& extremes)
{
    for (int a = 0; a < 3; a++) {
        if (onAxis(next.smallest[a], a) < onAxis(extremes.smallest[a], a))
            extremes.smallest[a] = next.smallest[a];
        if (onAxis(next.largest[a], a) > onAxis(extremes.largest[a], a))
            extremes.largest[a] = next.largest[a];
    }
}

// The vertex with the largest x, y or z whose axis has the widest span to the
// vertex with the smallest value on it (x before y before z on a tie). A
// search that met no vertex beyond its starting value keeps a point on its
// own axis at that value.
static Vector3 farExtremePoint(const Extremes& extremes)
{
    int best = 0;
    float bestSpan = squaredDistance(extremes.largest[0], extremes.smallest[0]);
    for (int a = 1; a < 3; a++) {
        float span = squaredDistance(extremes.largest[a], extremes.smallest[a]);
        if (span > bestSpan) {
            best = a;
            bestSpan = span;
        }
    }
    return extremes.largest[best];
}

// Starts at the box centre through the far extreme point and grows the
// sphere just enough to take in every vertex outside it. The growth depends
// on the vertex order, so a mesh's sphere is grown on one thread.
static void growSphere(Mesh& mesh, const Vector3& farPoint)
{
    BoundingSphere sphere;
    sphereFromBox(sphere, mesh.bounds);
    Vector3 c = sphere.center;
    float r = sqrtf(squaredDistance(c, farPoint));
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

static void meshSphere(Mesh& mesh)
{
    Extremes extremes = noExtremes();
    findExtremes(mesh, 0, mesh.vertexCount, extremes);
    growSphere(mesh, farExtremePoint(extremes));
}

void computeBoundingSpheres(Object3D* object)
{
    LoadWorkers workers;
    computeBoundingSpheres(object, workers);
}

// Runs of meshes are done whole in the first call, and the extreme points of
// a large mesh searched by range; the second grows each large mesh's sphere.
void computeBoundingSpheres(Object3D* object, LoadWorkers& workers)
{
    sphereFromBox(object->sphere, object->bounds);
    MeshParts parts(object, vertexWork, vertexesPerPart, workers.threadsAvailable());
    Extremes rangeExtremes[MeshParts::mostParts];
    forEachPart(
        workers, parts, object, &Mesh::vertexCount,
        [&](int p, const Mesh& mesh, int begin, int end) {
            rangeExtremes[p] = noExtremes();
            findExtremes(mesh, begin, end, rangeExtremes[p]);
        },
        [](Mesh& mesh) {
            if (mesh.vertexCount != 0)
                meshSphere(mesh);
        });
    // The far point of each large mesh, kept in the slot of its first range.
    int largeMeshes[MeshParts::mostParts];
    int largeCount = 0;
    forEachRangeInOrder(parts, object, [&](Mesh&, int p, bool first) {
        if (first)
            largeMeshes[largeCount++] = p;
        else
            joinExtremes(rangeExtremes[p], rangeExtremes[p - parts[p].range]);
    });
    workers.forEachTask(size_t(largeCount), [&](size_t i) {
        int p = largeMeshes[i];
        growSphere(object->meshes[parts[p].mesh], farExtremePoint(rangeExtremes[p]));
    });
}

// Whether faces [begin, end) of Mesh::faces hold one that is not a triangle.
static bool hasNonTriangle(const Mesh& mesh, int begin, int end)
{
    for (int i = begin; i < end; i++)
        if (mesh.faces[i].cornerCount != 3)
            return true;
    return false;
}

static size_t faceWork(const Mesh& mesh)
{
    return size_t(mesh.faceCount > 0 ? mesh.faceCount : 0);
}

// Faces of an object below twice this stay on one thread.
static const size_t facesPerPart = 32768;

void computeObjectStats(Object3D* object)
{
    LoadWorkers workers;
    computeObjectStats(object, workers);
}

// The object's flags are only ever raised here; a new object starts with them clear.
void computeObjectStats(Object3D* object, LoadWorkers& workers)
{
    MeshParts parts(object, faceWork, facesPerPart, workers.threadsAvailable());
    bool rangeHasNonTriangle[MeshParts::mostParts];
    forEachPart(
        workers, parts, object, &Mesh::faceCount,
        [&](int p, const Mesh& mesh, int begin, int end) { rangeHasNonTriangle[p] = hasNonTriangle(mesh, begin, end); },
        [](Mesh& mesh) { mesh.notOnlyTriangles = hasNonTriangle(mesh, 0, mesh.faceCount); });
    forEachRangeInOrder(parts, object, [&](Mesh& mesh, int p, bool first) {
        if (first)
            mesh.notOnlyTriangles = 0;
        mesh.notOnlyTriangles |= rangeHasNonTriangle[p];
    });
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
        object->unknownPolygons |= mesh.unknownPolygons;
        object->notOnlyTriangles |= mesh.notOnlyTriangles;
        object->unknownTextureMaps |= mesh.unknownTextureMaps;
    }
}
