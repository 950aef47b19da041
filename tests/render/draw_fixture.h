#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/object3d.h"
#include "tests/gl/headless_gl.h"
#include "tests/support/object_builder.h"

using Rgb = std::array<int, 3>;

// A frame where object coordinates are pixel coordinates: x and y from 0 to
// 512, z from -1000 to 1000, seen along -z.
class DrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gl.resetFrame();
        glMatrixMode(GL_PROJECTION);
        glOrtho(0, HeadlessGL::size, 0, HeadlessGL::size, -1000, 1000);
        glMatrixMode(GL_MODELVIEW);
    }

    void TearDown() override { destroyObject(object); }

    Rgb at(int x, int y) const
    {
        std::array<uint8_t, 3> p = gl.pixel(x, y);
        return {p[0], p[1], p[2]};
    }

    // Pixels that differ from the clear colour black.
    int litPixels() const
    {
        std::vector<uint8_t> frame = gl.readFrame();
        int count = 0;
        for (size_t i = 0; i < frame.size(); i += 3)
            count += frame[i] || frame[i + 1] || frame[i + 2];
        return count;
    }

    HeadlessGL& gl = HeadlessGL::instance();
    Object3D* object = nullptr;
};

// Rasteriser rounding allows a little slack per channel.
inline ::testing::AssertionResult near(const Rgb& actual, const Rgb& expected, int tolerance = 2)
{
    for (int c = 0; c < 3; c++)
        if (std::abs(actual[c] - expected[c]) > tolerance)
            return ::testing::AssertionFailure() << "got (" << actual[0] << ", " << actual[1] << ", " << actual[2]
                                                 << "), expected (" << expected[0] << ", " << expected[1] << ", "
                                                 << expected[2] << ")";
    return ::testing::AssertionSuccess();
}

// The corners of an axis-aligned rectangle, counter-clockwise from (x0, y0).
inline std::vector<Vector3> square(float x0, float y0, float x1, float y1, float z = 0)
{
    return {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
}

// Names parameterised cases after the `name` field of their parameter.
struct CaseName {
    template <typename Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const
    {
        return info.param.name;
    }
};

// Names the two cases of a triangle batch and one polygon per face.
inline std::string batchName(const ::testing::TestParamInfo<bool>& info)
{
    return info.param ? "Polygons" : "Triangles";
}
