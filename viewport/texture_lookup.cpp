/*
 * Resolves a path, falling back to a file in the same directory whose name matches ignoring case.
 */
#include "viewport/texture_lookup.h"

#include <QDir>
#include <QFileInfo>

QString findFileIgnoringCase(const QString& path)
{
    const QFileInfo exact(path);
    if (exact.exists())
        return path;
    const QDir directory = exact.dir();
    // Sorting by name picks a fixed first match among case variants.
    const QStringList entries = directory.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& entry : entries)
        if (entry.compare(exact.fileName(), Qt::CaseInsensitive) == 0)
            return directory.filePath(entry);
    return path;
}
