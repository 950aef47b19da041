#pragma once

#include "model/object3d.h"
#include "render/gl_headers.h"

// A corner names a vertex of its face's own mesh.
inline const Vertex& cornerVertex(const Mesh& mesh, const FaceCorner& corner)
{
    return mesh.vertexes[corner.vertex];
}

inline void sendPosition(const Mesh& mesh, const FaceCorner& corner)
{
    glVertex3fv(&cornerVertex(mesh, corner).position.x);
}

// Vertex normals go out as stored: they are means, not unit vectors.
inline void sendNormalAndPosition(const Mesh& mesh, const FaceCorner& corner)
{
    const Vertex& vertex = cornerVertex(mesh, corner);
    glNormal3fv(&vertex.normal.x);
    glVertex3fv(&vertex.position.x);
}

// A triangle of a triangle batch, in the one corner order every mode uses.
// Layers find equal depths over each other only when the same triangle goes
// out the same way: the driver's clipping and triangle set-up depend on the
// first corner. This order makes a batch draw what one polygon per face drew,
// pixel for pixel: the driver splits a polygon with its first corner last,
// and the last corner of a triangle provokes flat shading as the first corner
// of a polygon does.
template <typename SendCorner>
void sendTriangle(const Mesh& mesh, const Face& face, SendCorner sendCorner)
{
    sendCorner(mesh, face.corners[1]);
    sendCorner(mesh, face.corners[2]);
    sendCorner(mesh, face.corners[0]);
}

// The opaque faces of a mesh whose opaque faces are all triangles, in one batch.
template <typename SendCorner>
void drawTriangleBatch(const Mesh& mesh, SendCorner sendCorner)
{
    glBegin(GL_TRIANGLES);
    for (int f = 0; f < mesh.faceCount; f++)
        sendTriangle(mesh, mesh.faces[f], sendCorner);
    glEnd();
}

// Every corner of a face, in order: the body of its polygon batch.
template <typename SendCorner>
void sendPolygonCorners(const Mesh& mesh, const Face& face, SendCorner sendCorner)
{
    for (int c = 0; c < face.cornerCount; c++)
        sendCorner(mesh, face.corners[c]);
}

// Each opaque face as its own polygon; a face without corners is an empty batch.
template <typename SendCorner>
void drawPolygonBatches(const Mesh& mesh, SendCorner sendCorner)
{
    for (int f = 0; f < mesh.faceCount; f++) {
        glBegin(GL_POLYGON);
        sendPolygonCorners(mesh, mesh.faces[f], sendCorner);
        glEnd();
    }
}
