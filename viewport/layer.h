#pragma once

#include <QImage>
#include <QString>

// One step of the frame: the object drawn in a render mode, or a screen
// filter over what the layers below produced, under the layer's own blend
// function and colour. A value record: copies share the strings and the image
// and name the same GL texture.
struct Layer {
    QString name;
    bool disabled = false;
    int srcBlend = 1;       // BlendFactor, One
    int dstBlend = 0;       // BlendFactor, Zero
    int red = 191;
    int green = 191;
    int blue = 191;
    int alpha = 255;
    int effectMode = 0;     // 0 draws the object, 1 runs the filter
    int renderMode = 0;
    float width = 1.0f;     // point size and line width in pixels
    bool smooth = false;
    int cull = 0;           // 0 none, 1 back faces, 2 front faces
    QImage textureImage;
    unsigned int textureId = 0;
    QString textureFile;    // last path component of the texture's file
    int filterMode = 0;
    float radius = 0.0f;
    int accum = 0;
    int accum2 = 0;
    bool recursive = false;
};

// Gives the record the defaults of a new layer with the given name.
void resetLayerRecord(Layer& layer, const QString& name);
