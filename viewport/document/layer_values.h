#pragma once

#include <iterator>

// The value lists of a layer's blend factors and render modes, with the
// names the engine export gives them, and the range of the filter counts.
// The frame and the export index by these values, so every record in use
// must hold values inside them.

constexpr const char* blendFactorNames[] = {
    "ZERO", "ONE", "DST_COLOR", "ONE_MINUS_DST_COLOR", "SRC_ALPHA",
    "ONE_MINUS_SRC_ALPHA", "DST_ALPHA", "ONE_MINUS_DST_ALPHA", "SRC_COLOR", "ONE_MINUS_SRC_COLOR",
};

constexpr const char* renderModeNames[] = {
    "vertexes", "wireframe", "bounding_box", "bounding_sphere", "color", "flat", "shaded",
    "face_normals", "vertex_normals", "normals", "texture", "environment", "bump",
};

constexpr bool isBlendFactor(int value)
{
    return value >= 0 && value < static_cast<int>(std::size(blendFactorNames));
}

constexpr bool isRenderMode(int value)
{
    return value >= 0 && value < static_cast<int>(std::size(renderModeNames));
}

enum EffectMode { EffectRender = 0, EffectFilter = 1 };

enum RenderMode {
    RenderVertexes, RenderWireframe, RenderBoundingBoxes, RenderBoundingSpheres, RenderColor,
    RenderFlat, RenderShaded, RenderFaceNormals, RenderVertexNormals, RenderAllVertexNormals,
    RenderTexture, RenderEnvironment, RenderBump
};

enum FilterMode {
    FilterBlackAndWhite, FilterInvert, FilterColor, FilterAccumulate, FilterHighPass,
    FilterBoxBlur, FilterGlow, FilterRadialBlur, FilterRadialGlow
};

enum CullMode { CullNone = 0, CullBack = 1, CullFront = 2 };

// The panel's slider range of Layer::accum and Layer::accum2.
constexpr int maxAccum = 50;
