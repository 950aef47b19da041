/*
 * Packs every triangle corner of an object into one client-side float array and draws it with a
 * single glDrawArrays, either lit (normal and position per corner) or bump-mapped. forEachCorner
 * visits meshes, faces and corners in one fixed order, and each builder appends its per-corner
 * floats through it. The bump array keeps a light-vector slot per corner, which drawBumpArray
 * refills on every call from vertex pointers recorded at build time, so the object's vertexes must
 * stay in place while the array is used.
 */
#include "bench/vertex_array_reference.h"

#include <cstdio>
#include <cstdlib>

#include "render/draw_lit.h"
#include "render/gl_extensions.h"
#include "tests/render/polygon_reference.h"

namespace {

// A face with corners A, B, C is sent as B, C, A, a rotation that keeps its winding.
constexpr int cornerOrder[3] = {1, 2, 0};
// Floats per bump corner: u, v, then three light-vector and three position components;
// drawBumpArray also uses it as the stride in floats.
constexpr int bumpStride = 8;

// Calls visit(mesh, face, corner) for every corner the array holds, in its order.
template <typename Visit>
void forEachCorner(const Object3D* object, Visit visit)
{
    for (int m = 0; m < object->meshCount; m++) {
        const Mesh& mesh = object->meshes[m];
        // Checked before any face of the mesh is visited; exit ends the program instead of
        // returning a partial array.
        if (mesh.notOnlyTriangles || mesh.transparentFaceCount != 0) {
            fprintf(stderr, "the vertex-array reference takes opaque triangle meshes only\n");
            exit(1);
        }
        for (int f = 0; f < mesh.faceCount; f++)
            for (int c : cornerOrder)
                visit(mesh, mesh.faces[f], mesh.faces[f].corners[c]);
    }
}

void append(std::vector<GLfloat>& data, const Vector3& v)
{
    data.insert(data.end(), {v.x, v.y, v.z});
}

template <typename NormalOf>
LitArray buildLitArray(const Object3D* object, NormalOf normalOf)
{
    LitArray array;
    // Only the first face's material is kept; it stays null for an object without faces, and
    // drawLitArray then applies none.
    forEachCorner(object, [&](const Mesh& mesh, const Face& face, const FaceCorner& corner) {
        const Vertex& vertex = mesh.vertexes[corner.vertex];
        append(array.normalsAndPositions, normalOf(face, vertex));
        append(array.normalsAndPositions, vertex.position);
        if (!array.material)
            array.material = face.material;
    });
    return array;
}

}

LitArray buildFlatArray(const Object3D* object)
{
    return buildLitArray(object, [](const Face& face, const Vertex&) { return face.normal; });
}

LitArray buildShadedArray(const Object3D* object)
{
    return buildLitArray(object, [](const Face&, const Vertex& vertex) { return vertex.normal; });
}

void drawLitArray(const LitArray& array)
{
    if (array.material)
        applyMaterial(*array.material);
    glInterleavedArrays(GL_N3F_V3F, 0, array.normalsAndPositions.data());
    // Six floats per corner, normal then position: two triangles give 36 floats and so 6 vertexes.
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(array.normalsAndPositions.size() / 6));
    // glInterleavedArrays enabled both arrays; turning them off keeps later drawing from reading
    // this vector.
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

BumpArray buildBumpArray(const Object3D* object)
{
    BumpArray array;
    forEachCorner(object, [&](const Mesh& mesh, const Face&, const FaceCorner& corner) {
        const Vertex& vertex = mesh.vertexes[corner.vertex];
        // Corners of a mesh without a UV map are skipped, so the bump array can hold fewer corners
        // than the object has.
        if (mesh.uvMapCount == 0)
            return;
        // The three zeros hold the light vector until drawBumpArray writes it.
        array.corners.insert(array.corners.end(), {corner.u, corner.v, 0, 0, 0});
        append(array.corners, vertex.position);
        array.cornerVertexes.push_back(&vertex);
    });
    return array;
}

void drawBumpArray(Object3D* object, BumpArray& array, GLuint normalMapTexture, GLuint cubeMapTexture)
{
    computeBumpLightVectors(object);
    // Starts at offset 2 of the first corner and moves one corner per recorded vertex, in the
    // order the corners were built.
    GLfloat* lightVector = array.corners.data() + 2;
    for (const Vertex* vertex : array.cornerVertexes) {
        lightVector[0] = vertex->lightVector.x;
        lightVector[1] = vertex->lightVector.y;
        lightVector[2] = vertex->lightVector.z;
        lightVector += bumpStride;
    }

    const GLsizei stride = bumpStride * sizeof(GLfloat);
    beginBumpUnits(normalMapTexture, cubeMapTexture);
    glTexCoordPointer(3, GL_FLOAT, stride, array.corners.data() + 2);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glext::glClientActiveTextureARB(GL_TEXTURE0_ARB);
    glTexCoordPointer(2, GL_FLOAT, stride, array.corners.data());
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, array.corners.data() + 5);
    glEnableClientState(GL_VERTEX_ARRAY);

    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(array.cornerVertexes.size()));

    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glext::glClientActiveTextureARB(GL_TEXTURE1_ARB);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    endBumpUnits();
}
