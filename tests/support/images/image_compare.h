#pragma once

#include <gtest/gtest.h>

#include <QImage>

// The two images of one size, format and colour space, every pixel the same,
// as QImage's == has it; on failure the first pixel that differs (top row
// first) with both its colours and how many differ, where gtest would print
// only the first bytes of the image object.
::testing::AssertionResult imagesEqual(const QImage& actual, const QImage& expected);
