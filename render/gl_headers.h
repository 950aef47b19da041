#pragma once

// The GL and GLU declarations with the extension enums (GL_TEXTURE0_ARB and the
// like). Extension entry points are never linked directly: they come from the
// probe through the pointers in render/gl_extensions.h.
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
