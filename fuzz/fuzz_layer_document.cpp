#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tests/document/document_record.h"
#include "viewport/document/engine_export.h"
#include "viewport/document/foreign_text.h"
#include "viewport/document/layer_document_writer.h"

namespace {

// Every record in use must hold what the frame and the export index by, at
// every step of a read: the hooks are where a box could repaint.
class CheckingHooks final : public DocumentReadHooks {
public:
    CheckingHooks(DocumentRecord* stackRecords, const int& stackCount)
        : recording(stackRecords), records(stackRecords), count(stackCount)
    {
    }

    void resetLayer(int layer, const QString& name) override
    {
        recording.resetLayer(layer, name);
        check();
    }

    void loadTexture(int layer, const char* value) override
    {
        check();
        recording.loadTexture(layer, value);
    }

    void unknownKey(const char* key) override
    {
        check();
        recording.unknownKey(key);
    }

    void check() const
    {
        for (int i = 0; i < count; i++) {
            const DocumentRecord& r = records[i];
            if (!isBlendFactor(r.srcBlend) || !isBlendFactor(r.dstBlend) || !isRenderMode(r.renderMode)
                || r.accum < 0 || r.accum > maxAccum || r.accum2 < 0 || r.accum2 > maxAccum)
                std::abort();
        }
    }

    const RecordingHooks& asked() const { return recording; }

private:
    RecordingHooks recording;
    DocumentRecord* records;
    const int& count;
};

}

// Reads arbitrary bytes as a layer document into a stack of 32 layers in
// use, then writes the document and both export files from the result. A
// text judged foreign must read as nothing but unknown keys.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* file = size ? fmemopen(const_cast<uint8_t*>(data), size, "rb") : tmpfile();
    if (!file)
        return 0;
    DocumentRecord records[32];
    int count = 32;
    CheckingHooks hooks(records, count);
    const bool foreign = isForeignText(file);
    count = readLayerDocument(file, records, hooks);
    fclose(file);
    if (count < 1 || count > 32)
        std::abort();
    const RecordingHooks& asked = hooks.asked();
    if (foreign && (count != 1 || asked.resets != std::vector<int>{0} || asked.unknownKeys.empty()
                    || !asked.textures.empty()))
        std::abort();
    hooks.check();
    writeLayerDocument(records, count);
    exportRenderLayers(records, count);
    exportFilterLayers(records, count);
    return 0;
}
