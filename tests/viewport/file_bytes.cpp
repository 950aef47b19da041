/*
 * Reads or writes a whole file through QFile: a read that cannot open gives an empty array, and a
 * failed or short write throws.
 */
#include "tests/viewport/file_bytes.h"

#include <QFile>
#include <stdexcept>

QByteArray readWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void writeFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}
