/*
 * Runs a callback over [0, count) split into contiguous ranges, with the calling thread taking the
 * first range and joining the helper threads before it returns.
 */
#include "model/parallel_ranges.h"

#include <algorithm>
#include <pthread.h>
#include <unistd.h>

namespace {

constexpr size_t mostRanges = 8;

struct Range {
    void (*work)(void*, size_t, size_t);
    void* context;
    size_t begin;
    size_t end;
};

void* runRange(void* range)
{
    const Range* r = static_cast<const Range*>(range);
    r->work(r->context, r->begin, r->end);
    return nullptr;
}

size_t processors()
{
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? size_t(online) : 1;
}

}

void forEachRange(size_t count, size_t minimumPerRange, void (*work)(void*, size_t, size_t), void* context)
{
    if (count == 0)
        return;
    // For count 100, minimum 30 and eight processors, min(3, 8, 8) gives 3 ranges.
    size_t ranges = std::min({count / std::max<size_t>(minimumPerRange, 1), processors(), mostRanges});
    if (ranges <= 1) {
        work(context, 0, count);
        return;
    }
    // These arrays live on the stack. The parts must outlive the helpers, which holds because
    // every started helper is joined below.
    Range parts[mostRanges];
    pthread_t helpers[mostRanges];
    bool started[mostRanges] = {};
    // Rounding the share up may leave too few items for the last ranges.
    size_t perRange = (count + ranges - 1) / ranges;
    // For count 9 with 8 ranges, perRange is 2, so only 5 ranges are needed and the last one is
    // [8, 9).
    ranges = (count + perRange - 1) / perRange;
    for (size_t i = 0; i < ranges; i++)
        parts[i] = {work, context, i * perRange, std::min(count, (i + 1) * perRange)};
    for (size_t i = 1; i < ranges; i++)
        started[i] = pthread_create(&helpers[i], nullptr, runRange, &parts[i]) == 0;
    runRange(&parts[0]);
    for (size_t i = 1; i < ranges; i++) {
        if (started[i])
            pthread_join(helpers[i], nullptr);
        else
            runRange(&parts[i]);
    }
}
