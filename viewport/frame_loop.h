#pragma once

#include "render/gl_headers.h"
#include "viewport/layer.h"

struct Object3D;

// The walk over the layer stack that makes one frame, written once for the
// viewport and for the GL-only tests and benchmarks: GL and the Layer record,
// no widget.

// Turns a colour byte (0..255) into GL's 0..1.
constexpr float byteToUnit = 1 / 255.0f;

constexpr int blendFactorCount = 10;

// The GL blend factors indexed by a layer's srcBlend and dstBlend (0..9).
extern const GLenum blendFactorTable[blendFactorCount];

// The three 512 x 512 work textures of the filters and the cube map of the
// Bump mode (0 when the driver lacks the extensions).
struct WorkTextures {
    GLuint screen;
    GLuint save;
    GLuint luminance;
    GLuint cubeMap;
};

// The perspective projection, then the camera: the modelview translated by
// distance along z and turned about X, Y and Z (degrees), in that order.
// Leaves the modelview selected.
void setCamera(float fov, float aspect, float zNear, float zFar, float distance, const float rotation[3]);

// Mirrors an LWO2 object in x, with the front face that the mirror's turned
// winding needs; any other object keeps its own. Expects the modelview.
void mirrorObject(const Object3D* object);

// Turns culling off and blending on, runs every enabled layer of the array
// bottom to top and turns blending off. Expects the camera's matrices;
// scalingFactor is the length unit of the normal lines.
void drawLayers(Object3D* object, const Layer* layers, int count, const WorkTextures& textures,
                float scalingFactor);

// One layer under its blend function and colour: the object in its render
// mode, or its filter over the frame. A disabled layer does nothing.
void drawLayer(Object3D* object, const Layer& layer, const WorkTextures& textures, float scalingFactor);
