#include "viewport/glmain.h"

#include <cstdio>
#include <string>

#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>

#include "viewport/document/engine_export.h"
#include "viewport/document/foreign_text.h"
#include "viewport/document/layer_document_reader.h"
#include "viewport/document/layer_document_writer.h"
#include "viewport/document/zero_byte.h"
#include "viewport/image/image_file.h"

namespace {

void showWarning(QWidget* parent, const QString& text)
{
    QMessageBox::warning(parent, QStringLiteral("Warning"), text);
}

// The file is replaced only once every byte is written, so a failed save
// leaves the old file whole; the user is told about the failure. Unbuffered:
// Qt's save file commits even when the flush of its buffer failed, and only
// a direct write reports a short count.
bool writeWholeFile(QWidget* parent, const QString& path, const std::string& bytes)
{
    QSaveFile file(path);
    const qint64 size = static_cast<qint64>(bytes.size());
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && file.write(bytes.data(), size) == size
        && file.commit())
        return true;
    showWarning(parent, QStringLiteral("Unable to write file '%1'").arg(QFileInfo(path).absoluteFilePath()));
    return false;
}

// The reader's textures come from the document's directory; its warnings
// are boxes over the viewport.
class ViewportReadHooks final : public DocumentReadHooks {
public:
    ViewportReadHooks(GLMain& viewport, const QString& documentDirectory)
        : view(viewport), directory(documentDirectory)
    {
    }

    void resetLayer(int layer, const QString& name) override
    {
        view.resetLayer(layer, name);
    }

    void loadTexture(int layer, const char* value) override
    {
        const QString name = fromDocumentText(value);
        const QString path = directory + name;
        const QImage image = readImageFile(path);
        if (image.isNull()) {
            showWarning(&view, QStringLiteral("Texture '%1' not found").arg(path));
            return;
        }
        view.loadTexture(layer, image, name);
    }

    void unknownKey(const char* key) override
    {
        showWarning(&view, QStringLiteral("Unknown variable '%1' in file").arg(fromDocumentText(key)));
    }

private:
    GLMain& view;
    QString directory;
};

}

// A document that cannot be opened, or a file that is no document at all
// (binary, or text without a block or keyword), leaves the stack as it is, so
// nothing of the user's work is lost; the serial then still names every layer.
void GLMain::loadLayers(const QString& file)
{
    const auto keepStack = [&](const QString& why) {
        showWarning(this, why.arg(file));
        layerSerial = layerCount;
    };
    std::FILE* input = std::fopen(QFile::encodeName(file).constData(), "rb");
    if (!input) {
        keepStack(QStringLiteral("Unable to open file '%1'"));
        return;
    }
    if (holdsZeroByte(input) || isForeignText(input)) {
        std::fclose(input);
        keepStack(QStringLiteral("File '%1' is not a layer document"));
        return;
    }
    ViewportReadHooks hooks(*this, file.left(file.lastIndexOf(QLatin1Char('/')) + 1));
    const int count = readLayerDocument(input, layers, hooks);
    std::fclose(input);
    layerCount = count;
    layerSerial = count;
    releaseUnusedLayerTextures();
}

void GLMain::saveLayers(const QString& file)
{
    writeWholeFile(this, file, writeLayerDocument(layers, layerCount));
}

// Both files are always attempted; true when both were written.
bool GLMain::exportLayers()
{
    const bool objectWritten =
        writeWholeFile(this, QStringLiteral("object.layer"), exportRenderLayers(layers, layerCount));
    const bool effectsWritten =
        writeWholeFile(this, QStringLiteral("effects.zrk"), exportFilterLayers(layers, layerCount));
    return objectWritten && effectsWritten;
}

void GLMain::splitKeyValue(const char* line, char* key, char* value)
{
    splitDocumentLine(line, key, value);
}
