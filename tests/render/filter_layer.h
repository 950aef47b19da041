#pragma once

#include "viewport/layer.h"

// A filter layer's values, in the order a table row gives them.
struct FilterValues {
    int filterMode;
    int srcBlend;
    int dstBlend;
    int red, green, blue, alpha;
    float radius;
    int accum;
    int accum2;
    bool recursive;
};

// A new filter layer record with those values.
Layer filterLayerOf(const FilterValues& values);
