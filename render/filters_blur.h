#pragma once

#include "render/gl_headers.h"

// Four corners of the full-screen quad with the colour (0, 0, 0, alpha),
// sampling the texture shifted by (du, dv); inside a GL_QUADS batch.
void drawShiftedQuad(float du, float dv, float alpha);

// Four corners of the full-screen quad, unit 0 sampling shifted by (du, dv)
// and unit 1 by (-du, -dv); inside a GL_QUADS batch.
void drawShiftedQuadPair(float du, float dv);

// Box blurs over the given work texture, with steps of 1, 2, 4 ... texels up
// to the radius; each step blurs horizontally, then vertically. They expect
// the blend function GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA.
// One texture unit: about a third each of the two neighbours and the pixel.
void boxBlurSingle(GLuint texture, float radius);
// Two texture units: 0.25, 0.5 and 0.25 of the neighbours and the pixel.
void boxBlurMulti(GLuint texture, float radius);

// The Box blur filter: sets its blend function and picks the two-unit blur
// when the extensions are there.
void efxBoxBlur(GLuint texture, float radius);
