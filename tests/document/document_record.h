#pragma once

#include <string>
#include <vector>

#include <QString>

#include "viewport/document/layer_document_reader.h"

// The fields of a Layer that documents and exports read and write, without
// the image and its GL texture, so the line handling runs with QtCore alone.
// Its defaults are the layer defaults.
struct DocumentRecord {
    QString name;
    bool disabled = false;
    int srcBlend = 1;
    int dstBlend = 0;
    int red = 191;
    int green = 191;
    int blue = 191;
    int alpha = 255;
    int effectMode = 0;
    int renderMode = 0;
    float width = 1.0f;
    bool smooth = false;
    int cull = 0;
    QString textureFile;
    int filterMode = 0;
    float radius = 0.0f;
    int accum = 0;
    int accum2 = 0;
    bool recursive = false;
};

// What the reader asked of the stack: resets, texture values and unknown
// keys, in order. A texture value is stored as the record's file name, as
// if every image were found.
class RecordingHooks final : public DocumentReadHooks {
public:
    explicit RecordingHooks(DocumentRecord* stackRecords) : records(stackRecords) {}

    void resetLayer(int layer, const QString& name) override
    {
        records[layer] = DocumentRecord();
        records[layer].name = name;
        resets.push_back(layer);
    }

    void loadTexture(int layer, const char* value) override
    {
        records[layer].textureFile = QString::fromLatin1(value).section(QLatin1Char('/'), -1);
        textures.push_back(value);
    }

    void unknownKey(const char* key) override { unknownKeys.push_back(key); }

    std::vector<int> resets;
    std::vector<std::string> textures;
    std::vector<std::string> unknownKeys;

private:
    DocumentRecord* records;
};
