#pragma once

#include "model/object3d.h"

// Lit faces. The caller turns on lighting with light 0 in the layer's colour
// and sets the shade model: flat for drawFlat, smooth for drawShaded.

// Ambient, diffuse and specular for both sides, each with alpha
// 1 - transparency, and the shininess as stored.
void applyMaterial(const Material& material);

// The opaque faces with their face normals, then, when the object has any,
// the transparent faces blended with GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA
// (left set afterwards). A material goes to the GL only when it changes.
// Triangles go out in triangle batches that draw what one polygon per face
// would, pixel for pixel.
void drawFlat(const Object3D* object);

// As drawFlat, with each corner's vertex normal in place of the face normal.
void drawShaded(const Object3D* object);
