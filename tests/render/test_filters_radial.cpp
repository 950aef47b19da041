#include <gtest/gtest.h>

#include <vector>

#include "render/filters_radial.h"
#include "tests/render/filter_fixture.h"

namespace {

const FilterLayer whiteOneOne = {GL_ONE, GL_ONE, 255, 255, 255, 255};

// An 8 x 8 white spot centred 66 pixels right of the middle of the frame.
const int spotOffset = 66;

Frame spotFrame(Rgb background)
{
    Frame frame = uniformFrame(background);
    fillRect(frame, 256 + spotOffset - 4, 252, 256 + spotOffset + 4, 260, {255, 255, 255});
    return frame;
}

// The pixel on the middle row that lies the given distance right of the middle.
int atOffset(float offset)
{
    return 256 + int(offset);
}

struct RadialCase {
    int recursive;
    // Magnifications 1 + 2 s at which the spot must appear, and some at which not.
    std::vector<float> shown;
    std::vector<float> empty;
};

void PrintTo(const RadialCase& c, std::ostream* out)
{
    *out << (c.recursive ? "recursive" : "not recursive");
}

class RadialBlurTest : public FilterTest, public ::testing::WithParamInterface<RadialCase> {};

// Count 4, scale 0.4: copies enlarged by s = 0, 0.1, 0.4, 0.9 magnify by 1,
// 1.2, 1.8, 2.8; recursive copies magnify earlier copies again.
TEST_P(RadialBlurTest, MovesTheSpotOutwards)
{
    const RadialCase& c = GetParam();
    gl->writeFrame(spotFrame({0, 0, 0}));
    runFilterLayer(whiteOneOne, [&] { efxRadialBlur(gl->screenTexture(), 4, c.recursive, 1, 0.4f, 0.5f, 0.5f); });

    for (float m : c.shown)
        EXPECT_EQ(gl->pixel(atOffset(spotOffset * m), 256)[0], 255) << "magnified by " << m;
    for (float m : c.empty)
        EXPECT_EQ(gl->pixel(atOffset(spotOffset * m), 256)[0], 0) << "magnified by " << m;
}

INSTANTIATE_TEST_SUITE_P(Copies, RadialBlurTest,
                         ::testing::Values(RadialCase{0, {1, 1.2f, 1.8f, 2.8f}, {1.5f, 1.2f * 1.8f, 1.2f * 2.8f}},
                                           RadialCase{1, {1, 1.2f, 1.8f, 2.8f, 1.2f * 1.8f, 1.2f * 2.8f}, {1.5f}}),
                         [](const ::testing::TestParamInfo<RadialCase>& test) {
                             return test.param.recursive ? "Recursive" : "NotRecursive";
                         });

TEST_F(FilterTest, RadialBlurWithoutCopiesLeavesTheFrame)
{
    Frame frame = patternFrame();
    for (int recursive : {0, 1}) {
        gl->writeFrame(frame);
        runFilterLayer(whiteOneOne, [&] { efxRadialBlur(gl->screenTexture(), 0, recursive, 1, 0.4f, 0.5f, 0.5f); });
        EXPECT_TRUE(framesNear(gl->readFrame(), frame, 0)) << "recursive " << recursive;
    }
}

// One copy is the frame unenlarged, drawn white with the layer's alpha.
TEST_F(FilterTest, RadialBlurSingleCopyBlendsTheFrameByTheLayerAlpha)
{
    Frame frame = patternFrame();
    gl->writeFrame(frame);
    runFilterLayer({GL_SRC_ALPHA, GL_ONE, 0, 0, 0, 128},
                   [&] { efxRadialBlur(gl->screenTexture(), 1, 0, 128 / 255.0f, 0.4f, 0.5f, 0.5f); });
    float a = 128 / 255.0f;
    Frame expected = mapFrame(frame, [&](Rgb old) {
        return Rgb{toByte(old[0] * (1 + a)), toByte(old[1] * (1 + a)), toByte(old[2] * (1 + a))};
    });
    EXPECT_TRUE(framesNear(gl->readFrame(), expected, 1));
}

struct RadialGlowCase {
    GLenum src;
    GLenum dst;
    float alpha;
    int glowAtSecondCopy;
};

void PrintTo(const RadialGlowCase& c, std::ostream* out)
{
    *out << "alpha " << c.alpha;
}

class RadialGlowTest : public FilterTest, public ::testing::WithParamInterface<RadialGlowCase> {};

// The layer colour 128 keeps 128 of the white spot and nothing of the grey
// background; the copies of that, under the given factors, land on the saved
// frame.
TEST_P(RadialGlowTest, AddsMagnifiedBrightPartsToTheFrame)
{
    const RadialGlowCase& c = GetParam();
    const Rgb grey = {60, 60, 60};
    gl->writeFrame(spotFrame(grey));
    float t = 1 - 128 / 255.0f;
    runFilterLayer({c.src, c.dst, 128, 128, 128, c.alpha}, [&] {
        efxRadialGlow(gl->screenTexture(), gl->saveTexture(), t, t, t, 0, 4, 0, c.alpha / 255, 0.4f, 0.5f, 0.5f,
                      c.src, c.dst);
    });

    EXPECT_NEAR(gl->pixel(atOffset(spotOffset * 1.8f), 256)[0], grey[0] + c.glowAtSecondCopy, 2);
    EXPECT_EQ(gl->pixel(atOffset(spotOffset * 1.5f), 256), grey);
    EXPECT_EQ(gl->pixel(30, 30), grey);
    EXPECT_EQ(gl->pixel(atOffset(spotOffset), 256), (Rgb{255, 255, 255}));
}

INSTANTIATE_TEST_SUITE_P(Factors, RadialGlowTest,
                         ::testing::Values(RadialGlowCase{GL_ONE, GL_ONE, 255, 128},
                                           RadialGlowCase{GL_SRC_ALPHA, GL_ONE, 128, 64}),
                         [](const ::testing::TestParamInfo<RadialGlowCase>& test) {
                             return test.param.src == GL_ONE ? "OneOne" : "SrcAlphaOne";
                         });

}
