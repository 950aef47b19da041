#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "viewport/image/targa_image.h"

// Reads arbitrary bytes as a Targa file: the result is a null image or one
// within the reader's limit on sides.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QImage image = readTarga(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!image.isNull() && (image.width() > 16384 || image.height() > 16384))
        std::abort();
    return 0;
}
