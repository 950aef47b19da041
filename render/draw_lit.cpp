#include "render/draw_lit.h"

#include "render/gl_headers.h"
#include "render/send_faces.h"

namespace {

void setMaterialColor(GLenum name, const Vector3& color, float alpha)
{
    const GLfloat rgba[4] = {color.x, color.y, color.z, alpha};
    glMaterialfv(GL_FRONT_AND_BACK, name, rgba);
}

enum class Normals { face, vertex };

// The mesh's flag covers its opaque faces only; transparent faces are looked at.
bool allTriangles(const Face* faces, int count)
{
    for (int f = 0; f < count; f++)
        if (faces[f].cornerCount != 3)
            return false;
    return true;
}

void applyFaceMaterial(const Material& material, bool transparent)
{
    if (transparent)
        glColor4f(0, 0, 0, material.transparency);
    applyMaterial(material);
}

template <typename SendCorner>
void sendLitCorners(const Mesh& mesh, const Face& face, bool inTriangleBatch, SendCorner sendCorner)
{
    if (inTriangleBatch)
        sendTriangle(mesh, face, sendCorner);
    else
        sendPolygonCorners(mesh, face, sendCorner);
}

// lastMaterial spans meshes and both passes of one call, so a run of faces
// with one material sets it once; faces without a material keep whatever the
// GL holds. Triangles go out in one batch per run of a material, which the
// driver draws far faster than a polygon per face; a material set inside a
// batch would become a per-vertex attribute, lit at a fraction of the speed.
void drawLitFaces(const Mesh& mesh, const Face* faces, int count, Normals normals, bool transparent,
                  const Material*& lastMaterial)
{
    const bool triangles = transparent ? allTriangles(faces, count) : !mesh.notOnlyTriangles;
    bool batchOpen = false;
    for (int f = 0; f < count; f++) {
        const Face& face = faces[f];
        const bool materialChanges = face.material && face.material != lastMaterial;
        if (batchOpen && (materialChanges || !triangles)) {
            glEnd();
            batchOpen = false;
        }
        if (materialChanges) {
            applyFaceMaterial(*face.material, transparent);
            lastMaterial = face.material;
        }
        if (!batchOpen) {
            glBegin(triangles ? GL_TRIANGLES : GL_POLYGON);
            batchOpen = true;
        }
        if (normals == Normals::face) {
            glNormal3fv(&face.normal.x);
            sendLitCorners(mesh, face, triangles, sendPosition);
        } else {
            sendLitCorners(mesh, face, triangles, sendNormalAndPosition);
        }
    }
    if (batchOpen)
        glEnd();
}

void drawLit(const Object3D* object, Normals normals)
{
    const Material* lastMaterial = nullptr;
    for (int m = 0; m < object->meshCount; m++) {
        const Mesh& mesh = object->meshes[m];
        drawLitFaces(mesh, mesh.faces, mesh.faceCount, normals, false, lastMaterial);
    }
    if (object->transparentMeshCount == 0)
        return;

    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (int m = 0; m < object->meshCount; m++) {
        const Mesh& mesh = object->meshes[m];
        drawLitFaces(mesh, mesh.transparentFaces, mesh.transparentFaceCount, normals, true, lastMaterial);
    }
}

}

void applyMaterial(const Material& material)
{
    // With lighting on, a face's alpha is its diffuse alpha: the blend weighs
    // a transparent face by how much of it is not transparent.
    const float alpha = 1 - material.transparency;
    setMaterialColor(GL_AMBIENT, material.ambient, alpha);
    setMaterialColor(GL_DIFFUSE, material.diffuse, alpha);
    setMaterialColor(GL_SPECULAR, material.specular, alpha);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, material.shininess);
}

void drawFlat(const Object3D* object)
{
    drawLit(object, Normals::face);
}

void drawShaded(const Object3D* object)
{
    drawLit(object, Normals::vertex);
}
