/*
 * Gives tests a gtest predicate that compares two Vector3 values axis by axis within an absolute
 * tolerance and, on failure, prints both vectors and the tolerance.
 */
#pragma once

#include <cmath>

#include <gtest/gtest.h>

#include "model/object3d.h"

// Use as EXPECT_TRUE(vectorNear(actual, {x, y, z})) so a failure shows both.
inline ::testing::AssertionResult vectorNear(const Vector3& actual, const Vector3& expected,
                                             float tolerance = 1e-6f)
{
    // Each axis is checked on its own with <=, so a tolerance of 0 asks for exact equality.
    if (fabsf(actual.x - expected.x) <= tolerance && fabsf(actual.y - expected.y) <= tolerance
        && fabsf(actual.z - expected.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
        << expected.x << ", " << expected.y << ", " << expected.z << ") within " << tolerance;
}
