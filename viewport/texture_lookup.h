#pragma once

#include <QString>

// The file an object or document names as `path`: the path itself when it
// exists, else the file in the same directory whose name matches the last
// component ignoring case (the first in name order), as files made on
// case-insensitive file systems name their images. When neither exists the
// path comes back unchanged.
QString findFileIgnoringCase(const QString& path);
