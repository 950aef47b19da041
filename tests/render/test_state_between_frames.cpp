#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "model/load_object.h"
#include "render/gl_extensions.h"
#include "render/normalization_cube_map.h"
#include "tests/gl/headless_gl.h"
#include "tests/render/filter_fixture.h"
#include "tests/render/filter_layer.h"
#include "tests/render/lit_scene.h"
#include "tests/render/viewport_framing.h"
#include "tests/support/object_builder.h"
#include "viewport/camera_defaults.h"
#include "viewport/document/layer_values.h"
#include "viewport/frame_loop.h"

// A frame depends on its layer stack alone: every kind of stack draws in a
// fresh context what it draws right after a frame of any other kind, so no
// layer leaves GL state behind that changes a later frame. Each case runs in
// a context of its own, also when the whole binary runs in one process.

namespace {

constexpr int cullOutOfRange = 3;

enum BlendFactor {
    Zero, One, DstColor, OneMinusDstColor, SrcAlpha, OneMinusSrcAlpha, DstAlpha, OneMinusDstAlpha, SrcColor,
    OneMinusSrcColor
};

using Stack = std::vector<Layer>;

Layer renderLayer(int renderMode, int alpha = 255)
{
    Layer layer;
    resetLayerRecord(layer, "Render");
    layer.renderMode = renderMode;
    layer.red = 230;
    layer.green = 170;
    layer.blue = 100;
    layer.alpha = alpha;
    layer.width = 3;
    return layer;
}

Layer blended(Layer layer, int srcBlend, int dstBlend)
{
    layer.srcBlend = srcBlend;
    layer.dstBlend = dstBlend;
    return layer;
}

Layer culled(Layer layer, int cull)
{
    layer.cull = cull;
    return layer;
}

Layer dark(Layer layer)
{
    layer.red = layer.green = layer.blue = 30;
    return layer;
}

Layer smoothed(Layer layer)
{
    layer.smooth = true;
    return layer;
}

// A filter over a Shaded layer, so that it has a picture to work on.
Stack overShaded(const FilterValues& filter)
{
    return {renderLayer(RenderShaded), filterLayerOf(filter)};
}

struct StackKind {
    const char* name;
    Stack stack;
};

// Every render mode, culling (an out-of-range value keeps what it finds),
// smoothing and a blend that reads the frame's alpha, and every filter with
// values that make it work; Bump below full alpha under a blend that reads
// source alpha, which the box blur's combiner on unit 1 once changed. Layers
// that take a texture get the case's own. A fill under lines, and an added
// fill that shows back faces, tell whether the polygon offset held.
const StackKind stackKinds[] = {
    {"Vertexes", {renderLayer(RenderVertexes)}},
    {"Wireframe", {renderLayer(RenderWireframe)}},
    {"BoundingBoxes", {renderLayer(RenderBoundingBoxes)}},
    {"BoundingSpheres", {renderLayer(RenderBoundingSpheres)}},
    {"Color", {renderLayer(RenderColor)}},
    {"Flat", {renderLayer(RenderFlat)}},
    {"Shaded", {renderLayer(RenderShaded)}},
    {"FaceNormals", {renderLayer(RenderFaceNormals)}},
    {"VertexNormals", {renderLayer(RenderVertexNormals)}},
    {"AllVertexNormals", {renderLayer(RenderAllVertexNormals)}},
    {"Texture", {renderLayer(RenderTexture)}},
    {"Environment", {renderLayer(RenderEnvironment)}},
    {"BumpAtAlpha200", {blended(renderLayer(RenderBump, 200), SrcAlpha, OneMinusSrcAlpha)}},
    {"TextureThenBumpAtAlpha200",
     {renderLayer(RenderTexture), blended(renderLayer(RenderBump, 200), SrcAlpha, OneMinusSrcAlpha)}},
    {"ShadedCullingBack", {culled(renderLayer(RenderShaded), CullBack)}},
    {"ShadedCullingFront", {culled(renderLayer(RenderShaded), CullFront)}},
    {"ShadedCullingOutOfRange", {culled(renderLayer(RenderShaded), cullOutOfRange)}},
    {"ColorAddedCullingOutOfRange", {culled(blended(renderLayer(RenderColor), One, One), cullOutOfRange)}},
    {"WireframeOverColor", {dark(renderLayer(RenderColor)), renderLayer(RenderWireframe)}},
    {"VertexesSmooth", {smoothed(blended(renderLayer(RenderVertexes, 200), SrcAlpha, OneMinusSrcAlpha))}},
    {"WireframeSmooth", {smoothed(blended(renderLayer(RenderWireframe, 200), SrcAlpha, OneMinusSrcAlpha))}},
    {"FlatSmooth", {smoothed(renderLayer(RenderFlat))}},
    {"ShadedSmooth", {smoothed(blended(renderLayer(RenderShaded, 200), SrcAlpha, OneMinusSrcAlpha))}},
    {"TextureThenColorByDestinationAlpha",
     {renderLayer(RenderTexture), blended(renderLayer(RenderColor, 120), DstAlpha, OneMinusSrcAlpha)}},
    {"BlackAndWhite", overShaded({FilterBlackAndWhite, One, Zero, 255, 255, 255, 255, 0, 0, 0, false})},
    {"Invert", overShaded({FilterInvert, One, Zero, 255, 255, 255, 255, 0, 0, 0, false})},
    {"ColorFilter", overShaded({FilterColor, SrcAlpha, OneMinusSrcAlpha, 60, 120, 200, 128, 0, 0, 0, false})},
    {"Accumulate", overShaded({FilterAccumulate, SrcAlpha, One, 255, 255, 255, 80, 0, 3, 0, false})},
    {"HighPass", overShaded({FilterHighPass, One, Zero, 128, 100, 160, 255, 0, 3, 0, false})},
    {"BoxBlur", overShaded({FilterBoxBlur, One, Zero, 255, 255, 255, 255, 8, 0, 0, false})},
    {"Glow", overShaded({FilterGlow, One, Zero, 100, 100, 100, 255, 8, 2, 0, false})},
    {"RadialBlurRecursive",
     overShaded({FilterRadialBlur, SrcAlpha, OneMinusSrcAlpha, 255, 255, 255, 100, 40, 0, 8, true})},
    {"RadialGlow", overShaded({FilterRadialGlow, SrcAlpha, One, 128, 128, 128, 150, 40, 2, 8, false})},
};

void PrintTo(const StackKind& kind, std::ostream* out)
{
    *out << kind.name;
}

// An open sheet, bent so that light falls on it at many angles, whose first
// third of faces has no material, the next a material far from the GL's
// initial one and the last a transparent one: lit layers must light the first
// third by the GL's initial material in every frame.
Object3D* sheetWithMaterialsLater(GLuint texture)
{
    const int quads = 12;
    MeshSpec mesh;
    mesh.textured = true;
    for (int j = 0; j <= quads; j++)
        for (int i = 0; i <= quads; i++) {
            const float x = i * 10.0f - 60, y = j * 10.0f - 60;
            mesh.positions.push_back({x, y, 40 * std::sin(x / 15) * std::cos(y / 40)});
        }
    auto uv = [&](int i, int j) { return std::array<float, 2>{float(i) / quads, float(j) / quads}; };
    for (int j = 0; j < quads; j++)
        for (int i = 0; i < quads; i++) {
            const int material = j < quads / 3 ? -1 : j < 2 * quads / 3 ? 0 : 1;
            const int a = j * (quads + 1) + i, b = a + 1, c = a + quads + 1, d = c + 1;
            mesh.faces.push_back({{a, b, d}, {uv(i, j), uv(i + 1, j), uv(i + 1, j + 1)}, material});
            mesh.faces.push_back({{a, d, c}, {uv(i, j), uv(i + 1, j + 1), uv(i, j + 1)}, material});
        }
    MaterialSpec painted{"painted", {0.3f, 0.05f, 0.1f}, {0.1f, 0.9f, 0.3f}, {0.9f, 0.8f, 0.1f}, 40};
    painted.texture = texture;
    MaterialSpec glass{"glass", {0.05f, 0.1f, 0.3f}, {0.2f, 0.3f, 0.9f}, {1, 1, 1}, 80, 0.5f};
    glass.texture = texture;
    Object3D* object = buildObject({mesh}, {painted, glass});
    processAfterLoading(object);
    return object;
}

// Every material wears the texture, as the viewport gives each its image.
Object3D* loadWithTextures(const char* file, GLuint texture)
{
    Object3D* object = loadObjectFile(file);
    if (object)
        for (Material* material = object->materials; material; material = material->next)
            material->texture = texture;
    return object;
}

struct SampleObject {
    const char* name;
    Object3D* (*make)(GLuint texture);
};

const SampleObject sampleObjects[] = {
    {"Torus3ds", [](GLuint texture) { return loadWithTextures(VELTRANE_EXAMPLES "/torus.3ds", texture); }},
    {"VaseLwo2", [](GLuint texture) { return loadWithTextures(VELTRANE_EXAMPLES "/vase.lwo", texture); }},
    {"SheetWithMaterialsLater", sheetWithMaterialsLater},
};

void PrintTo(const SampleObject& object, std::ostream* out)
{
    *out << object.name;
}

using Case = std::tuple<SampleObject, StackKind>;

std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

class StateBetweenFrames : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(extensionsAvailable) << "Bump needs the driver's extensions";
        texture = checkerTexture();
        textures = {gl.screenTexture(), gl.saveTexture(), gl.luminanceTexture(), createNormalizationCubeMap()};
        object = std::get<0>(GetParam()).make(texture);
        ASSERT_NE(object, nullptr);
        // The state the viewport starts its frames from, over a background
        // that a layer's alpha shows against.
        gl.resetFrame(0.2f, 0.3f, 0.45f);
    }

    void TearDown() override { destroyObject(object); }

    // One frame as the viewport paints it: cleared, the camera, the layers;
    // nothing else is reset between frames.
    Frame frameOf(Stack stack)
    {
        for (Layer& layer : stack)
            layer.textureId = texture;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_TEXTURE_2D);
        frameLikeViewport(object, 1);
        const float normalLength = object->sphere.radius * scalingFactorPerRadius;
        drawLayers(object, stack.data(), static_cast<int>(stack.size()), textures, normalLength);
        return gl.readFrame();
    }

    FreshHeadlessGL gl;
    GLuint texture = 0;
    WorkTextures textures{};
    Object3D* object = nullptr;
};

TEST_P(StateBetweenFrames, AStackDrawsAfterAnyOtherAsInAFreshContext)
{
    const StackKind& kind = std::get<1>(GetParam());
    const Frame fresh = frameOf(kind.stack);
    for (const StackKind& other : stackKinds) {
        if (other.name == kind.name)
            continue;
        frameOf(other.stack);
        EXPECT_TRUE(framesNear(frameOf(kind.stack), fresh, 0)) << "after a frame of " << other.name;
    }

    // The frames compared show what every layer of the stack draws.
    const Frame background = frameOf({});
    EXPECT_FALSE(framesNear(fresh, background, 0)) << "the stack draws nothing";
    if (kind.stack.size() > 1) {
        const Stack below(kind.stack.begin(), kind.stack.end() - 1);
        EXPECT_FALSE(framesNear(fresh, frameOf(below), 0)) << "the top layer changes nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(Stacks, StateBetweenFrames,
                         ::testing::Combine(::testing::ValuesIn(sampleObjects), ::testing::ValuesIn(stackKinds)),
                         caseName);

}
