/*
 * Tests the screen-pass helpers and the per-pixel filters on a headless frame. beginScreenPass and
 * endScreenPass bracket full-screen drawing and must leave both matrix stacks as found. The screen
 * quad and the grab-and-redraw path must map pixels one to one. Each filter case writes a pattern
 * frame and runs one filter inside runFilterLayer under a layer's blend factors and colour. The
 * result is then compared per pixel with a model.
 */
#include <gtest/gtest.h>

#include <array>

#include "render/filters_simple.h"
#include "render/screen_pass.h"
#include "tests/render/filter_fixture.h"

namespace {

using ScreenPassTest = FilterTest;

// Reads a whole 4×4 matrix so that two can be compared with ==.
std::array<GLfloat, 16> matrix(GLenum which)
{
    std::array<GLfloat, 16> m{};
    glGetFloatv(which, m.data());
    return m;
}

GLint integer(GLenum which)
{
    GLint value = 0;
    glGetIntegerv(which, &value);
    return value;
}

TEST_F(ScreenPassTest, LeavesBothMatrixStacksAsFound)
{
    glMatrixMode(GL_PROJECTION);
    glFrustum(-1, 1, -1, 1, 1, 10);
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(1, 2, 3);
    // Both stacks hold non-identity matrices, so a pass that loaded identity instead of restoring
    // them would fail.
    glRotatef(30, 0, 1, 0);
    auto projection = matrix(GL_PROJECTION_MATRIX);
    auto modelview = matrix(GL_MODELVIEW_MATRIX);
    GLint projectionDepth = integer(GL_PROJECTION_STACK_DEPTH);
    GLint modelviewDepth = integer(GL_MODELVIEW_STACK_DEPTH);

    beginScreenPass();
    EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_EQ(integer(GL_PROJECTION_STACK_DEPTH), projectionDepth + 1);
    EXPECT_EQ(integer(GL_MODELVIEW_STACK_DEPTH), modelviewDepth + 1);
    // Ending from the projection mode checks that endScreenPass restores both stacks and returns
    // to modelview, whichever mode is current.
    glMatrixMode(GL_PROJECTION);
    endScreenPass();

    EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_EQ(matrix(GL_PROJECTION_MATRIX), projection);
    EXPECT_EQ(matrix(GL_MODELVIEW_MATRIX), modelview);
    EXPECT_EQ(integer(GL_PROJECTION_STACK_DEPTH), projectionDepth);
    EXPECT_EQ(integer(GL_MODELVIEW_STACK_DEPTH), modelviewDepth);
}

TEST_F(ScreenPassTest, ScreenQuadCoversEveryPixel)
{
    // With depth testing off, stored depths cannot reject the quad; tolerance 0 then demands every
    // edge pixel.
    glDisable(GL_DEPTH_TEST);
    glColor4f(1, 1, 1, 1);
    beginScreenPass();
    drawScreenQuad();
    endScreenPass();
    EXPECT_TRUE(framesNear(gl->readFrame(), uniformFrame({255, 255, 255}), 0));
}

// Texel centres must meet pixel centres, or every filter would shift the frame.
TEST_F(ScreenPassTest, GrabbedFrameDrawsBackExactly)
{
    Frame frame = patternFrame();
    gl->writeFrame(frame);
    glDisable(GL_DEPTH_TEST);
    beginScreenPass();
    useScreenTexture(gl->screenTexture(), GL_REPLACE);
    grabScreen();
    // The clear comes after grabScreen has copied the written frame, so only the redrawn texture
    // can restore it.
    glClear(GL_COLOR_BUFFER_BIT);
    drawTexturedScreenQuad();
    glDisable(GL_TEXTURE_2D);
    endScreenPass();
    EXPECT_TRUE(framesNear(gl->readFrame(), frame, 0));
}

// The expected function gives each pixel's new value from its old one.
struct PixelFilterCase {
    const char* name;
    FilterLayer layer;
    void (*run)(const HeadlessGL& gl);
    Rgb (*expected)(Rgb old);
};

void PrintTo(const PixelFilterCase& c, std::ostream* out)
{
    *out << c.name;
}

class SimpleFilterTest : public FilterTest, public ::testing::WithParamInterface<PixelFilterCase> {};

TEST_P(SimpleFilterTest, MapsEveryPixel)
{
    const PixelFilterCase& c = GetParam();
    Frame frame = patternFrame();
    gl->writeFrame(frame);
    runFilterLayer(c.layer, [&] { c.run(*gl); });
    // Tolerance 1 absorbs rounding differences between the GL's blending and toByte in the models.
    EXPECT_TRUE(framesNear(gl->readFrame(), mapFrame(frame, c.expected), 1));
}

// For accumulate, two copies added under GL_ONE, GL_ONE give old + 2 × old, so the factor is 3.
uint8_t scaled(uint8_t value, float factor)
{
    return toByte(value * factor);
}

// The BlackWhite case under grey 191 expects the red value unscaled, while Color under
// GL_DST_COLOR, GL_ZERO multiplies the frame by the layer colour.
const PixelFilterCase simpleCases[] = {
    {"InvertTwiceWithWhiteGivesTheFrameBack", {GL_ONE, GL_ZERO, 255, 255, 255, 255},
     [](const HeadlessGL&) {
         efxInverse();
         efxInverse();
     },
     [](Rgb old) { return old; }},
    {"InvertWithGreyScalesTheInverse", {GL_ONE, GL_ZERO, 191, 191, 191, 255},
     [](const HeadlessGL&) { efxInverse(); },
     [](Rgb old) {
         // Under GL_ONE, GL_ZERO the grey 191 scales the inverse: an old value 0 becomes 255 ×
         // 191/255 = 191.
         return Rgb{scaled(255 - old[0], 191 / 255.0f), scaled(255 - old[1], 191 / 255.0f),
                    scaled(255 - old[2], 191 / 255.0f)};
     }},
    {"ColorUnderDstColorZeroTints", {GL_DST_COLOR, GL_ZERO, 255, 128, 64, 255},
     [](const HeadlessGL&) { efxColor(); },
     [](Rgb old) { return Rgb{old[0], scaled(old[1], 128 / 255.0f), scaled(old[2], 64 / 255.0f)}; }},
    {"AccumulateTwiceTriplesEachChannel", {GL_ONE, GL_ONE, 255, 255, 255, 255},
     [](const HeadlessGL& gl) { efxAccumulate(gl.screenTexture(), 2); },
     [](Rgb old) { return Rgb{scaled(old[0], 3), scaled(old[1], 3), scaled(old[2], 3)}; }},
    {"AccumulateZeroTimesLeavesTheFrame", {GL_ONE, GL_ONE, 255, 255, 255, 255},
     [](const HeadlessGL& gl) { efxAccumulate(gl.screenTexture(), 0); },
     [](Rgb old) { return old; }},
    {"AccumulateNegativeCountLeavesTheFrame", {GL_ONE, GL_ONE, 255, 255, 255, 255},
     [](const HeadlessGL& gl) { efxAccumulate(gl.screenTexture(), -1); },
     [](Rgb old) { return old; }},
    {"BlackWhiteReplacesTheFrameByGreyFromRed", {GL_ONE, GL_ZERO, 191, 191, 191, 255},
     [](const HeadlessGL& gl) { efxBlackWhite(gl.luminanceTexture()); },
     [](Rgb old) { return Rgb{old[0], old[0], old[0]}; }},
    {"BlackWhiteMixesByTheLayerAlpha", {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, 0, 0, 0, 64},
     [](const HeadlessGL& gl) { efxBlackWhite(gl.luminanceTexture()); },
     [](Rgb old) {
         // Alpha 64 mixes red over each channel: for old (200, 100, 0), green becomes 200 × 0.251
         // + 100 × 0.749 ≈ 125.
         float a = 64 / 255.0f;
         return Rgb{toByte(old[0] * a + old[0] * (1 - a)), toByte(old[0] * a + old[1] * (1 - a)),
                    toByte(old[0] * a + old[2] * (1 - a))};
     }},
};

INSTANTIATE_TEST_SUITE_P(Filters, SimpleFilterTest, ::testing::ValuesIn(simpleCases),
                         [](const ::testing::TestParamInfo<PixelFilterCase>& test) { return test.param.name; });

}
