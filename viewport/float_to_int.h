#pragma once

// Float-to-int conversions that are defined for every float a document can
// hold: out-of-range values saturate at the int limits and nan gives 0.

// Rounded to the nearest whole number, halves away from zero.
int roundToInt(float value);

// Truncated toward zero.
int truncateToInt(float value);
