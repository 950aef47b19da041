#pragma once

#include <cstdint>

#include "model/lwo2_jobs.h"

// The items of the LWO2 chunks that the jobs decode, read by position from
// the file's descriptor through a buffer of the caller's own, so that any
// thread can decode any stretch. Every record of the stretch is written
// whole. When the file ends before the stretch does (it changed since the
// walk counted the items), the rest of the stretch gets zero records and its
// mark says so; nothing is written outside the stretch's items and corners.

constexpr long lwoBytesPerPoint = 3 * 4;
// The low 10 bits of a polygon's vertex count are the count; the rest are flags.
constexpr uint16_t lwoCornerCountMask = 0x3FF;
// The two F4 that end a texture map entry.
constexpr long lwoEntryCoordinateBytes = 2 * 4;

// Decodes the items from the job's mark k up to the next mark, or to the
// job's last item.
void decodeLwoStretch(int descriptor, LwoJob& job, int k);

// Sets the surface tags that the job's pairs give, in file order, a later
// pair for a polygon winning over an earlier one. A pair that the file ends
// inside marks the job as cut short, as the walk's reads would have.
void decodeLwoPolygonTags(int descriptor, LwoJob& job);
