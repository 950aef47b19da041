#pragma once

#include <algorithm>
#include <cstddef>

#include "model/load_workers.h"

// No more ranges than LoadWorkers runs threads, so results kept per range
// fit in arrays of this size.
constexpr size_t mostSegmentRanges = 8;

// Takes the items of segments 0 to segments - 1 (sizeOf(s) items each) as
// one sequence, splits it into contiguous ranges of at least minimumPerRange
// items, at most one per thread, and runs work(range, segment, begin, end)
// for every piece of a segment that a range holds, begin and end counted
// within the segment. Many small segments and one large one spread alike;
// work too small for two ranges runs on the calling thread alone.
template <typename SizeOf, typename Work>
void forEachSegmentRange(LoadWorkers& workers, size_t segments, SizeOf sizeOf, size_t minimumPerRange, Work work)
{
    size_t total = 0;
    for (size_t s = 0; s < segments; s++)
        total += sizeOf(s);
    if (total == 0)
        return;
    size_t most = std::min(LoadWorkers::threadLimit(), mostSegmentRanges);
    size_t ranges = std::clamp<size_t>(total / std::max<size_t>(minimumPerRange, 1), 1, most);
    workers.forEachTask(ranges, [&](size_t range) {
        size_t begin = total * range / ranges;
        size_t end = total * (range + 1) / ranges;
        size_t start = 0;
        for (size_t s = 0; s < segments && start < end; s++) {
            size_t size = sizeOf(s);
            size_t from = std::max(begin, start);
            size_t to = std::min(end, start + size);
            if (from < to)
                work(range, s, from - start, to - start);
            start += size;
        }
    });
}
