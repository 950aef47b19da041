#pragma once

#include "model/object3d.h"
#include "render/gl_headers.h"

// One layer drawn the way the viewport's frame draws it: the render modes
// with the GL state each needs set and reset around its routine, and the
// filters inside a screen pass with culling and depth test off. The tests and
// the frame benchmark drive the drawing routines through here.

constexpr int renderModeCount = 13;
constexpr int filterModeCount = 9;

struct LayerLook {
    float red = 191 / 255.0f;
    float green = 191 / 255.0f;
    float blue = 191 / 255.0f;
    float alpha = 1;
    GLenum srcBlend = GL_ONE;
    GLenum dstBlend = GL_ZERO;
    float width = 1;
    GLuint texture = 0;     // the layer's image: environment map, normal map
    int accum = 1;
    int accum2 = 8;
    float radius = 8;
    int recursive = 0;
};

struct WorkTextures {
    GLuint screen;
    GLuint save;
    GLuint luminance;
    GLuint cubeMap;
};

// The viewport's perspective (45 degrees, near 0.1, far 4000) and a camera
// at the given distance on the z axis, looking at the origin.
void setViewerCamera(float distance);

// Sets the layer's blend function and colour, then draws the object in the
// render mode; scalingFactor is the length of the normal lines.
void drawRenderLayer(Object3D* object, int renderMode, const LayerLook& look, const WorkTextures& textures,
                     float scalingFactor);

// Sets the layer's blend function and colour, then runs the filter over the frame.
void drawFilterLayer(int filterMode, const LayerLook& look, const WorkTextures& textures);
