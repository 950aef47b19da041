/*
 * Fills a fresh layer record, reset under the name "Filter", with a table row's values, field for
 * field, and sets effectMode to 1.
 */
#include "tests/render/filter_layer.h"

Layer filterLayerOf(const FilterValues& values)
{
    Layer layer;
    resetLayerRecord(layer, "Filter");
    layer.effectMode = 1;
    layer.filterMode = values.filterMode;
    layer.srcBlend = values.srcBlend;
    layer.dstBlend = values.dstBlend;
    layer.red = values.red;
    layer.green = values.green;
    layer.blue = values.blue;
    layer.alpha = values.alpha;
    layer.radius = values.radius;
    layer.accum = values.accum;
    layer.accum2 = values.accum2;
    layer.recursive = values.recursive;
    return layer;
}
