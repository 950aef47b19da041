#pragma once

#include "model/object3d.h"

// Normal lines of length `length` times the stored vector (vertex normals are
// not unit vectors). The caller sets the line width.

// From the centroid of every opaque face of three or more corners.
void drawFaceNormals(const Object3D* object, float length);

// From every vertex, in the current colour.
void drawVertexNormals(const Object3D* object, float length);

// From every vertex its tangent in red, binormal in green and normal in blue,
// all with alpha 0; the current colour is left blue.
void drawAllVertexNormals(const Object3D* object, float length);
