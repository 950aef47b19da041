#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "render/gl_headers.h"
#include "tests/gl/headless_gl.h"
#include "tests/render/frame_compare.h"

using Rgb = std::array<uint8_t, 3>;

// A filter layer's blend factors and colour, the colour in 0..255.
struct FilterLayer {
    GLenum src;
    GLenum dst;
    float red, green, blue, alpha;
};

// Frames built on the CPU, row 0 at the bottom.
Frame uniformFrame(Rgb colour);
// Every channel value at many places: red along x, green along y, blue mixed.
Frame patternFrame();
void fillRect(Frame& frame, int x0, int y0, int x1, int y1, Rgb colour);

// The frame with every pixel passed through the function.
template <typename PixelMap>
Frame mapFrame(const Frame& frame, PixelMap map)
{
    Frame out(frame.size());
    for (size_t i = 0; i < frame.size(); i += 3) {
        Rgb mapped = map(Rgb{frame[i], frame[i + 1], frame[i + 2]});
        for (int c = 0; c < 3; c++)
            out[i + c] = mapped[c];
    }
    return out;
}

// A channel value in 0..255 rounded and clamped to a byte.
uint8_t toByte(float value);

// Sets extensionsAvailable while it lives, so the filters take the paths with
// or without extensions; the driver itself has them all.
class ExtensionsOverride {
public:
    explicit ExtensionsOverride(int available);
    ~ExtensionsOverride();

private:
    int saved;
};

// The headless frame cleared, ready for a filter layer.
class FilterTest : public ::testing::Test {
protected:
    void SetUp() override;

    HeadlessGL* gl = nullptr;
};

// The state the frame loop sets around a filter layer: blending on with the
// layer's function and colour, culling and depth test off, a screen pass.
void beginFilterLayer(const FilterLayer& layer);
void endFilterLayer();

template <typename Filter>
void runFilterLayer(const FilterLayer& layer, Filter filter)
{
    beginFilterLayer(layer);
    filter();
    endFilterLayer();
}
