#include "model/normals.h"

#include <cmath>

#include "model/mesh_parts.h"
#include "model/vector3.h"

// Unit normal of corners 0, 1, 2, or zero when they span no area. Kept
// inline in the loops over faces.
__attribute__((always_inline)) static inline Vector3 faceNormal(const Face& face, const Vertex* vertexes)
{
    const Vector3& p0 = vertexes[face.corners[0].vertex].position;
    const Vector3& p1 = vertexes[face.corners[1].vertex].position;
    const Vector3& p2 = vertexes[face.corners[2].vertex].position;
    Vector3 n = cross(subtract(p0, p1), subtract(p2, p1));
    float size = lengthOf(n);
    if (size == 0)
        return {0, 0, 0};
    return scaled(n, -1.0f / size);
}

// The differences of a triangle's texture coordinates and their
// determinant; the one place both are computed, so that every test of a
// triangle's texture area agrees with the frame taken from it.
struct TextureSpan {
    float du1, dv1, du2, dv2, det;
};

static inline TextureSpan textureSpan(const float u[3], const float v[3])
{
    TextureSpan span;
    span.du1 = u[1] - u[0];
    span.dv1 = v[1] - v[0];
    span.du2 = u[2] - u[0];
    span.dv2 = v[2] - v[0];
    span.det = span.du1 * span.dv2 - span.du2 * span.dv1;
    return span;
}

static inline bool spansArea(const TextureSpan& span)
{
    return fabsf(span.det) > 0.00001f;
}

// The body of computeTangentFrame, inlined into the loops over faces; true
// when it found a frame.
static inline bool tangentFrame(const Vector3& p0, const Vector3& p1, const Vector3& p2, const float u[3],
                                const float v[3], Vector3& tangent, Vector3& binormal)
{
    TextureSpan span = textureSpan(u, v);
    if (!spansArea(span))
        return false;
    float e1[3] = {p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
    float e2[3] = {p2.x - p0.x, p2.y - p0.y, p2.z - p0.z};
    float t[3], b[3];
    for (int a = 0; a < 3; a++) {
        t[a] = (e1[a] * span.dv2 - e2[a] * span.dv1) / span.det;
        b[a] = (e2[a] * span.du1 - e1[a] * span.du2) / span.det;
    }
    tangent = {t[0], t[1], t[2]};
    binormal = {b[0], b[1], b[2]};
    return true;
}

void computeTangentFrame(const Vector3& p0, const Vector3& p1, const Vector3& p2,
                         const float u[3], const float v[3],
                         Vector3& tangent, Vector3& binormal)
{
    tangentFrame(p0, p1, p2, u, v, tangent, binormal);
}

static inline void cornerCoordinates(const Face& face, float u[3], float v[3])
{
    for (int c = 0; c < 3; c++) {
        u[c] = face.corners[c].u;
        v[c] = face.corners[c].v;
    }
}

// Whether a triangle's texture coordinates span an area, which makes its
// frame the frame in hand.
static bool hasFrame(const Face& face)
{
    float u[3], v[3];
    cornerCoordinates(face, u, v);
    return spansArea(textureSpan(u, v));
}

// The frame in hand after the triangle, given the one before it; true when
// the triangle has a frame of its own. Kept inline in the loops over faces.
__attribute__((always_inline)) static inline bool triangleFrame(const Face& face, const Vertex* vertexes,
                                                                Vector3& tangent, Vector3& binormal)
{
    float u[3], v[3];
    cornerCoordinates(face, u, v);
    const FaceCorner* corners = face.corners;
    return tangentFrame(vertexes[corners[0].vertex].position, vertexes[corners[1].vertex].position,
                        vertexes[corners[2].vertex].position, u, v, tangent, binormal);
}

static bool isTriangle(const Face& face)
{
    return face.cornerCount == 3;
}

// One pass over a mesh's faces: face normals summed into their vertexes and,
// in a textured mesh, the tangent frame of each triangle stored at its three
// vertexes (the last triangle that uses a vertex decides). The frame in hand
// lives across meshes: a triangle whose texture coordinates span no area
// takes the last frame that was found.
static void sumFaceNormalsAndFrames(Mesh& mesh, bool textured, Vector3& tangent, Vector3& binormal)
{
    Vertex* vertexes = mesh.vertexes;
    for (int f = 0; f < mesh.faceCount; f++) {
        Face& face = mesh.faces[f];
        if (face.cornerCount < 3)
            continue;
        face.normal = faceNormal(face, vertexes);
        for (int c = 0; c < face.cornerCount; c++) {
            Vertex& vertex = vertexes[face.corners[c].vertex];
            vertex.normal = add(vertex.normal, face.normal);
            vertex.faceWeight += 1;
        }
        if (!textured || !isTriangle(face))
            continue;
        triangleFrame(face, vertexes, tangent, binormal);
        for (int c = 0; c < 3; c++) {
            vertexes[face.corners[c].vertex].tangent = tangent;
            vertexes[face.corners[c].vertex].binormal = binormal;
        }
    }
}

// One pass over vertexes [begin, end) of a mesh: each used vertex's normal
// becomes the mean of its faces' normals and its weight the reciprocal of
// its corner count; in a textured mesh the frames become unit vectors.
static void averageVertexes(Mesh& mesh, bool textured, int begin, int end)
{
    for (int i = begin; i < end; i++) {
        Vertex& vertex = mesh.vertexes[i];
        if (vertex.faceWeight != 0) {
            float weight = 1 / vertex.faceWeight;
            vertex.faceWeight = weight;
            vertex.normal = scaled(vertex.normal, weight);
        }
        if (textured) {
            makeUnit(vertex.tangent);
            makeUnit(vertex.binormal);
        }
    }
}

static bool isTextured(const Mesh& mesh)
{
    return mesh.uvMapCount != 0;
}

// Meshes [first, end) whole, one after the other, starting with the given
// frame in hand. The two steps (normals of every mesh, then frames of the
// textured meshes) run here as one loop over the meshes with one pass over
// the faces and one over the vertexes each. The result is the same: the
// vertex fields are zero on entry, a mesh's frames depend on nothing the
// normals write, and the frame in hand still meets the textured meshes in
// order.
static void computeMeshNormals(Object3D* object, int first, int end, Vector3 tangent, Vector3 binormal)
{
    for (int m = first; m < end; m++) {
        Mesh& mesh = object->meshes[m];
        bool textured = isTextured(mesh);
        sumFaceNormalsAndFrames(mesh, textured, tangent, binormal);
        averageVertexes(mesh, textured, 0, mesh.vertexCount);
    }
}

void computeNormals(Object3D* object)
{
    LoadWorkers workers;
    computeNormals(object, workers);
}

// Large objects are cut into parts (model/mesh_parts.h), done side by side
// in two calls on the load's threads.
//
// First call: a run of meshes finds its last triangle with a frame; a range
// of a large mesh computes the normals of its range of faces, finds its
// last triangle with a frame and notes, for every range of the mesh's
// vertexes, the first and the last of its faces that use one.
//
// Between the calls the frame in hand where each part starts is known: that
// of the last triangle with a frame before it.
//
// Second call: a run of meshes is done whole, as on one thread. A range of a
// large mesh owns its range of vertexes: it walks the faces that use them
// in face order and adds to, and stores frames at, only the corners whose
// vertex it owns; every vertex so sees its faces in the order one thread
// would. It then averages its own vertexes. No two parts write one field.
namespace {

constexpr int mostRanges = MeshParts::mostRanges;

// What a part finds in the first call and takes into the second.
struct NormalsPart {
    // The last textured triangle among the part's faces whose texture
    // coordinates span an area; mesh -1 for none.
    int frameMesh;
    int frameFace;
    // A range only: per range of the mesh's vertexes, the first and last of
    // this range's faces that use one (-1 for none), and, combined over the
    // mesh, the faces that use this range's own vertexes.
    int firstFace[mostRanges];
    int lastFace[mostRanges];
    int windowFirst;
    int windowLast;
    // The frame in hand where the part starts; for a range, where its mesh
    // starts.
    Vector3 tangent;
    Vector3 binormal;
};

size_t normalsWork(const Mesh& mesh)
{
    return size_t(mesh.faceCount > 0 ? mesh.faceCount : 0) + size_t(mesh.vertexCount > 0 ? mesh.vertexCount : 0);
}

// Faces and vertexes of an object below twice this stay on one thread, as
// 10 K faces do.
constexpr size_t normalsWorkPerPart = 12000;

// The last textured triangle with a frame among faces [begin, end), or -1.
int lastFrameFace(const Mesh& mesh, int begin, int end)
{
    for (int f = end - 1; f >= begin; f--)
        if (isTriangle(mesh.faces[f]) && hasFrame(mesh.faces[f]))
            return f;
    return -1;
}

void findRunFrame(const Object3D* object, const MeshPart& part, NormalsPart& found)
{
    for (int m = part.meshEnd - 1; m >= part.mesh; m--) {
        const Mesh& mesh = object->meshes[m];
        int face = isTextured(mesh) ? lastFrameFace(mesh, 0, mesh.faceCount) : -1;
        if (face >= 0) {
            found.frameMesh = m;
            found.frameFace = face;
            return;
        }
    }
}

// Face normals of one range of a large mesh's faces, the vertex ranges its
// faces use, and its last triangle with a frame.
void prepareRange(Mesh& mesh, const MeshPart& part, NormalsPart& found)
{
    RangeFinder vertexRange(mesh.vertexCount, part.ranges);
    int begin, end;
    rangeOf(mesh.faceCount, part.range, part.ranges, begin, end);
    for (int r = 0; r < mostRanges; r++)
        found.firstFace[r] = found.lastFace[r] = -1;
    const Vertex* vertexes = mesh.vertexes;
    for (int f = begin; f < end; f++) {
        Face& face = mesh.faces[f];
        if (face.cornerCount < 3)
            continue;
        face.normal = faceNormal(face, vertexes);
        for (int c = 0; c < face.cornerCount; c++) {
            uint32_t r = vertexRange(face.corners[c].vertex);
            if (found.firstFace[r] < 0)
                found.firstFace[r] = f;
            found.lastFace[r] = f;
        }
    }
    int face = isTextured(mesh) ? lastFrameFace(mesh, begin, end) : -1;
    if (face >= 0) {
        found.frameMesh = part.mesh;
        found.frameFace = face;
    }
}

// The frame in hand before face `before` of a large mesh whose ranges are
// the parts from `first` on: that of the last triangle with a frame before
// it in the mesh, else the one the mesh starts with.
void frameBefore(const Mesh& mesh, const MeshPart* parts, const NormalsPart* found, int first, int before,
                 Vector3& tangent, Vector3& binormal)
{
    tangent = found[first].tangent;
    binormal = found[first].binormal;
    if (before <= 0)
        return;
    int ranges = parts[first].ranges;
    int range = (before - 1) / itemsPerRange(mesh.faceCount, ranges);
    int begin, end;
    rangeOf(mesh.faceCount, range, ranges, begin, end);
    int face = lastFrameFace(mesh, begin, before);
    for (int r = range - 1; face < 0 && r >= 0; r--)
        face = found[first + r].frameFace;
    if (face >= 0)
        triangleFrame(mesh.faces[face], mesh.vertexes, tangent, binormal);
}

// The sums and frames of one range of a large mesh's vertexes, then their means.
void finishRange(Mesh& mesh, const MeshPart* parts, const NormalsPart* found, int index)
{
    const MeshPart& part = parts[index];
    const NormalsPart& own = found[index];
    int firstPart = index - part.range;
    int begin, end;
    rangeOf(mesh.vertexCount, part.range, part.ranges, begin, end);
    uint32_t low = uint32_t(begin), span = uint32_t(end - begin);
    bool textured = isTextured(mesh);
    Vertex* vertexes = mesh.vertexes;

    // The frame in hand is that of handFace, the last triangle with a frame
    // met in the window (-2 for none yet: then the one before the window),
    // and is worked out only when an owned corner needs it.
    int handFace = -2;
    bool handReady = false;
    Vector3 tangent = {0, 0, 0}, binormal = {0, 0, 0};
    for (int f = own.windowFirst; f >= 0 && f <= own.windowLast; f++) {
        const Face& face = mesh.faces[f];
        if (face.cornerCount < 3)
            continue;
        const FaceCorner* corners = face.corners;
        Vector3 normal = face.normal;
        bool owned = false;
        for (int c = 0; c < face.cornerCount; c++) {
            uint32_t v = corners[c].vertex;
            if (v - low < span) {
                Vertex& vertex = vertexes[v];
                vertex.normal = add(vertex.normal, normal);
                vertex.faceWeight += 1;
                owned = true;
            }
        }
        if (!textured || !isTriangle(face))
            continue;
        if (!owned) {
            if (hasFrame(face)) {
                handFace = f;
                handReady = false;
            }
            continue;
        }
        if (triangleFrame(face, vertexes, tangent, binormal)) {
            handFace = f;
            handReady = true;
        } else if (!handReady) {
            if (handFace == -2)
                frameBefore(mesh, parts, found, firstPart, own.windowFirst, tangent, binormal);
            else
                triangleFrame(mesh.faces[handFace], vertexes, tangent, binormal);
            handReady = true;
        }
        for (int c = 0; c < 3; c++) {
            uint32_t v = corners[c].vertex;
            if (v - low < span) {
                vertexes[v].tangent = tangent;
                vertexes[v].binormal = binormal;
            }
        }
    }
    averageVertexes(mesh, textured, begin, end);
}

// Between the calls: the window of faces of each range and the frame in
// hand where each part starts, walking the parts in mesh order.
void joinParts(const Object3D* object, const MeshParts& parts, NormalsPart* found)
{
    Vector3 tangent = {0, 0, 0}, binormal = {0, 0, 0};
    for (int p = 0; p < parts.count(); p++) {
        const MeshPart& part = parts[p];
        NormalsPart& own = found[p];
        if (part.range == 0) {
            own.tangent = tangent;
            own.binormal = binormal;
        } else {
            own.tangent = found[p - 1].tangent;
            own.binormal = found[p - 1].binormal;
        }
        if (part.ranges > 1) {
            int first = p - part.range;
            own.windowFirst = own.windowLast = -1;
            for (int q = 0; q < part.ranges && own.windowFirst < 0; q++)
                own.windowFirst = found[first + q].firstFace[part.range];
            for (int q = part.ranges - 1; q >= 0 && own.windowLast < 0; q--)
                own.windowLast = found[first + q].lastFace[part.range];
        }
        if (own.frameMesh >= 0) {
            const Mesh& mesh = object->meshes[own.frameMesh];
            triangleFrame(mesh.faces[own.frameFace], mesh.vertexes, tangent, binormal);
        }
    }
}

}

void computeNormals(Object3D* object, LoadWorkers& workers)
{
    MeshParts parts(object, normalsWork, normalsWorkPerPart, workers.threadsAvailable());
    if (parts.count() <= 1) {
        computeMeshNormals(object, 0, object->meshCount, {0, 0, 0}, {0, 0, 0});
        return;
    }
    NormalsPart found[MeshParts::mostParts];
    workers.forEachTask(size_t(parts.count()), [&](size_t p) {
        const MeshPart& part = parts[int(p)];
        found[p].frameMesh = found[p].frameFace = -1;
        if (part.ranges > 1)
            prepareRange(object->meshes[part.mesh], part, found[p]);
        else
            findRunFrame(object, part, found[p]);
    });
    joinParts(object, parts, found);
    workers.forEachTask(size_t(parts.count()), [&](size_t p) {
        const MeshPart& part = parts[int(p)];
        if (part.ranges > 1)
            finishRange(object->meshes[part.mesh], &parts[0], found, int(p));
        else
            computeMeshNormals(object, part.mesh, part.meshEnd, found[p].tangent, found[p].binormal);
    });
}
