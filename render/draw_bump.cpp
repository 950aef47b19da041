#include "render/draw_bump.h"

#include <cstring>

#include "model/vector3.h"
#include "render/gl_extensions.h"
#include "render/send_faces.h"
#include "render/vector_ops.h"

namespace {

constexpr float lightDistance = 500;

// The light in each vertex's tangent frame, from the light position in object
// coordinates. The normal is used as stored (a mean, not rescaled).
void computeLightVectors(Object3D* object, const Vector3& light)
{
    for (int m = 0; m < object->meshCount; m++) {
        Mesh& mesh = object->meshes[m];
        for (int k = 0; k < mesh.vertexCount; k++) {
            Vertex& vertex = mesh.vertexes[k];
            Vector3 d = {light.x - vertex.position.x, light.y - vertex.position.y, light.z - vertex.position.z};
            const double length = vecLength(d);
            if (length != 0)
                vecDivide(d, length);
            vertex.lightVector = {dot(d, vertex.tangent), dot(d, vertex.binormal), dot(d, vertex.normal)};
        }
    }
}

void sendBumpCorner(const Mesh& mesh, const FaceCorner& corner)
{
    const Vertex& vertex = cornerVertex(mesh, corner);
    glext::glMultiTexCoord2fvARB(GL_TEXTURE0_ARB, &corner.u);
    glext::glMultiTexCoord3fvARB(GL_TEXTURE1_ARB, &vertex.lightVector.x);
    glVertex3fv(&vertex.position.x);
}

void drawTexturedFaces(const Object3D* object)
{
    for (int m = 0; m < object->meshCount; m++) {
        const Mesh& mesh = object->meshes[m];
        if (mesh.uvMapCount == 0)
            continue;
        if (mesh.notOnlyTriangles)
            drawPolygonBatches(mesh, sendBumpCorner);
        else
            drawTriangleBatch(mesh, sendBumpCorner);
    }
}

}

void invertRigidMatrix(float m[16])
{
    float n[16];
    n[0] = m[0];
    n[1] = m[4];
    n[2] = m[8];
    n[4] = m[1];
    n[5] = m[5];
    n[6] = m[9];
    n[8] = m[2];
    n[9] = m[6];
    n[10] = m[10];
    n[3] = n[7] = n[11] = 0;
    n[15] = 1;
    n[12] = -(m[12] * m[0] + m[13] * m[1] + m[14] * m[2]);
    n[13] = -(m[12] * m[4] + m[13] * m[5] + m[14] * m[6]);
    n[14] = -(m[12] * m[8] + m[13] * m[9] + m[14] * m[10]);
    memcpy(m, n, sizeof n);
}

void drawBump(Object3D* object, GLuint normalMapTexture, GLuint cubeMapTexture)
{
    // The light sits on the view's z axis, towards the viewer, expressed in
    // object coordinates; it ignores the camera distance and the centring.
    float inverse[16];
    glMatrixMode(GL_MODELVIEW);
    glGetFloatv(GL_MODELVIEW_MATRIX, inverse);
    invertRigidMatrix(inverse);
    Vector3 light = {lightDistance * inverse[8], lightDistance * inverse[9], lightDistance * inverse[10]};
    computeLightVectors(object, light);

    // Unit 0: the normal map times the current colour.
    enableTextureUnit(GL_TEXTURE0_ARB);
    glBindTexture(GL_TEXTURE_2D, normalMapTexture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

    // Unit 1: that, dotted with the light vector normalised by the cube map.
    // The whole combiner is set, alpha and operands too: the box blur leaves
    // its own on this unit, and the alpha is the colour's times the normal
    // map's whatever ran before.
    glext::glActiveTextureARB(GL_TEXTURE1_ARB);
    glext::glClientActiveTextureARB(GL_TEXTURE1_ARB);
    glEnable(GL_TEXTURE_CUBE_MAP_ARB);
    glBindTexture(GL_TEXTURE_CUBE_MAP_ARB, cubeMapTexture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB_ARB, GL_PREVIOUS_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB_ARB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB_ARB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB_ARB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, GL_DOT3_RGB_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA_ARB, GL_PREVIOUS_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA_ARB, GL_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_ARB, GL_REPLACE);

    drawTexturedFaces(object);

    glext::glActiveTextureARB(GL_TEXTURE1_ARB);
    glext::glClientActiveTextureARB(GL_TEXTURE1_ARB);
    glDisable(GL_TEXTURE_CUBE_MAP_ARB);
    disableTextureUnit(GL_TEXTURE0_ARB);
}
