/*
 * Draws the reference frames for Flat, Shaded and Bump with one immediate-mode GL_POLYGON per
 * face. Flat and Shaded share drawLitObject: the opaque faces of every mesh first, then, if the
 * object has transparent meshes, their transparent faces with alpha blending; they differ only in
 * sending the face normal or each vertex's normal. Bump computes tangent-space light vectors for
 * the current modelview, sets up two texture units, draws the faces of meshes with a UV map, and
 * puts the units away.
 */
#include "tests/render/polygon_reference.h"

#include "render/draw_bump.h"
#include "render/draw_lit.h"
#include "render/gl_extensions.h"
#include "render/vector_ops.h"

namespace {

enum class Normals { face, vertex };

void drawLitPolygons(const Mesh& mesh, const Face* faces, int count, Normals normals, bool transparent,
                     const Material*& lastMaterial)
{
    for (int f = 0; f < count; f++) {
        const Face& face = faces[f];
        const Material* material = face.material;
        // A material is applied only when it differs from the last one; lastMaterial carries
        // across meshes and into the transparent pass, and a face without material keeps whatever
        // was applied before.
        if (material && material != lastMaterial) {
            if (transparent)
                glColor4f(0, 0, 0, material->transparency);
            applyMaterial(*material);
            lastMaterial = material;
        }
        glBegin(GL_POLYGON);
        // Flat sends one normal per polygon, Shaded one per corner.
        if (normals == Normals::face)
            glNormal3fv(&face.normal.x);
        for (int c = 0; c < face.cornerCount; c++) {
            const Vertex& vertex = mesh.vertexes[face.corners[c].vertex];
            if (normals == Normals::vertex)
                glNormal3fv(&vertex.normal.x);
            glVertex3fv(&vertex.position.x);
        }
        glEnd();
    }
}

void drawLitObject(const Object3D* object, Normals normals)
{
    const Material* lastMaterial = nullptr;
    for (int m = 0; m < object->meshCount; m++) {
        const Mesh& mesh = object->meshes[m];
        drawLitPolygons(mesh, mesh.faces, mesh.faceCount, normals, false, lastMaterial);
    }
    if (object->transparentMeshCount == 0)
        return;
    // Only the blend function is set here; whether blending is enabled comes from the caller's
    // state.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (int m = 0; m < object->meshCount; m++) {
        const Mesh& mesh = object->meshes[m];
        drawLitPolygons(mesh, mesh.transparentFaces, mesh.transparentFaceCount, normals, true, lastMaterial);
    }
}

float dot(const Vector3& a, const Vector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

}

void drawFlatPolygons(const Object3D* object)
{
    drawLitObject(object, Normals::face);
}

void drawShadedPolygons(const Object3D* object)
{
    drawLitObject(object, Normals::vertex);
}

void computeBumpLightVectors(Object3D* object)
{
    float inverse[16];
    glMatrixMode(GL_MODELVIEW);
    glGetFloatv(GL_MODELVIEW_MATRIX, inverse);
    invertRigidMatrix(inverse);
    // Elements 8 to 10 are the third column of the inverse, the eye's z axis in object
    // coordinates; scaled by 500 without the translation, the light lies 500 units from the object
    // origin in that direction.
    const Vector3 light = {500 * inverse[8], 500 * inverse[9], 500 * inverse[10]};
    for (int m = 0; m < object->meshCount; m++) {
        Mesh& mesh = object->meshes[m];
        for (int k = 0; k < mesh.vertexCount; k++) {
            Vertex& vertex = mesh.vertexes[k];
            Vector3 d = {light.x - vertex.position.x, light.y - vertex.position.y, light.z - vertex.position.z};
            // A vertex exactly at the light keeps a zero vector instead of dividing by zero.
            if (vecLength(d) != 0)
                vecNormalize(d);
            // Projecting the direction on tangent, binormal and normal gives it in tangent space,
            // sent to unit 1 as a 3D texture coordinate.
            vertex.lightVector = {dot(d, vertex.tangent), dot(d, vertex.binormal), dot(d, vertex.normal)};
        }
    }
}

void beginBumpUnits(GLuint normalMapTexture, GLuint cubeMapTexture)
{
    enableTextureUnit(GL_TEXTURE0_ARB);
    glBindTexture(GL_TEXTURE_2D, normalMapTexture);
    // Unit 0 modulates the normal map by the current colour.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glext::glActiveTextureARB(GL_TEXTURE1_ARB);
    // Both the active and the client-active unit switch to unit 1, so the settings below apply to
    // it.
    glext::glClientActiveTextureARB(GL_TEXTURE1_ARB);
    glEnable(GL_TEXTURE_CUBE_MAP_ARB);
    glBindTexture(GL_TEXTURE_CUBE_MAP_ARB, cubeMapTexture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB_ARB, GL_PREVIOUS_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB_ARB, GL_TEXTURE);
    // DOT3 takes the dot product of the previous unit's result and the cube-map texel, each read
    // as a signed vector.
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, GL_DOT3_RGB_ARB);
}

void endBumpUnits()
{
    glext::glActiveTextureARB(GL_TEXTURE1_ARB);
    glext::glClientActiveTextureARB(GL_TEXTURE1_ARB);
    glDisable(GL_TEXTURE_CUBE_MAP_ARB);
    disableTextureUnit(GL_TEXTURE0_ARB);
}

void drawBumpPolygons(Object3D* object, GLuint normalMapTexture, GLuint cubeMapTexture)
{
    computeBumpLightVectors(object);
    beginBumpUnits(normalMapTexture, cubeMapTexture);
    for (int m = 0; m < object->meshCount; m++) {
        const Mesh& mesh = object->meshes[m];
        // Meshes without a UV map are left out of the bump pass entirely.
        if (mesh.uvMapCount == 0)
            continue;
        for (int f = 0; f < mesh.faceCount; f++) {
            const Face& face = mesh.faces[f];
            glBegin(GL_POLYGON);
            for (int c = 0; c < face.cornerCount; c++) {
                const FaceCorner& corner = face.corners[c];
                const Vertex& vertex = mesh.vertexes[corner.vertex];
                glext::glMultiTexCoord2fvARB(GL_TEXTURE0_ARB, &corner.u);
                glext::glMultiTexCoord3fvARB(GL_TEXTURE1_ARB, &vertex.lightVector.x);
                glVertex3fv(&vertex.position.x);
            }
            glEnd();
        }
    }
    endBumpUnits();
}
