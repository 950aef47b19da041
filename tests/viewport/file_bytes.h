#pragma once

#include <QByteArray>
#include <QString>

// Whole files as bytes, for documents and exports compared byte for byte.
QByteArray readWholeFile(const QString& path);
void writeFileBytes(const QString& path, const QByteArray& bytes);
