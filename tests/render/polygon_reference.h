#pragma once

#include "model/object3d.h"
#include "render/gl_headers.h"

// Flat, Shaded and Bump as they were drawn with one GL_POLYGON per face,
// call for call: the frames the triangle batches must reproduce exactly.

void drawFlatPolygons(const Object3D* object);
void drawShadedPolygons(const Object3D* object);
void drawBumpPolygons(Object3D* object, GLuint normalMapTexture, GLuint cubeMapTexture);

// The parts of drawBumpPolygons: the light vectors for the current
// modelview, and the two texture units set up and put away again.
void computeBumpLightVectors(Object3D* object);
void beginBumpUnits(GLuint normalMapTexture, GLuint cubeMapTexture);
void endBumpUnits();
