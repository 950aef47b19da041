#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>

#include <QString>

#include "viewport/document/document_lines.h"
#include "viewport/document/document_numbers.h"
#include "viewport/document/document_text.h"
#include "viewport/document/layer_values.h"

// What reading a document needs besides the records: the stack's own reset,
// the texture image named by a "texture" line (read from the document's
// directory) and telling the user about a key it does not know. The last
// two may show a box whose event loop repaints the viewport, so the records
// hold valid values whenever a hook runs.
class DocumentReadHooks {
public:
    virtual void resetLayer(int layer, const QString& name) = 0;
    virtual void loadTexture(int layer, const char* value) = 0;
    virtual void unknownKey(const char* key) = 0;

protected:
    ~DocumentReadHooks() = default;
};

// Applies one key line to the record; each value is checked against its
// range as it is stored.
template <class Record>
void applyKeyLine(Record& record, int layer, const char* line, DocumentReadHooks& hooks)
{
    char key[maxKeyLength + 1];
    char value[maxValueLength + 1];
    splitDocumentLine(line, key, value);
    switch (findKeyword(key)) {
    case Keyword::Name:
        record.name = fromDocumentText(value);
        break;
    case Keyword::Disabled:
        record.disabled = true;
        break;
    case Keyword::Blend: {
        int factors[2];
        int read = scanIntegers(value, factors, 2);
        if (read > 0 && isBlendFactor(factors[0]))
            record.srcBlend = factors[0];
        if (read > 1 && isBlendFactor(factors[1]))
            record.dstBlend = factors[1];
        break;
    }
    case Keyword::Color: {
        int channels[4];
        int read = scanIntegers(value, channels, 4);
        int* fields[] = {&record.red, &record.green, &record.blue, &record.alpha};
        for (int i = 0; i < read; i++)
            *fields[i] = channels[i];
        break;
    }
    case Keyword::Effect:
        record.effectMode = readInteger(value);
        break;
    case Keyword::RenderMode:
        if (int mode = readInteger(value); isRenderMode(mode))
            record.renderMode = mode;
        break;
    case Keyword::Width:
        record.width = toSingle(readReal(value));
        break;
    case Keyword::Smooth:
        record.smooth = true;
        break;
    case Keyword::Cull:
        record.cull = readInteger(value);
        break;
    case Keyword::Texture:
        hooks.loadTexture(layer, value);
        break;
    case Keyword::FilterMode:
        record.filterMode = readInteger(value);
        break;
    case Keyword::Radius:
        record.radius = toSingle(readReal(value));
        break;
    case Keyword::Accum:
        record.accum = std::clamp(readInteger(value), 0, maxAccum);
        break;
    case Keyword::Accum2:
        record.accum2 = std::clamp(readInteger(value), 0, maxAccum);
        break;
    case Keyword::Recursive:
        record.recursive = true;
        break;
    case Keyword::Unknown:
        hooks.unknownKey(key);
        break;
    }
}

// Reads a document into the records, one block per layer, and returns the
// number of layers it holds: the closed blocks, at least 1 (a document
// without one gives the default layer "Layer 1") and at most the records'
// capacity (reading stops there).
template <class Record, size_t capacity>
int readLayerDocument(std::FILE* input, Record (&records)[capacity], DocumentReadHooks& hooks)
{
    char line[maxPieceLength + 1];
    int count = 0;
    while (count < static_cast<int>(capacity) && std::fgets(line, sizeof line, input)) {
        switch (lineKind(line)) {
        case LineKind::Ignored:
            break;
        case LineKind::OpenBlock:
            hooks.resetLayer(count, QStringLiteral("Unknown"));
            break;
        case LineKind::CloseBlock:
            count++;
            break;
        case LineKind::Key:
            applyKeyLine(records[count], count, line, hooks);
        }
    }
    if (count == 0) {
        hooks.resetLayer(0, QStringLiteral("Layer 1"));
        count = 1;
    }
    return count;
}
