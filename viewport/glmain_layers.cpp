/*
 * Keeps the layer stack as the first layerCount records of a fixed array of maxLayers. Adding
 * resets the record just past the end, removing shifts records down, and moving swaps neighbours.
 * Each texture name a change drops goes to releaseLayerTexture, which deletes it only when no
 * record in use still names it. getLayerCount returns layerSerial, not layerCount: adding raises
 * both, removing lowers only layerCount, and loading sets both to the count read.
 */
#include "viewport/glmain.h"

#include "viewport/float_to_int.h"

// The stack operations and the per-layer accessors. The index is the
// caller's to keep in range: the window passes rows of its layer list.

int GLMain::addLayer(const QString& text)
{
    // Returns 0 when the stack is full and leaves it unchanged, or 1 once the layer is added.
    if (layerCount >= maxLayers)
        return 0;
    // The record past the end may still hold a copied texture name, and resetting it releases that
    // name.
    resetLayer(layerCount, text);
    layerCount++;
    layerSerial++;
    return 1;
}

void GLMain::removeLayer(int layer)
{
    // The name is read before the shift. Afterwards the old last record remains past layerCount as
    // a copy, and releasing clears that copy only if the texture is deleted.
    const unsigned int removed = layers[layer].textureId;
    layerCount--;
    // Removing layer 1 of 4 sets layerCount to 3 and copies layers[2] to 1 and layers[3] to 2.
    for (int i = layer; i < layerCount; i++)
        layers[i] = layers[i + 1];
    releaseLayerTexture(removed);
}

int GLMain::getLayerCount()
{
    return layerSerial;
}

void GLMain::upLayer(int layer)
{
    // layer must be at least 1. Texture names only change places, so nothing is released.
    Layer moved = layers[layer];
    layers[layer] = layers[layer - 1];
    layers[layer - 1] = moved;
}

void GLMain::downLayer(int layer)
{
    // layer + 1 must still be a record in use.
    Layer moved = layers[layer];
    layers[layer] = layers[layer + 1];
    layers[layer + 1] = moved;
}

void GLMain::resetLayer(int layer, const QString& text)
{
    // The release comes after the reset, so this record's own old name does not count as still in
    // use.
    const unsigned int replaced = layers[layer].textureId;
    resetLayerRecord(layers[layer], text);
    releaseLayerTexture(replaced);
}

void GLMain::setName(int layer, const QString& text) { layers[layer].name = text; }
QString GLMain::getName(int layer) { return layers[layer].name; }
void GLMain::setDisabled(int layer, bool disabled) { layers[layer].disabled = disabled; }
bool GLMain::getDisabled(int layer) { return layers[layer].disabled; }
void GLMain::setSrcBlend(int layer, int mode) { layers[layer].srcBlend = mode; }
int GLMain::getSrcBlend(int layer) { return layers[layer].srcBlend; }
void GLMain::setDstBlend(int layer, int mode) { layers[layer].dstBlend = mode; }
int GLMain::getDstBlend(int layer) { return layers[layer].dstBlend; }
void GLMain::setRed(int layer, int color) { layers[layer].red = color; }
void GLMain::setGreen(int layer, int color) { layers[layer].green = color; }
void GLMain::setBlue(int layer, int color) { layers[layer].blue = color; }
void GLMain::setAlpha(int layer, int color) { layers[layer].alpha = color; }

void GLMain::setColor(int layer, QRgb color)
{
    Layer& record = layers[layer];
    record.red = qRed(color);
    record.green = qGreen(color);
    record.blue = qBlue(color);
    record.alpha = qAlpha(color);
}

QRgb GLMain::getColor(int layer)
{
    const Layer& record = layers[layer];
    // The channels are masked to eight bits because setRed and the other setters store any int;
    // 300, for example, reads back as 44.
    return qRgba(record.red & 0xff, record.green & 0xff, record.blue & 0xff, record.alpha & 0xff);
}

void GLMain::setEffectMode(int layer, int mode) { layers[layer].effectMode = mode; }
int GLMain::getEffectMode(int layer) { return layers[layer].effectMode; }
void GLMain::setRenderMode(int layer, int mode) { layers[layer].renderMode = mode; }
int GLMain::getRenderMode(int layer) { return layers[layer].renderMode; }
void GLMain::setSmooth(int layer, bool smooth) { layers[layer].smooth = smooth; }
bool GLMain::getSmooth(int layer) { return layers[layer].smooth; }

// The width slider works in tenths of a pixel.
void GLMain::setWidth(int layer, int width) { layers[layer].width = width * 0.1f; }
// Rounding rather than truncating returns the slider value: 15 is stored as about 1.5 and reads
// back as 15, even if the product falls just under it.
int GLMain::getWidth(int layer) { return roundToInt(layers[layer].width * 10); }

void GLMain::setCull(int layer, int mode) { layers[layer].cull = mode; }
int GLMain::getCull(int layer) { return layers[layer].cull; }
// A layer without a texture gives a null image.
QImage GLMain::getTexture(int layer) { return layers[layer].textureImage; }
void GLMain::setFilterMode(int layer, int mode) { layers[layer].filterMode = mode; }
int GLMain::getFilterMode(int layer) { return layers[layer].filterMode; }
void GLMain::setRadius(int layer, int radius) { layers[layer].radius = static_cast<float>(radius); }
// The radius is stored as a float and truncated back to an int.
int GLMain::getRadius(int layer) { return truncateToInt(layers[layer].radius); }
void GLMain::setAccum(int layer, int accum) { layers[layer].accum = accum; }
int GLMain::getAccum(int layer) { return layers[layer].accum; }
void GLMain::setAccum2(int layer, int accum) { layers[layer].accum2 = accum; }
int GLMain::getAccum2(int layer) { return layers[layer].accum2; }
void GLMain::setRecursive(int layer, bool recursive) { layers[layer].recursive = recursive; }
bool GLMain::getRecursive(int layer) { return layers[layer].recursive; }
