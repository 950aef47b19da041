/*
 * Drives drawLayers over stacks of render and filter layers on a single triangle and reads back
 * the GL state each layer leaves. renderLayer and filterLayer build records from resetLayerRecord
 * defaults. Before each test the fixture resets the frame, sets the camera and builds the object,
 * and it destroys the object after the test. The tests cover the blend-factor table, culling
 * carried from layer to layer, disabled and unknown filter layers, and the light colour of a
 * shaded layer. They also cover the state reset after every render mode, with and without
 * smoothing, and what a smoothed layer leaves where the object is absent.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "render/gl_extensions.h"
#include "render/normalization_cube_map.h"
#include "tests/gl/headless_gl.h"
#include "tests/render/frame_compare.h"
#include "tests/support/object_builder.h"
#include "viewport/document/layer_values.h"
#include "viewport/frame_loop.h"

// The viewport's walk over the layers in the headless frame: the GL state it
// leaves between layers and the arguments it derives from a record. Pixels of
// whole frames are checked by the viewport's widget tests.

namespace {

// The value starts at 0, so a query that writes nothing reads back as 0.
GLint integer(GLenum which)
{
    GLint value = 0;
    glGetIntegerv(which, &value);
    return value;
}

// Defaults come from resetLayerRecord; only the mode and cull are set, and cull defaults to 0.
Layer renderLayer(int renderMode, int cull = 0)
{
    Layer layer;
    resetLayerRecord(layer, "Render");
    layer.renderMode = renderMode;
    layer.cull = cull;
    return layer;
}

// Sets effectMode to 1 along with the filter mode; the tests below treat such records as filter
// layers.
Layer filterLayer(int filterMode)
{
    Layer layer;
    resetLayerRecord(layer, "Filter");
    layer.effectMode = 1;
    layer.filterMode = filterMode;
    return layer;
}

class FrameLoopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gl.resetFrame();
        const float rotation[3] = {0, 0, 0};
        // No rotation, so the origin stays on the axis of view, which the smoothed-layer test
        // relies on.
        setCamera(45, 1, 0.1f, 4000, -300, rotation);
        // One triangle that contains the origin, with its corners 50 units around it.
        object = buildObject({{{{-50, -50, 0}, {50, -50, 0}, {0, 50, 0}}, {}, {{{0, 1, 2}}}}});
    }
    void TearDown() override { destroyObject(object); }

    void draw(const std::vector<Layer>& stack)
    {
        drawLayers(object, stack.data(), static_cast<int>(stack.size()), textures, 1);
    }

    HeadlessGL& gl = HeadlessGL::instance();
    // Declared after gl, so gl is initialised first and its textures exist when these are taken.
    WorkTextures textures{gl.screenTexture(), gl.saveTexture(), gl.luminanceTexture(), 0};
    Object3D* object = nullptr;
};

}

TEST_F(FrameLoopTest, BlendFactorsComeFromTheTable)
{
    const GLenum expected[] = {
        GL_ZERO,      GL_ONE,       GL_DST_COLOR,           GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA,
        GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR,
    };
    // Pairs index i as src with count-1-i as dst, so each index is tried on both sides; with the
    // ten listed factors, index 0 gives GL_ZERO as src and GL_ONE_MINUS_SRC_COLOR as dst.
    for (int i = 0; i < blendFactorCount; i++) {
        // Effect mode 2 draws nothing but still sets the blend function.
        Layer layer = renderLayer(0);
        layer.effectMode = 2;
        layer.srcBlend = i;
        layer.dstBlend = blendFactorCount - 1 - i;
        draw({layer});
        EXPECT_EQ(integer(GL_BLEND_SRC), static_cast<GLint>(expected[i])) << "factor " << i;
        EXPECT_EQ(integer(GL_BLEND_DST), static_cast<GLint>(expected[blendFactorCount - 1 - i])) << "factor " << i;
        // The function is set, but blend is expected off after the layer.
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
    }
}

TEST_F(FrameLoopTest, CullingStaysUntilALayerSetsItAndFiltersTurnItOff)
{
    // One stack with the culling state and face it must leave.
    struct Case {
        const char* name;
        std::vector<Layer> stack;
        bool culling;
        GLint face;
    };
    // Render modes named as the test uses them: 0 draws vertexes and 11 an environment map.
    const int vertexes = 0;
    const int environment = 11;
    // Cull 1 culls back faces and 0 turns culling off. The unknown value 3 keeps what was there
    // before, while a filter layer in between turns culling off, even an unknown filter. The
    // texture-less environment mode with cull 2 culls front faces.
    const std::vector<Case> cases = {
        {"BackThenNone", {renderLayer(vertexes, 1), renderLayer(vertexes, 0)}, false, GL_BACK},
        {"BackThenUnknown", {renderLayer(vertexes, 1), renderLayer(vertexes, 3)}, true, GL_BACK},
        {"FrontByTexturelessEnvironment", {renderLayer(environment, 2)}, true, GL_FRONT},
        {"FilterBetween", {renderLayer(vertexes, 1), filterLayer(2), renderLayer(vertexes, 3)}, false, GL_BACK},
        {"UnknownFilterBetween", {renderLayer(vertexes, 2), filterLayer(9), renderLayer(vertexes, 3)}, false, GL_FRONT},
    };
    // Reset to back faces before each stack, so a front face read afterwards can only come from
    // the stack itself.
    for (const Case& c : cases) {
        glCullFace(GL_BACK);
        draw(c.stack);
        EXPECT_EQ(glIsEnabled(GL_CULL_FACE), c.culling ? GL_TRUE : GL_FALSE) << c.name;
        EXPECT_EQ(integer(GL_CULL_FACE_MODE), c.face) << c.name;
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST)) << c.name;
        EXPECT_FALSE(glIsEnabled(GL_POINT_SMOOTH)) << c.name;
    }
}

TEST_F(FrameLoopTest, DisabledLayerSetsNothing)
{
    // Blend indices 4 and 5 map to GL_SRC_ALPHA and GL_ONE_MINUS_SRC_ALPHA. The disabled layer's
    // zero factors and its filter must change neither those nor culling.
    Layer before = renderLayer(1, 1);
    before.srcBlend = 4;
    before.dstBlend = 5;
    Layer off = filterLayer(1);
    off.disabled = true;
    off.srcBlend = 0;
    off.dstBlend = 0;
    draw({before, off});
    EXPECT_EQ(integer(GL_BLEND_SRC), GL_SRC_ALPHA);
    EXPECT_EQ(integer(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

TEST_F(FrameLoopTest, UnknownFilterLeavesTheFrameAsItWas)
{
    // Mode 4 fills the triangle, so a working filter has something to change. Filter 9 lies past
    // the list and must leave the frame exact, while filter 1 must alter it.
    Layer solid = renderLayer(4);
    draw({solid});
    const Frame drawn = gl.readFrame();
    draw({filterLayer(9)});
    EXPECT_TRUE(framesNear(gl.readFrame(), drawn, 0));
    draw({filterLayer(1)});
    EXPECT_FALSE(framesNear(gl.readFrame(), drawn, 0));
}

TEST_F(FrameLoopTest, ShadedLayerLightsWithItsColourAndLeavesFlatShading)
{
    // Colour 255,0,0 with alpha 128 must give (1,0,0,1) for diffuse and specular: the layer's
    // alpha does not reach the light colour, and ambient stays black.
    Layer shaded = renderLayer(6);
    shaded.red = 255;
    shaded.green = 0;
    shaded.blue = 0;
    shaded.alpha = 128;
    shaded.smooth = true;
    draw({shaded});
    GLfloat diffuse[4], specular[4], ambient[4];
    glGetLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glGetLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    glGetLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    for (const GLfloat* colour : {diffuse, specular}) {
        EXPECT_EQ(colour[0], 1);
        EXPECT_EQ(colour[1], 0);
        EXPECT_EQ(colour[2], 0);
        EXPECT_EQ(colour[3], 1);
    }
    EXPECT_EQ(ambient[0], 0);
    EXPECT_EQ(ambient[3], 1);
    // After the draw the layer must have turned lighting and smoothing back off and set the shade
    // model to flat.
    EXPECT_EQ(integer(GL_SHADE_MODEL), GL_FLAT);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_SMOOTH));
    EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH));
}

TEST_F(FrameLoopTest, EveryModeResetsWhatItSet)
{
    // A 1×1 white texture gives the textured modes something to bind.
    GLuint texture = 0;
    glGenTextures(1, &texture);
    const GLubyte white[4] = {255, 255, 255, 255};
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    for (bool smooth : {false, true}) {
        // Modes 0 to 13, each drawn unsmoothed and then smoothed, with width 3, so any mode that
        // sizes points or lines must put them back to 1.
        for (int mode = 0; mode < 14; mode++) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << (smooth ? ", smoothed" : ""));
            Layer layer = renderLayer(mode);
            layer.textureId = texture;
            layer.width = 3;
            layer.smooth = smooth;
            draw({layer});
            GLint polygonMode[2];
            glGetIntegerv(GL_POLYGON_MODE, polygonMode);
            EXPECT_EQ(polygonMode[0], GL_FILL);
            GLfloat size = 0;
            glGetFloatv(GL_POINT_SIZE, &size);
            EXPECT_EQ(size, 1);
            glGetFloatv(GL_LINE_WIDTH, &size);
            EXPECT_EQ(size, 1);
            EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
            EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
            EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
            EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
            EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_LINE));
            EXPECT_FALSE(glIsEnabled(GL_POINT_SMOOTH));
            EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH));
            EXPECT_FALSE(glIsEnabled(GL_POLYGON_SMOOTH));
            GLboolean colourMask[4];
            glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
            for (GLboolean channel : colourMask)
                EXPECT_TRUE(channel);
            GLboolean depthMask = GL_FALSE;
            glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
            EXPECT_TRUE(depthMask);
        }
    }
    glDeleteTextures(1, &texture);
}

// A smoothed layer of any kind draws only the object: where nothing of it
// lies, here at its origin, the frame keeps the clear colour and the depth
// buffer its cleared depth.
TEST_F(FrameLoopTest, SmoothedLayerLeavesNothingAtTheOriginItDoesNotCover)
{
    // Replaces the fixture's triangle with one lying wholly off the origin, x 60 to 120 and y 20
    // to 80.
    destroyObject(object);
    object = buildObject({{{{60, 20, 0}, {120, 20, 0}, {90, 80, 0}}, {}, {{{0, 1, 2}}}}});
    const int renderModes[] = {RenderVertexes, RenderWireframe, RenderColor};
    for (int mode : renderModes) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        // Each mode starts from a fresh frame, so the camera is set again after the reset.
        gl.resetFrame();
        const float rotation[3] = {0, 0, 0};
        setCamera(45, 1, 0.1f, 4000, -300, rotation);
        Layer layer = renderLayer(mode);
        // White at full alpha, so every drawn pixel reads 255 in red.
        layer.red = layer.green = layer.blue = layer.alpha = 255;
        layer.width = 3;
        layer.smooth = true;
        draw({layer});
        // The origin lies on the axis of view: the frame's centre.
        const int centre = HeadlessGL::size / 2;
        int drawn = 0;
        const std::vector<uint8_t> frame = gl.readFrame();
        // Steps over RGB triples, counting pixels whose red byte is 255, to prove the layer drew
        // something at all.
        for (size_t i = 0; i < frame.size(); i += 3)
            drawn += frame[i] == 255;
        EXPECT_GT(drawn, 3) << "the layer draws nothing";
        // A 4×4 block from centre-2 to centre+1 on each axis, e.g. 254 to 257 for a 512 frame.
        for (int y = centre - 2; y <= centre + 1; y++)
            for (int x = centre - 2; x <= centre + 1; x++) {
                const std::array<uint8_t, 3> colour = gl.pixel(x, y);
                EXPECT_EQ(colour[0] + colour[1] + colour[2], 0) << "at " << x << ", " << y;
                GLfloat depth = 0;
                glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
                // Any depth written at the origin would read below this cleared value.
                EXPECT_EQ(depth, 1.0f) << "at " << x << ", " << y;
            }
    }
}
