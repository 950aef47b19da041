/*
 * Draws opaque faces with material textures, or with vertex normals for sphere mapping.
 * drawTextured walks the meshes that have UV maps and asks textureStep, for each face, whether to
 * skip it, draw it with the bound texture, or bind first. One boundTexture tracker is passed by
 * reference through every mesh of a call, so consecutive faces sharing a texture bind it once,
 * even across meshes. Triangle meshes stream through one GL_TRIANGLES batch that is closed and
 * reopened around each bind, and other meshes send each face as its own polygon.
 */
#include "render/draw_textured.h"

#include "render/gl_headers.h"
#include "render/send_faces.h"

namespace {

// skip leaves the face undrawn, drawBound sends it with the current binding, and bindThenDraw
// binds its texture first.
enum class TextureStep { skip, drawBound, bindThenDraw };

// Only a face with a loaded image is textured: one without a material, or
// whose image failed to load, would otherwise wear whatever an earlier layer
// or filter left bound.
TextureStep textureStep(const Face& face, GLuint boundTexture)
{
    const Material* material = face.material;
    if (!material || material->texture == 0)
        return TextureStep::skip;
    // Example: with 5 bound, a face with texture 5 gives drawBound and a face with texture 7 gives
    // bindThenDraw, after which the tracker holds 7.
    return material->texture != boundTexture ? TextureStep::bindThenDraw : TextureStep::drawBound;
}

void bindFaceTexture(const Face& face, GLuint& boundTexture)
{
    glBindTexture(GL_TEXTURE_2D, face.material->texture);
    boundTexture = face.material->texture;
}

void sendTexturedCorner(const Mesh& mesh, const FaceCorner& corner)
{
    // Reads two floats starting at corner.u. The coordinate is set before the position, because
    // the vertex call takes the current texture coordinate.
    glTexCoord2fv(&corner.u);
    sendPosition(mesh, corner);
}

}

void drawTextured(const Object3D* object)
{
    GLuint boundTexture = noTextureBound;
    for (int m = 0; m < object->meshCount; m++) {
        const Mesh& mesh = object->meshes[m];
        // A mesh without UV maps is left out entirely, and earlier layers show through it.
        if (mesh.uvMapCount == 0)
            continue;
        if (mesh.notOnlyTriangles)
            drawTexturedPolygons(mesh, boundTexture);
        else
            drawTexturedTriangles(mesh, boundTexture);
    }
}

void drawTexturedTriangles(const Mesh& mesh, GLuint& boundTexture)
{
    // When no face is textured, this opens an empty batch that draws nothing.
    glBegin(GL_TRIANGLES);
    for (int f = 0; f < mesh.faceCount; f++) {
        const Face& face = mesh.faces[f];
        TextureStep step = textureStep(face, boundTexture);
        if (step == TextureStep::skip)
            continue;
        if (step == TextureStep::bindThenDraw) {
            // No binding inside a batch.
            glEnd();
            // The triangles sent before the split are closed with the old texture, so only the
            // faces after it take the new one.
            bindFaceTexture(face, boundTexture);
            glBegin(GL_TRIANGLES);
        }
        sendTriangle(mesh, face, sendTexturedCorner);
    }
    glEnd();
}

void drawTexturedPolygons(const Mesh& mesh, GLuint& boundTexture)
{
    for (int f = 0; f < mesh.faceCount; f++) {
        const Face& face = mesh.faces[f];
        TextureStep step = textureStep(face, boundTexture);
        if (step == TextureStep::skip)
            continue;
        if (step == TextureStep::bindThenDraw)
            bindFaceTexture(face, boundTexture);
        // A GL_POLYGON batch holds one polygon, so binding between faces needs no extra split.
        glBegin(GL_POLYGON);
        for (int c = 0; c < face.cornerCount; c++)
            sendTexturedCorner(mesh, face.corners[c]);
        glEnd();
    }
}

void drawEnvironment(const Object3D* object)
{
    // Unlike drawTextured, every mesh is drawn, with or without UV maps, and no material texture
    // is bound.
    for (int m = 0; m < object->meshCount; m++) {
        const Mesh& mesh = object->meshes[m];
        if (mesh.notOnlyTriangles)
            drawNormalPolygons(mesh);
        else
            drawNormalTriangles(mesh);
    }
}

void drawNormalTriangles(const Mesh& mesh)
{
    drawTriangleBatch(mesh, sendNormalAndPosition);
}

void drawNormalPolygons(const Mesh& mesh)
{
    drawPolygonBatches(mesh, sendNormalAndPosition);
}
