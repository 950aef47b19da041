/*
 * Resets a layer record to a new layer's defaults, keeping the given name.
 */
#include "viewport/layer.h"

void resetLayerRecord(Layer& layer, const QString& name)
{
    layer = Layer();
    layer.name = name;
}
