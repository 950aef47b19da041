#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/load_object.h"
#include "render/gl_extensions.h"
#include "render/normalization_cube_map.h"
#include "tests/gl/headless_gl.h"
#include "tests/render/draw_fixture.h"
#include "tests/render/lit_scene.h"
#include "tests/render/viewport_camera.h"
#include "viewport/document/layer_values.h"
#include "viewport/frame_loop.h"

// A layer over another that draws the same faces must find the depths the
// first one left, whichever modes draw them, also where the frame's sides and
// near plane cut the object: a first layer drawn white, then a second that
// writes black wherever it passes the depth test, must leave no white.

namespace {

constexpr int blendZero = 0;
constexpr int blendOne = 1;

struct ModePair {
    const char* name;
    int below;
    int above;
};

const ModePair modePairs[] = {
    {"ShadedThenColor", RenderShaded, RenderColor},
    {"FlatThenColor", RenderFlat, RenderColor},
    {"BumpThenColor", RenderBump, RenderColor},
    {"ShadedThenTexture", RenderShaded, RenderTexture},
    {"BumpThenTexture", RenderBump, RenderTexture},
    {"ColorThenShaded", RenderColor, RenderShaded},
    {"TextureThenBump", RenderTexture, RenderBump},
    {"EnvironmentThenColor", RenderEnvironment, RenderColor},
};

// Fractions of the framing distance: the whole object, then closer until
// the frame's sides cut it, and last with the camera inside its sphere,
// where the near plane cuts faces too.
const float closeness[] = {1.0f, 0.6f, 0.35f, 0.2f, 0.1f};

struct SampleObject {
    const char* name;
    const char* file;
};

const SampleObject sampleObjects[] = {
    {"Torus3ds", VELTRANE_EXAMPLES "/torus.3ds"},
    {"VaseLwo2", VELTRANE_EXAMPLES "/vase.lwo"},
};

Layer layer(int renderMode, int srcBlend, int dstBlend, GLuint texture)
{
    Layer made;
    resetLayerRecord(made, "Layer");
    made.renderMode = renderMode;
    made.srcBlend = srcBlend;
    made.dstBlend = dstBlend;
    made.red = made.green = made.blue = made.alpha = 255;
    made.textureId = texture;
    return made;
}

class LayerDepths : public ::testing::TestWithParam<SampleObject> {
protected:
    static void SetUpTestSuite()
    {
        HeadlessGL::instance();
        texture = checkerTexture();
        cubeMap = createNormalizationCubeMap();
    }

    void SetUp() override
    {
        object = loadObjectFile(GetParam().file);
        ASSERT_NE(object, nullptr) << GetParam().file;
        // Every face wears the checker, so that Texture and Bump draw all
        // that the other modes draw.
        for (Material* material = object->materials; material; material = material->next)
            material->texture = texture;
    }

    void TearDown() override { destroyObject(object); }

    // Pixels of the frame that are not black.
    static int whitePixels(const std::vector<uint8_t>& frame)
    {
        int count = 0;
        for (size_t i = 0; i < frame.size(); i += 3)
            count += frame[i] || frame[i + 1] || frame[i + 2];
        return count;
    }

    static GLuint texture;
    static GLuint cubeMap;
    Object3D* object = nullptr;
};

GLuint LayerDepths::texture = 0;
GLuint LayerDepths::cubeMap = 0;

TEST_P(LayerDepths, ALayerOverAnotherCoversAllItDrew)
{
    ASSERT_TRUE(extensionsAvailable) << "Bump needs the driver's extensions";
    HeadlessGL& gl = HeadlessGL::instance();
    const WorkTextures textures{gl.screenTexture(), gl.saveTexture(), gl.luminanceTexture(), cubeMap};
    for (const ModePair& pair : modePairs) {
        for (float fraction : closeness) {
            SCOPED_TRACE(testing::Message() << pair.name << " at " << fraction << " of the framing distance");
            const Layer below = layer(pair.below, blendOne, blendZero, texture);
            const Layer above = layer(pair.above, blendZero, blendZero, texture);

            gl.resetFrame();
            setViewportCamera(object, fraction);
            drawLayers(object, &below, 1, textures, 1);
            const int drawn = whitePixels(gl.readFrame());
            ASSERT_GT(drawn, 1000) << "the first layer draws too little to tell";

            drawLayers(object, &above, 1, textures, 1);
            EXPECT_EQ(whitePixels(gl.readFrame()), 0) << "of " << drawn << " pixels drawn by the first layer";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, LayerDepths, ::testing::ValuesIn(sampleObjects), CaseName());

}
