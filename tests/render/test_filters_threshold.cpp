/*
 * Checks the pixel results of the high-pass and glow filters on both the extension and fallback
 * paths. Each run builds a filter layer whose colour c sets the per-channel threshold 1 - c/255,
 * then calls the routine inside runFilterLayer with that layer. The high-pass test compares
 * against a frame computed pixel by pixel on the CPU. The glow tests check that a black layer
 * colour leaves the frame untouched, and that a bright square spreads a short way past its edges
 * and no further.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "render/filters_threshold.h"
#include "tests/render/filter_fixture.h"

namespace {

// One high-pass case: the layer colour, which fixes the thresholds, and the accum count passed to
// the filter.
struct HighPassCase {
    Rgb colour;
    int accum;
};

// The layer colour c gives the threshold 1 - c, as the frame loop passes it.
void runHighPass(const HeadlessGL& gl, const HighPassCase& c)
{
    FilterLayer layer = {GL_ONE, GL_ZERO, float(c.colour[0]), float(c.colour[1]), float(c.colour[2]), 255};
    runFilterLayer(layer, [&] {
        efxHighPassFilter(gl.screenTexture(), 1 - c.colour[0] / 255.0f, 1 - c.colour[1] / 255.0f,
                          1 - c.colour[2] / 255.0f, c.accum);
    });
}

class HighPassTest : public FilterTest, public ::testing::WithParamInterface<HighPassCase> {};

TEST_P(HighPassTest, KeepsWhatExceedsTheThresholdOnBothPaths)
{
    const HighPassCase& c = GetParam();
    Frame frame = patternFrame();
    Frame expected = mapFrame(frame, [&](Rgb old) {
        Rgb out;
        for (int i = 0; i < 3; i++) {
            // Worked number: colour 191 gives threshold 64, so an old value of 100 keeps 36; with
            // accum 2 it is scaled by 3 to 108.
            int threshold = 255 - c.colour[i];
            out[i] = toByte(float(std::max(0, old[i] - threshold)) * (1 + c.accum));
        }
        return out;
    });

    gl->writeFrame(frame);
    runHighPass(*gl, c);
    // Tolerance 1 allows one step of rounding between GL and this CPU expectation.
    EXPECT_TRUE(framesNear(gl->readFrame(), expected, 1)) << "with extensions";

    gl->writeFrame(frame);
    {
        // 0 turns the extension path off for the second run of the same case.
        ExtensionsOverride fallback(0);
        runHighPass(*gl, c);
    }
    EXPECT_TRUE(framesNear(gl->readFrame(), expected, 1)) << "without extensions";
}

// Colour 255 gives threshold 0, so everything passes. Colour 0 gives threshold 255, so nothing
// passes and accum 3 has nothing to scale.
INSTANTIATE_TEST_SUITE_P(Thresholds, HighPassTest,
                         ::testing::Values(HighPassCase{{255, 255, 255}, 0}, HighPassCase{{255, 255, 255}, 1},
                                           HighPassCase{{191, 128, 64}, 0}, HighPassCase{{191, 128, 64}, 2},
                                           HighPassCase{{0, 0, 0}, 3}));

class GlowTest : public FilterTest, public ::testing::WithParamInterface<bool> {
protected:
    void runGlow(Rgb colour, float radius)
    {
        // The parameter chooses the extension path for the whole of runGlow.
        ExtensionsOverride paths(GetParam());
        FilterLayer layer = {GL_ONE, GL_ZERO, float(colour[0]), float(colour[1]), float(colour[2]), 255};
        runFilterLayer(layer, [&] {
            efxGlow(gl->screenTexture(), gl->saveTexture(), 1 - colour[0] / 255.0f, 1 - colour[1] / 255.0f,
                    1 - colour[2] / 255.0f, 0, radius);
        });
    }
};

TEST_P(GlowTest, BlackLayerColourLeavesTheFrame)
{
    Frame frame = patternFrame();
    gl->writeFrame(frame);
    // A black layer colour gives threshold 1, so no pixel is bright enough to glow and the frame
    // must stay exact.
    runGlow({0, 0, 0}, 4);
    EXPECT_TRUE(framesNear(gl->readFrame(), frame, 0));
}

TEST_P(GlowTest, BrightPartsSpreadOverTheFrame)
{
    const Rgb grey = {60, 60, 60};
    Frame frame = uniformFrame(grey);
    fillRect(frame, 200, 200, 300, 300, {255, 255, 255});
    gl->writeFrame(frame);
    runGlow({128, 128, 128}, 2);

    // The white square spans 200 to 300. Its centre stays white, and pixels just outside its edges
    // gain more than 10 from the glow of radius 2. A pixel six away and a far one keep the grey.
    EXPECT_EQ(gl->pixel(250, 250), (Rgb{255, 255, 255}));
    EXPECT_GT(gl->pixel(198, 250)[0], grey[0] + 10);
    EXPECT_GT(gl->pixel(250, 301)[0], grey[0] + 10);
    EXPECT_EQ(gl->pixel(100, 100), grey);
    EXPECT_EQ(gl->pixel(194, 250), grey);
}

INSTANTIATE_TEST_SUITE_P(Paths, GlowTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& test) {
                             return test.param ? "WithExtensions" : "WithoutExtensions";
                         });

}
