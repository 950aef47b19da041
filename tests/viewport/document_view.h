#pragma once

#include <QByteArray>
#include <QString>

#include "viewport/glmain.h"

// Reaches the stack's records and counters, which the window sees only
// through slots.
class DocumentView : public GLMain {
public:
    using GLMain::layerCount;
    using GLMain::layers;
    using GLMain::layerSerial;
};

QByteArray readWholeFile(const QString& path);
void writeFileBytes(const QString& path, const QByteArray& bytes);
