/*
 * Builds a layer document's text in memory from an array of layer records. Each record becomes a
 * brace-delimited block. keyPrefix gives each key line its tab and keyword text, and the append
 * helpers format the values. Render keys are written only for render layers and filter keys only
 * for filter layers, so a layer's unused settings are not saved.
 */
#pragma once

#include <string>

#include "viewport/document/document_lines.h"
#include "viewport/document/document_output.h"
#include "viewport/document/document_text.h"
#include "viewport/document/layer_values.h"

// Key lines start with one tab.
inline std::string keyPrefix(Keyword keyword)
{
    return std::string("\t") + keywordText(keyword);
}

// The .layer document of the first count records: one block per layer,
// bottom layer first, its key lines in keyword order.
template <class Record>
std::string writeLayerDocument(const Record* records, int count)
{
    std::string out;
    for (int i = 0; i < count; i++) {
        const Record& layer = records[i];
        appendLine(out, "{");
        appendTextLine(out, keyPrefix(Keyword::Name), toDocumentText(layer.name));
        // Flag keys get a value of 1 and appear only when set; the reader sets the flag on the key
        // alone and ignores the value.
        if (layer.disabled)
            appendIntegerLine(out, keyPrefix(Keyword::Disabled), {1});
        appendIntegerLine(out, keyPrefix(Keyword::Blend), {layer.srcBlend, layer.dstBlend});
        appendIntegerLine(out, keyPrefix(Keyword::Color), {layer.red, layer.green, layer.blue, layer.alpha});
        appendIntegerLine(out, keyPrefix(Keyword::Effect), {layer.effectMode});
        if (layer.effectMode == EffectRender) {
            appendIntegerLine(out, keyPrefix(Keyword::RenderMode), {layer.renderMode});
            appendRealLine(out, keyPrefix(Keyword::Width), {layer.width});
            if (layer.smooth)
                appendIntegerLine(out, keyPrefix(Keyword::Smooth), {1});
            appendIntegerLine(out, keyPrefix(Keyword::Cull), {layer.cull});
            // A null file name means the layer has no texture, so no line is written; the reader
            // passes a texture line's value to its loadTexture hook.
            if (!layer.textureFile.isNull())
                appendTextLine(out, keyPrefix(Keyword::Texture), toDocumentText(layer.textureFile));
        } else if (layer.effectMode == EffectFilter) {
            appendIntegerLine(out, keyPrefix(Keyword::FilterMode), {layer.filterMode});
            appendRealLine(out, keyPrefix(Keyword::Radius), {layer.radius});
            appendIntegerLine(out, keyPrefix(Keyword::Accum), {layer.accum});
            appendIntegerLine(out, keyPrefix(Keyword::Accum2), {layer.accum2});
            if (layer.recursive)
                appendIntegerLine(out, keyPrefix(Keyword::Recursive), {1});
        }
        appendLine(out, "}");
    }
    return out;
}
