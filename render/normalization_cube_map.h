#pragma once

#include "render/gl_headers.h"

// A cube map that turns any direction used as its texture coordinate into
// that direction normalised, encoded as a colour (-1 -> 0, +1 -> 255). Needs
// a current context with cube maps; the new texture is left bound to
// GL_TEXTURE_CUBE_MAP_ARB of the active unit.
GLuint createNormalizationCubeMap();

// Uploads the six 32 x 32 faces into the cube map bound to
// GL_TEXTURE_CUBE_MAP_ARB.
void fillNormalizationCubeMap();
