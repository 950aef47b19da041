#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// An RGB frame of the headless context as glReadPixels gives it, row 0 at the
// bottom.
using Frame = std::vector<uint8_t>;

// Every pixel within the tolerance per channel; reports the first that is not
// and how many are not, since a whole frame printed says nothing of where.
::testing::AssertionResult framesNear(const Frame& actual, const Frame& expected, int tolerance);

// How many of the frame's pixels pass the test, which takes the frame and a
// pixel's index.
template <typename PixelTest>
int pixelsWhere(const Frame& frame, PixelTest test)
{
    int count = 0;
    for (int pixel = 0; pixel < int(frame.size() / 3); pixel++)
        count += bool(test(frame, pixel));
    return count;
}
