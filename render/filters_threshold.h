#pragma once

#include "render/gl_headers.h"

// Subtract (r, g, b) from every pixel, clamping at 0; both leave the blend
// equation at addition.
// Three passes with plain blend functions: invert, add, invert.
void subtractColorByInversion(float r, float g, float b);
// One pass with the reverse-subtract blend equation.
void subtractColorByBlending(float r, float g, float b);

// Keeps what exceeds the threshold (r, g, b), multiplied by 1 + accum.
void efxHighPassFilter(GLuint texture, float r, float g, float b, int accum);

// The bright parts (high pass) blurred by the radius and added to the frame.
void efxGlow(GLuint texture, GLuint saveTexture, float r, float g, float b, int accum, float radius);

// Copies the unfiltered frame into the save texture.
void saveScreen(GLuint saveTexture);

// Adds the saved frame back onto the frame; leaves GL_ONE, GL_ONE and white.
void addSavedScreen(GLuint saveTexture);
