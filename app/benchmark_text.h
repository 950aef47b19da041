#pragma once

#include <QString>

// What the Benchmark box says for a measured rate: the whole frames per
// second, or, for a turn shorter than the clock's millisecond (no finite
// rate), that it was too fast to measure.
QString benchmarkText(float framesPerSecond);
