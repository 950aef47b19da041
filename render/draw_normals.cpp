/*
 * Draws debug lines for normals and vertex frames, each call in a single GL_LINES batch. Every
 * line runs from a point to that point plus length times a stored vector. Face lines start at the
 * face centroid, the mean of its corner positions found through cornerVertex, and vertex lines
 * start at the vertex position. Only the opaque face list mesh.faces is read, so transparent faces
 * get no line.
 */
#include "render/draw_normals.h"

#include "render/gl_headers.h"
#include "render/send_faces.h"

namespace {

// Two vertices make one segment of the open GL_LINES batch. The vector is scaled, not normalised:
// a stored normal of length 2 with length 0.5 gives a line of length 1.
void sendLine(const Vector3& from, const Vector3& direction, float length)
{
    glVertex3fv(&from.x);
    glVertex3f(from.x + length * direction.x, from.y + length * direction.y, from.z + length * direction.z);
}

Vector3 centroid(const Mesh& mesh, const Face& face)
{
    Vector3 sum{0, 0, 0};
    for (int c = 0; c < face.cornerCount; c++) {
        const Vector3& position = cornerVertex(mesh, face.corners[c]).position;
        sum.x += position.x;
        sum.y += position.y;
        sum.z += position.z;
    }
    // Example: corners (0, 0, 0), (3, 0, 0) and (0, 3, 0) sum to (3, 3, 0) and give (1, 1, 0).
    const float count = face.cornerCount;
    return {sum.x / count, sum.y / count, sum.z / count};
}

}

void drawFaceNormals(const Object3D* object, float length)
{
    glBegin(GL_LINES);
    for (int m = 0; m < object->meshCount; m++) {
        const Mesh& mesh = object->meshes[m];
        for (int f = 0; f < mesh.faceCount; f++) {
            const Face& face = mesh.faces[f];
            // Faces of fewer than three corners get no line, which also keeps centroid from
            // dividing by a corner count of zero.
            if (face.cornerCount >= 3)
                sendLine(centroid(mesh, face), face.normal, length);
        }
    }
    glEnd();
}

void drawVertexNormals(const Object3D* object, float length)
{
    glBegin(GL_LINES);
    for (int m = 0; m < object->meshCount; m++) {
        const Mesh& mesh = object->meshes[m];
        for (int v = 0; v < mesh.vertexCount; v++)
            sendLine(mesh.vertexes[v].position, mesh.vertexes[v].normal, length);
    }
    glEnd();
}

void drawAllVertexNormals(const Object3D* object, float length)
{
    glBegin(GL_LINES);
    for (int m = 0; m < object->meshCount; m++) {
        const Mesh& mesh = object->meshes[m];
        for (int v = 0; v < mesh.vertexCount; v++) {
            const Vertex& vertex = mesh.vertexes[v];
            // glColor is allowed between glBegin and glEnd, so each segment takes the colour set
            // just before its two vertices.
            glColor4f(1, 0, 0, 0);
            sendLine(vertex.position, vertex.tangent, length);
            glColor4f(0, 1, 0, 0);
            sendLine(vertex.position, vertex.binormal, length);
            glColor4f(0, 0, 1, 0);
            sendLine(vertex.position, vertex.normal, length);
        }
    }
    glEnd();
}
