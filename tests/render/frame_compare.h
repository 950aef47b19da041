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
