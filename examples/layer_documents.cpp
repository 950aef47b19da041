/*
 * Turns sample layers into layer-document text: each layer becomes one braced block of keyword
 * lines, each formatted printf-style into a 300-byte buffer and ended with CR LF.
 */
#include "examples/layer_documents.h"

#include <cstdarg>
#include <cstdio>

namespace {

std::string line(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string line(const char* format, ...)
{
    // vsnprintf cuts a longer line to 299 characters, as with a very long name or texture.
    char text[300];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return std::string(text) + "\r\n";
}

}

std::string layerDocument(const std::vector<SampleLayer>& layers)
{
    std::string text;
    for (const SampleLayer& layer : layers) {
        text += line("{");
        text += line("\tname %s", layer.name.c_str());
        text += line("\tblend %d %d", layer.srcBlend, layer.dstBlend);
        text += line("\tcolor %d %d %d %d", layer.red, layer.green, layer.blue, layer.alpha);
        text += line("\teffect %d", layer.effect);
        // Any effect other than 0 takes the filter branch, where mode is written as filtermode.
        if (layer.effect == 0) {
            text += line("\trendermode %d", layer.mode);
            // %f prints six decimals: a width of 1 is written 1.000000.
            text += line("\twidth %f", double(layer.width));
            if (layer.smooth)
                text += line("\tsmooth 1");
            text += line("\tcull %d", layer.cull);
            if (!layer.texture.empty())
                text += line("\ttexture %s", layer.texture.c_str());
        } else {
            text += line("\tfiltermode %d", layer.mode);
            text += line("\tradius %f", double(layer.radius));
            text += line("\taccum %d", layer.accum);
            text += line("\taccum2 %d", layer.accum2);
            if (layer.recursive)
                text += line("\trecursive 1");
        }
        text += line("}");
    }
    return text;
}
