#pragma once

#include <string>
#include <vector>

// One layer of a sample document, with the values a new layer has unless
// given; the numbers are those the panel shows in its lists.
struct SampleLayer {
    std::string name;
    int effect = 0;        // 0 draws the object, 1 runs a filter
    int mode = 0;          // the render mode or the filter
    int srcBlend = 1;
    int dstBlend = 0;
    int red = 191;
    int green = 191;
    int blue = 191;
    int alpha = 255;
    float width = 1.0f;
    bool smooth = false;
    int cull = 0;
    std::string texture;   // beside the document; empty for none
    float radius = 0.0f;
    int accum = 0;
    int accum2 = 0;
    bool recursive = false;
};

// The document text in the editor's own form: a block of keyword lines per
// layer, bottom layer first, every line ended by CR LF.
std::string layerDocument(const std::vector<SampleLayer>& layers);
