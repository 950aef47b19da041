/*
 * Templates that turn an array of layer records into the engine's export text. They work with any
 * record type carrying the fields used. exportRenderLayers writes one brace block per enabled
 * render layer, using names looked up by the blend and mode numbers. exportFilterLayers writes one
 * bracketed section per enabled filter layer, each followed by a "layer" line counted from 1. The
 * colour-derived lines of both go through colorFractions. The detail helpers write the threshold
 * and radial key lines shared by several filter sections.
 */
#pragma once

#include <array>
#include <string>

#include "viewport/document/document_output.h"
#include "viewport/document/document_text.h"
#include "viewport/document/layer_values.h"

// The two files of the one-way export for the external engine: object.layer
// lists the enabled render layers, effects.zrk the enabled filter layers.
// Both rely on every record in use holding a blend factor and a render mode
// inside their value lists.

// Each channel times the single-precision 1/255, kept in single precision:
// the engine expects the sixth decimal this gives (80 -> 0.313726).
template <class Record>
std::array<float, 4> colorFractions(const Record& layer)
{
    const float scale = 0.003921569f;
    // The product stays in float and is widened only when printed: 255 gives 1.000000.
    return {layer.red * scale, layer.green * scale, layer.blue * scale, layer.alpha * scale};
}

// The modes whose drawing uses Layer::width.
constexpr bool drawsWithWidth(int renderMode)
{
    switch (renderMode) {
    case RenderVertexes:
    case RenderWireframe:
    case RenderBoundingBoxes:
    case RenderBoundingSpheres:
    case RenderFaceNormals:
    case RenderVertexNormals:
    case RenderAllVertexNormals:
        return true;
    default:
        return false;
    }
}

template <class Record>
std::string exportRenderLayers(const Record* records, int count)
{
    std::string out;
    for (int i = 0; i < count; i++) {
        const Record& layer = records[i];
        // Disabled layers and filter layers are skipped here; exportFilterLayers writes the filter
        // ones.
        if (layer.disabled || layer.effectMode != EffectRender)
            continue;
        appendLine(out, "{");
        appendLine(out, std::string("\tblend ") + blendFactorNames[layer.srcBlend] + " "
                            + blendFactorNames[layer.dstBlend]);
        appendLine(out, std::string("\tmode ") + renderModeNames[layer.renderMode]);
        // A cull value other than back or front writes no cullface line.
        if (layer.cull == CullBack)
            appendLine(out, "\tcullface back");
        if (layer.cull == CullFront)
            appendLine(out, "\tcullface front");
        auto color = colorFractions(layer);
        appendRealLine(out, "\tcolor", {color[0], color[1], color[2], color[3]});
        // Only the modes in drawsWithWidth get a width line.
        if (drawsWithWidth(layer.renderMode))
            appendRealLine(out, "\tlinewidth", {layer.width});
        // Only environment and bump layers name a texture. It is written as Latin-1, with other
        // characters as "?".
        if (layer.renderMode == RenderEnvironment || layer.renderMode == RenderBump)
            appendTextLine(out, "\ttexture", toDocumentText(layer.textureFile));
        appendLine(out, "}");
    }
    return out;
}

namespace engine_export_detail {

template <class Record>
void appendThresholds(std::string& out, const Record& layer)
{
    auto color = colorFractions(layer);
    // Each threshold is one minus the colour fraction, so a channel of 0 gives 1.000000. Alpha is
    // not used here.
    appendRealLine(out, "fThreshold", {1.0 - color[0], 1.0 - color[1], 1.0 - color[2]});
}

template <class Record>
void appendRadialKeys(std::string& out, const Record& layer)
{
    const double alpha = colorFractions(layer)[3];
    // The float 0.005 is not exactly 0.005, and the product is in double: radius 10 gives about
    // 0.0500000002, printed 0.050000.
    const double separation = layer.radius * static_cast<double>(0.005f);
    appendIntegerLine(out, "fRecursive", {layer.recursive ? 1 : 0});
    appendRealLine(out, "fAlpha1", {alpha});
    appendRealLine(out, "fAlpha2", {alpha});
    appendRealLine(out, "fSeparation1", {separation});
    appendRealLine(out, "fSeparation2", {separation});
    // Both key positions are always written as 0.5, whatever the record holds.
    appendRealLine(out, "fPosX1", {0.5});
    appendRealLine(out, "fPosY1", {0.5});
    appendRealLine(out, "fPosX2", {0.5});
    appendRealLine(out, "fPosY2", {0.5});
}

}

// Color, Accumulate and unknown filter modes have no section of their own:
// they write only their counter line.
template <class Record>
std::string exportFilterLayers(const Record* records, int count)
{
    using namespace engine_export_detail;
    std::string out;
    // The counter advances only for enabled filter layers, so the numbers run 1, 2, 3 with no gaps
    // for skipped records.
    int number = 1;
    for (int i = 0; i < count; i++) {
        const Record& layer = records[i];
        if (layer.disabled || layer.effectMode != EffectFilter)
            continue;
        switch (layer.filterMode) {
        case FilterBlackAndWhite:
            appendLine(out, "[efxBlackWhite]");
            break;
        case FilterInvert:
            appendLine(out, "[efxInverse]");
            break;
        case FilterHighPass:
            appendLine(out, "[efxHighPassFilter]");
            appendThresholds(out, layer);
            appendIntegerLine(out, "fAccum", {layer.accum});
            break;
        case FilterBoxBlur:
            appendLine(out, "[efxBoxBlur]");
            appendRealLine(out, "fRadius", {layer.radius});
            break;
        case FilterGlow:
            appendLine(out, "[efxGlow]");
            appendThresholds(out, layer);
            appendIntegerLine(out, "fAccum", {layer.accum});
            appendRealLine(out, "fRadius", {layer.radius});
            break;
        case FilterRadialBlur:
            appendLine(out, "[efxRadialBlur]");
            // The radial modes take fIterations from accum2, while fAccum comes from accum.
            appendIntegerLine(out, "fIterations", {layer.accum2});
            appendRadialKeys(out, layer);
            break;
        case FilterRadialGlow:
            appendLine(out, "[efxRadialGlow]");
            appendThresholds(out, layer);
            appendIntegerLine(out, "fAccum", {layer.accum});
            appendIntegerLine(out, "fIterations", {layer.accum2});
            appendRadialKeys(out, layer);
            break;
        }
        appendIntegerLine(out, "layer", {number++});
        // The empty line ends each record, sections and counter-only records alike.
        appendLine(out, "");
    }
    return out;
}
