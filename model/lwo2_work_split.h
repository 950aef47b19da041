#pragma once

#include <cstddef>

#include "model/segment_ranges.h"

// How the LWO2 reader's steps share their work among the load's threads.
// The sizes keep a layer of 10,000 polygons on the calling thread, where
// starting threads would cost more than they save, and split every layer
// ten times that size.

// How many items the walk sets between two marks of a job at first; a job
// decoded in stretches has stretches of at least this many items, but for
// its last.
constexpr int lwoItemsPerStretch = 2048;

// Work of fewer items than this (points, polygons, map entries or tag pairs
// of a batch; per-vertex entries of a set of meshes) stays on the calling
// thread.
constexpr size_t lwoItemsWorthThreads = 32768;

// The fewest faces a range of faces gets.
constexpr size_t lwoFacesPerRange = 16384;

// Runs work(i, begin, end) over the faces of meshes i = 0 .. meshCount - 1
// taken one after another (faceCount(i) each), in contiguous ranges side by
// side: each range gives one call per mesh it covers, with the faces
// [begin, end) of that mesh.
template <typename FaceCount, typename Work>
void forEachFaceRange(LoadWorkers& workers, int meshCount, FaceCount faceCount, Work work)
{
    forEachSegmentRange(
        workers, size_t(meshCount), [&](size_t m) { return size_t(faceCount(int(m))); }, lwoFacesPerRange,
        [&](size_t, size_t m, size_t begin, size_t end) { work(int(m), int(begin), int(end)); });
}
