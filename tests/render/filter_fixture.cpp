/*
 * Builds expected frames on the CPU and sets the GL state a filter layer is drawn under, so a test
 * can compare what a filter renders with a computed frame. ExtensionsOverride swaps the global
 * extensionsAvailable for its lifetime, and beginFilterLayer and endFilterLayer must bracket the
 * filter's drawing.
 */
#include "tests/render/filter_fixture.h"

#include <cmath>

#include "render/gl_extensions.h"
#include "render/screen_pass.h"

Frame uniformFrame(Rgb colour)
{
    Frame frame(HeadlessGL::size * HeadlessGL::size * 3);
    fillRect(frame, 0, 0, HeadlessGL::size, HeadlessGL::size, colour);
    return frame;
}

Frame patternFrame()
{
    Frame frame(HeadlessGL::size * HeadlessGL::size * 3);
    for (int y = 0; y < HeadlessGL::size; y++) {
        for (int x = 0; x < HeadlessGL::size; x++) {
            // Row-major with three bytes a pixel: pixel (x, y) starts at byte (y * size + x) * 3.
            uint8_t* p = &frame[(y * HeadlessGL::size + x) * 3];
            // Halving x over 0..511 gives 0..255, so every red value appears on two columns; blue
            // at (1, 1) is (7 + 13) % 256 = 20.
            p[0] = static_cast<uint8_t>(x / 2);
            p[1] = static_cast<uint8_t>(y / 2);
            p[2] = static_cast<uint8_t>((x * 7 + y * 13) % 256);
        }
    }
    return frame;
}

void fillRect(Frame& frame, int x0, int y0, int x1, int y1, Rgb colour)
{
    // The rectangle is half-open, x0..x1-1 by y0..y1-1, and must lie inside the frame.
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++)
            for (int c = 0; c < 3; c++)
                frame[(y * HeadlessGL::size + x) * 3 + c] = colour[c];
}

uint8_t toByte(float value)
{
    // Clamps before rounding: 254.6 gives 255, -3 gives 0, 300 gives 255.
    return static_cast<uint8_t>(std::lround(std::fmin(255.0f, std::fmax(0.0f, value))));
}

// The old value is saved before it is overwritten, so nested overrides unwind in reverse order.
ExtensionsOverride::ExtensionsOverride(int available) : saved(extensionsAvailable)
{
    extensionsAvailable = available;
}

ExtensionsOverride::~ExtensionsOverride()
{
    extensionsAvailable = saved;
}

void FilterTest::SetUp()
{
    gl = &HeadlessGL::instance();
    gl->resetFrame();
}

void beginFilterLayer(const FilterLayer& layer)
{
    glEnable(GL_BLEND);
    glBlendFunc(layer.src, layer.dst);
    // Times 1/255 as a float, as the frame loop computes it, to the last bit.
    const float byteToUnit = 1 / 255.0f;
    glColor4f(layer.red * byteToUnit, layer.green * byteToUnit, layer.blue * byteToUnit, layer.alpha * byteToUnit);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    beginScreenPass();
}

void endFilterLayer()
{
    endScreenPass();
    // Only the depth test is turned back on; blending stays enabled and culling stays off.
    glEnable(GL_DEPTH_TEST);
}
