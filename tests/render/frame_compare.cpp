/*
 * Compares two frames within a per-channel tolerance, counting differing pixels and keeping the
 * first differing byte for the message.
 */
#include "tests/render/frame_compare.h"

#include <cstdlib>

#include "tests/gl/headless_gl.h"

::testing::AssertionResult framesNear(const Frame& actual, const Frame& expected, int tolerance)
{
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure()
               << "a frame of " << actual.size() << " bytes, expected " << expected.size();
    size_t first = 0;
    int differing = 0;
    // Each pixel counts once: the break skips its remaining channels once one is out of tolerance.
    for (size_t pixel = 0; pixel < expected.size(); pixel += 3)
        for (size_t i = pixel; i < pixel + 3; i++)
            if (std::abs(actual[i] - expected[i]) > tolerance) {
                if (differing++ == 0)
                    first = i;
                break;
            }
    if (differing == 0)
        return ::testing::AssertionSuccess() << "every pixel within " << tolerance;
    // first is a byte index; byte 1539 is pixel 513, which lies at (1, 1) in 512-wide rows,
    // channel 0.
    const size_t pixel = first / 3;
    return ::testing::AssertionFailure()
           << "pixel (" << pixel % HeadlessGL::size << ", " << pixel / HeadlessGL::size << ") channel " << first % 3
           << " is " << int(actual[first]) << ", expected " << int(expected[first]) << "; " << differing
           << " pixels differ";
}
