#pragma once

#include <QImage>
#include <QString>

// The texture image at the path: in any format QImage reads, or a Targa file
// Qt's reader refuses; null when neither reads it.
QImage readImageFile(const QString& path);
