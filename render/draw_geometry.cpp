/*
 * Sends unlit model geometry in immediate mode: box sides, a GLU sphere, vertex points and the
 * opaque faces of each mesh. Faces go through the shared send_faces helpers with a position-only
 * corner sender. A mesh whose opaque faces are all triangles goes out as one triangle batch, any
 * other mesh as polygon batches. Nothing here sets colour, mode or size, and each routine closes
 * every batch it opens.
 */
#include "render/draw_geometry.h"

#include <initializer_list>

#include "render/gl_headers.h"
#include "render/send_faces.h"

void drawBox(const BoundingBox& box)
{
    const float x0 = box.min.x, y0 = box.min.y, z0 = box.min.z;
    const float x1 = box.max.x, y1 = box.max.y, z1 = box.max.z;
    glBegin(GL_QUADS);
    // No quads are sent for the two x sides: each of their edges already belongs to a z or y quad,
    // so line mode still shows the whole frame, while fill mode leaves the box open at x = min and
    // x = max.
    for (float z : {z0, z1}) {
        glVertex3f(x0, y0, z);
        glVertex3f(x1, y0, z);
        glVertex3f(x1, y1, z);
        glVertex3f(x0, y1, z);
    }
    for (float y : {y0, y1}) {
        glVertex3f(x0, y, z0);
        glVertex3f(x1, y, z0);
        glVertex3f(x1, y, z1);
        glVertex3f(x0, y, z1);
    }
    glEnd();
}

void drawSphere(const BoundingSphere& sphere)
{
    // Made and released per call so that repeated frames keep no quadrics.
    GLUquadric* quadric = gluNewQuadric();
    // The push and pop keep the translation and the turn out of the caller's modelview matrix.
    glPushMatrix();
    glTranslatef(sphere.center.x, sphere.center.y, sphere.center.z);
    glRotatef(90, 1, 0, 0);
    gluSphere(quadric, sphere.radius, 20, 20);
    glPopMatrix();
    gluDeleteQuadric(quadric);
}

void drawVertexes(const Object3D* object)
{
    glBegin(GL_POINTS);
    for (int m = 0; m < object->meshCount; m++) {
        const Mesh& mesh = object->meshes[m];
        // Reads x, y and z as three consecutive floats starting at position.x.
        for (int v = 0; v < mesh.vertexCount; v++)
            glVertex3fv(&mesh.vertexes[v].position.x);
    }
    glEnd();
}

void drawTriangles(const Mesh& mesh)
{
    drawTriangleBatch(mesh, sendPosition);
}

void drawPolygons(const Mesh& mesh)
{
    drawPolygonBatches(mesh, sendPosition);
}

void drawFaces(const Object3D* object)
{
    for (int m = 0; m < object->meshCount; m++) {
        const Mesh& mesh = object->meshes[m];
        // A mesh that holds other than triangles cannot share a GL_TRIANGLES batch, where every
        // three corners would be taken as one triangle.
        if (mesh.notOnlyTriangles)
            drawPolygons(mesh);
        else
            drawTriangles(mesh);
    }
}
