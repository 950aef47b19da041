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

static void sumFaceNormals(Mesh& mesh)
{
    for (int f = 0; f < mesh.faceCount; f++) {
        Face& face = mesh.faces[f];
        if (face.cornerCount < 3)
            continue;
        face.normal = faceNormal(face, mesh.vertexes);
        for (int c = 0; c < face.cornerCount; c++) {
            Vertex& vertex = mesh.vertexes[face.corners[c].vertex];
            vertex.normal = add(vertex.normal, face.normal);
            vertex.faceWeight += 1;
        }
    }
}

static void averageVertexNormals(Mesh& mesh)
{
    for (int i = 0; i < mesh.vertexCount; i++) {
        Vertex& vertex = mesh.vertexes[i];
        if (vertex.faceWeight == 0)
            continue;
        float weight = 1 / vertex.faceWeight;
        vertex.faceWeight = weight;
        vertex.normal = scaled(vertex.normal, weight);
        vertex.tangent = {0, 0, 0};
        vertex.binormal = {0, 0, 0};
    }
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

// The frame in hand lives across meshes: a triangle whose texture
// coordinates span no area takes the last frame that was found.
static void assignTangentFrames(Mesh& mesh, Vector3& tangent, Vector3& binormal)
{
    for (int f = 0; f < mesh.faceCount; f++) {
        const Face& face = mesh.faces[f];
        if (face.cornerCount != 3)
            continue;
        float u[3], v[3];
        for (int c = 0; c < 3; c++) {
            u[c] = face.corners[c].u;
            v[c] = face.corners[c].v;
        }
        tangentFrame(mesh.vertexes[face.corners[0].vertex].position, mesh.vertexes[face.corners[1].vertex].position,
                     mesh.vertexes[face.corners[2].vertex].position, u, v, tangent, binormal);
        for (int c = 0; c < 3; c++) {
            Vertex& vertex = mesh.vertexes[face.corners[c].vertex];
            vertex.tangent = tangent;
            vertex.binormal = binormal;
        }
    }
}

void computeTangentFrame(const Vector3& p0, const Vector3& p1, const Vector3& p2,
                         const float u[3], const float v[3],
                         Vector3& tangent, Vector3& binormal)
{
    tangentFrame(p0, p1, p2, u, v, tangent, binormal);
}

void computeNormals(Object3D* object)
{
    for (int m = 0; m < object->meshCount; m++) {
        sumFaceNormals(object->meshes[m]);
        averageVertexNormals(object->meshes[m]);
    }
    Vector3 tangent = {0, 0, 0};
    Vector3 binormal = {0, 0, 0};
    for (int m = 0; m < object->meshCount; m++) {
        Mesh& mesh = object->meshes[m];
        if (mesh.uvMapCount == 0)
            continue;
        assignTangentFrames(mesh, tangent, binormal);
        for (int i = 0; i < mesh.vertexCount; i++) {
            makeUnit(mesh.vertexes[i].tangent);
            makeUnit(mesh.vertexes[i].binormal);
        }
    }
}
