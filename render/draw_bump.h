#pragma once

#include "model/object3d.h"
#include "render/gl_headers.h"

// Per-pixel diffuse lighting of the object's textured meshes: the light
// vector of every vertex, in its tangent frame, is normalised per pixel by
// the cube map on unit 1 and dotted with the normal map on unit 0 (already
// multiplied by the current colour). Rewrites Vertex::lightVector of every
// vertex of every mesh. Needs extensionsAvailable; expects lighting and 2D
// texturing off and unit 0 active. Leaves unit 0 active and client-active
// with 2D texturing off, and unit 1's cube-map texturing off.
// A mesh of triangles goes out as one triangle batch.
void drawBump(Object3D* object, GLuint normalMapTexture, GLuint cubeMapTexture);

// Inverts a column-major matrix in place, given that its upper-left 3 x 3
// part is orthonormal (a rotation, possibly with a mirror) and its bottom row
// is (0, 0, 0, 1); elements 3, 7, 11 and 15 are not read.
void invertRigidMatrix(float m[16]);
