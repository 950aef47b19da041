#pragma once

#include "render/gl_headers.h"

// The frame and every work texture are this many pixels on a side, so a copy
// of the frame fills a work texture exactly.
constexpr GLsizei screenSize = 512;

// Saves both matrices and makes the unit square cover the viewport; the
// modelview matrix stays selected.
void beginScreenPass();

// Restores both matrices and selects the modelview matrix.
void endScreenPass();

// One untextured quad a little larger than the viewport.
void drawScreenQuad();

// One quad over the unit square with texture coordinates equal to its corners.
void drawTexturedScreenQuad();

// The unit square's corners in the order every full-screen quad takes them.
extern const GLfloat screenSquareCorners[4][2];

// The unit square's four corners, each after its texture coordinate shifted by
// (du, dv); to be called inside a GL_QUADS batch.
void emitScreenSquare(float du, float dv);

// Copies the whole frame into the 2D texture bound on the active unit.
void grabScreen();

// Turns 2D texturing on with the texture bound under the given environment.
void useScreenTexture(GLuint texture, GLint envMode);
