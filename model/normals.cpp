#include "model/normals.h"

#include <cmath>

#include "model/vector3.h"

// Unit normal of corners 0, 1, 2, or zero when they span no area.
static Vector3 faceNormal(const Face& face, const Vertex* vertexes)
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

// The body of computeTangentFrame, inlined into the loop over a mesh.
static inline void tangentFrame(const Vector3& p0, const Vector3& p1, const Vector3& p2, const float u[3],
                                const float v[3], Vector3& tangent, Vector3& binormal)
{
    float du1 = u[1] - u[0];
    float dv1 = v[1] - v[0];
    float du2 = u[2] - u[0];
    float dv2 = v[2] - v[0];
    float det = du1 * dv2 - du2 * dv1;
    if (!(fabsf(det) > 0.00001f))
        return;
    float e1[3] = {p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
    float e2[3] = {p2.x - p0.x, p2.y - p0.y, p2.z - p0.z};
    float t[3], b[3];
    for (int a = 0; a < 3; a++) {
        t[a] = (e1[a] * dv2 - e2[a] * dv1) / det;
        b[a] = (e2[a] * du1 - e1[a] * du2) / det;
    }
    tangent = {t[0], t[1], t[2]};
    binormal = {b[0], b[1], b[2]};
}

void computeTangentFrame(const Vector3& p0, const Vector3& p1, const Vector3& p2,
                         const float u[3], const float v[3],
                         Vector3& tangent, Vector3& binormal)
{
    tangentFrame(p0, p1, p2, u, v, tangent, binormal);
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
        if (!textured || face.cornerCount != 3)
            continue;
        const FaceCorner* corners = face.corners;
        const float u[3] = {corners[0].u, corners[1].u, corners[2].u};
        const float v[3] = {corners[0].v, corners[1].v, corners[2].v};
        tangentFrame(vertexes[corners[0].vertex].position, vertexes[corners[1].vertex].position,
                     vertexes[corners[2].vertex].position, u, v, tangent, binormal);
        for (int c = 0; c < 3; c++) {
            vertexes[corners[c].vertex].tangent = tangent;
            vertexes[corners[c].vertex].binormal = binormal;
        }
    }
}

// One pass over a mesh's vertexes: each used vertex's normal becomes the
// mean of its faces' normals and its weight the reciprocal of its corner
// count; in a textured mesh the frames become unit vectors.
static void averageVertexes(Mesh& mesh, bool textured)
{
    for (int i = 0; i < mesh.vertexCount; i++) {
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

// The two steps (normals of every mesh, then frames of the textured meshes)
// run here as one loop over the meshes with one pass over the faces
// and one over the vertexes each. The result is the same: the vertex fields
// are zero on entry, a mesh's frames depend on nothing the normals write,
// and the frame in hand still meets the textured meshes in order.
void computeNormals(Object3D* object)
{
    LoadWorkers workers;
    computeNormals(object, workers);
}

void computeNormals(Object3D* object, LoadWorkers&)
{
    Vector3 tangent = {0, 0, 0};
    Vector3 binormal = {0, 0, 0};
    for (int m = 0; m < object->meshCount; m++) {
        Mesh& mesh = object->meshes[m];
        bool textured = mesh.uvMapCount != 0;
        sumFaceNormalsAndFrames(mesh, textured, tangent, binormal);
        averageVertexes(mesh, textured);
    }
}
