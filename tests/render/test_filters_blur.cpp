#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "render/filters_blur.h"
#include "tests/render/filter_fixture.h"

namespace {

const int size = HeadlessGL::size;

// One channel of a grey frame, as floats in 0..255.
using Plane = std::vector<float>;

// The work texture read with linear filtering and clamping to the edge, at
// the centre of pixel (x, y) shifted by (du, dv) texels.
float sample(const Plane& copy, int x, int y, float du, float dv)
{
    auto texel = [&](int tx, int ty) {
        return copy[std::clamp(ty, 0, size - 1) * size + std::clamp(tx, 0, size - 1)];
    };
    float u = x + du;
    float v = y + dv;
    int u0 = int(std::floor(u));
    int v0 = int(std::floor(v));
    float fu = u - u0;
    float fv = v - v0;
    return (texel(u0, v0) * (1 - fu) + texel(u0 + 1, v0) * fu) * (1 - fv)
           + (texel(u0, v0 + 1) * (1 - fu) + texel(u0 + 1, v0 + 1) * fu) * fv;
}

float quantised(float value)
{
    return std::round(std::clamp(value, 0.0f, 255.0f));
}

// One sub-pass of each blur by the weights it is meant to give: one unit mixes
// half of one neighbour, then a third of the other; two units give 1/4, 1/2, 1/4.
void blurSubPass(Plane& frame, float du, float dv, bool twoUnits)
{
    const Plane copy = frame;
    for (int y = 0; y < size; y++) {
        for (int x = 0; x < size; x++) {
            float& pixel = frame[y * size + x];
            float before = sample(copy, x, y, -du, -dv);
            float after = sample(copy, x, y, du, dv);
            if (twoUnits) {
                pixel = quantised(0.5f * (0.5f * after + 0.5f * before) + 0.5f * pixel);
            } else {
                pixel = quantised(0.5f * before + 0.5f * pixel);
                pixel = quantised(0.33f * after + 0.67f * pixel);
            }
        }
    }
}

Plane modelBlur(Plane frame, const std::vector<float>& steps, bool twoUnits)
{
    for (float step : steps) {
        blurSubPass(frame, step, 0, twoUnits);
        blurSubPass(frame, 0, step, twoUnits);
    }
    return frame;
}

// A white spot, a white column and a white block on the left edge, on black.
Frame blurSource()
{
    Frame frame = uniformFrame({0, 0, 0});
    fillRect(frame, 100, 100, 101, 101, {255, 255, 255});
    fillRect(frame, 300, 0, 301, size, {255, 255, 255});
    fillRect(frame, 0, 200, 4, 260, {255, 255, 255});
    return frame;
}

Plane redPlane(const Frame& frame)
{
    Plane plane(size * size);
    for (int i = 0; i < size * size; i++)
        plane[i] = frame[i * 3];
    return plane;
}

Frame greyFrame(const Plane& plane)
{
    Frame frame(size * size * 3);
    for (int i = 0; i < size * size * 3; i++)
        frame[i] = uint8_t(plane[i / 3]);
    return frame;
}

struct BlurCase {
    bool twoUnits;
    float radius;
    std::vector<float> steps;
};

void PrintTo(const BlurCase& c, std::ostream* out)
{
    *out << (c.twoUnits ? "two units" : "one unit") << ", radius " << c.radius;
}

void runBoxBlur(const HeadlessGL& gl, bool twoUnits, float radius)
{
    // The blur sets its own blend function and colour; a layer's must not matter.
    FilterLayer layer = {GL_ONE, GL_ONE, 10, 20, 30, 40};
    ExtensionsOverride paths(twoUnits);
    runFilterLayer(layer, [&] { efxBoxBlur(gl.screenTexture(), radius); });
}

class BoxBlurTest : public FilterTest, public ::testing::WithParamInterface<BlurCase> {};

TEST_P(BoxBlurTest, SpreadsByItsWeightsAndSteps)
{
    const BlurCase& c = GetParam();
    Frame source = blurSource();
    gl->writeFrame(source);
    runBoxBlur(*gl, c.twoUnits, c.radius);
    EXPECT_TRUE(framesNear(gl->readFrame(), greyFrame(modelBlur(redPlane(source), c.steps, c.twoUnits)), 2));
}

INSTANTIATE_TEST_SUITE_P(Radii, BoxBlurTest,
                         ::testing::Values(BlurCase{true, 0, {1}}, BlurCase{true, 1, {1}},
                                           BlurCase{true, 3, {1, 2, 3}}, BlurCase{true, 2.5f, {1, 2, 2.5f}},
                                           BlurCase{true, 5, {1, 2, 4, 5}}, BlurCase{false, 0, {1}},
                                           BlurCase{false, 1, {1}}, BlurCase{false, 3, {1, 2, 3}},
                                           BlurCase{false, 2.5f, {1, 2, 2.5f}}));

class BoxBlurReachTest : public FilterTest, public ::testing::WithParamInterface<bool> {};

// Steps of 1, 2 and 3 texels reach 6 texels to either side, and no further.
TEST_P(BoxBlurReachTest, RadiusThreeReachesSixTexels)
{
    Frame source = uniformFrame({0, 0, 0});
    fillRect(source, 256, 0, 257, size, {255, 255, 255});
    gl->writeFrame(source);
    runBoxBlur(*gl, GetParam(), 3);

    EXPECT_GT(gl->pixel(250, 300)[0], 0);
    EXPECT_GT(gl->pixel(262, 300)[0], 0);
    EXPECT_EQ(gl->pixel(249, 300)[0], 0);
    EXPECT_EQ(gl->pixel(263, 300)[0], 0);
}

INSTANTIATE_TEST_SUITE_P(Paths, BoxBlurReachTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& test) {
                             return test.param ? "TwoUnits" : "OneUnit";
                         });

}
