#include "app/benchmark_text.h"

#include <cmath>

#include <QCoreApplication>

QString benchmarkText(float framesPerSecond)
{
    if (!std::isfinite(framesPerSecond))
        return QCoreApplication::translate("MainForm", "Too fast to measure: the whole turn took less than a millisecond");
    // Truncated as a double: a float's range is far beyond an int's.
    return QCoreApplication::translate("MainForm", "%1 frames per second")
        .arg(QString::number(std::trunc(double(framesPerSecond)), 'f', 0));
}
