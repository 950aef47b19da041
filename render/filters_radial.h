#pragma once

#include "render/gl_headers.h"

// Copies of the frame enlarged about the centre (cx, cy): copy i of count by
// scale x i x i / count on every side, drawn white with the given alpha under
// the current blend function. Recursive copies each enlarge what the copies
// before them left; otherwise all enlarge the one frame copied first.
void efxRadialBlur(GLuint texture, int count, int recursive, float alpha, float scale, float cx, float cy);

// The bright parts (high pass) radially blurred under the given blend factors
// and added to the frame.
void efxRadialGlow(GLuint texture, GLuint saveTexture, float r, float g, float b, int accum, int count,
                   int recursive, float alpha, float scale, float cx, float cy, GLenum srcFactor,
                   GLenum dstFactor);
