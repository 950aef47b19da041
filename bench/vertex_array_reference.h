#pragma once

#include <vector>

#include "model/object3d.h"
#include "render/gl_headers.h"

// What Flat, Shaded and Bump draw, pixel for pixel, submitted the fastest way
// fixed-function GL allows: every corner in one interleaved client-side array
// and one glDrawArrays per frame. For objects whose opaque faces are all
// triangles with one material and that have no transparent faces. Corners
// are stored 1, 2, 0, the order the triangle batches send.

struct LitArray {
    std::vector<GLfloat> normalsAndPositions;   // GL_N3F_V3F
    const Material* material = nullptr;
};

// With the face normal at every corner (Flat) or each vertex's own (Shaded).
LitArray buildFlatArray(const Object3D* object);
LitArray buildShadedArray(const Object3D* object);

// Applies the material and draws; the caller sets the lighting as for the mode.
void drawLitArray(const LitArray& array);

struct BumpArray {
    std::vector<GLfloat> corners;               // u, v, light vector, position
    std::vector<const Vertex*> cornerVertexes;  // where each corner's light vector comes from
};

BumpArray buildBumpArray(const Object3D* object);

// Computes the light vectors, copies them to the corners and draws, with the
// texture units set as drawBump sets them.
void drawBumpArray(Object3D* object, BumpArray& array, GLuint normalMapTexture, GLuint cubeMapTexture);
