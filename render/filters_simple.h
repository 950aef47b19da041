#pragma once

#include "render/gl_headers.h"

// Screen filters that run inside a screen pass under the layer's blend
// function and colour, with culling and the depth test off.

// The frame in grey, taken from its red channel through the luminance work
// texture; the layer's colour gives only the alpha.
void efxBlackWhite(GLuint luminanceTexture);

// Every channel becomes colour x (1 - old) under a blend function of its own.
void efxInverse();

// The current colour over the frame.
void efxColor();

// The frame copied once and drawn back count times, modulated by the colour.
void efxAccumulate(GLuint texture, int count);
