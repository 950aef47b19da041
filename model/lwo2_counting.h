#pragma once

#include <cstddef>
#include <cstdint>

#include "model/lwo2_jobs.h"

// The walk's counting passes over the chunks whose items vary in size. Each
// counts the items that start inside the chunk (from the position on to its
// data start plus its length) and lie whole in the file, and marks where
// the job's stretches start. Counting never ends the read, and no array is
// made larger than the file can fill. The position is left after the last
// item counted.

// "POLS" of type "FACE", from its first polygon; adds their corners to corners.
int countLwoPolygons(long dataStart, uint32_t length, LwoMarks& marks, size_t& corners);

// "VMAP" or "VMAD" of type "TXUV", from its first entry.
int countLwoMapEntries(long dataStart, uint32_t length, bool perPolygon, LwoMarks& marks);
