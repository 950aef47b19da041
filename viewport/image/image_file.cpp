#include "viewport/image/image_file.h"

#include <QFile>

#include "viewport/image/targa_image.h"

QImage readImageFile(const QString& path)
{
    const QImage image(path);
    if (!image.isNull())
        return image;
    // A Targa file has no signature of its own, so it is tried last.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return image;
    return readTarga(file.readAll());
}
