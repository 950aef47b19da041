#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "model/object3d.h"
#include "model/parallel_ranges.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

// The arrays of a large object are tens of megabytes, and a load spends more
// time having the system map and clear their pages than reading the file.
// Large blocks are therefore aligned to huge pages and backed by them where
// the system offers them (one fault per 2 MB instead of 512), and cleared by
// several threads at once, which fault their pages in parallel. The result
// is the same zero-filled block calloc gives.

namespace {

constexpr size_t hugePage = size_t(2) << 20;
// A huge page costs about what half of it costs in small pages, so an
// array's last partial huge page is taken whole from this much on, and
// smaller arrays stay with calloc.
constexpr size_t wholePageFrom = hugePage / 2;
constexpr size_t pagesPerClearingThread = 2;

}

void* allocateRecords(size_t count, size_t size)
{
    if (count == 0 || size == 0 || count > SIZE_MAX / size)
        return nullptr;
    size_t bytes = count * size;
    if (bytes < wholePageFrom)
        return calloc(count, size);
    size_t tail = bytes % hugePage;
    size_t block = tail >= wholePageFrom ? bytes - tail + hugePage : bytes;
    void* records = nullptr;
    if (posix_memalign(&records, hugePage, block) != 0)
        return nullptr;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Only a hint: where huge pages cannot be had, the block stays as it is.
    size_t hinted = block & ~(hugePage - 1);
    if (hinted > 0)
        madvise(records, hinted, MADV_HUGEPAGE);
#endif
    // In whole huge pages, so that no two threads fault the same one.
    unsigned char* start = static_cast<unsigned char*>(records);
    forEachRange((bytes + hugePage - 1) / hugePage, pagesPerClearingThread, [&](size_t first, size_t end) {
        memset(start + first * hugePage, 0, std::min(end * hugePage, bytes) - first * hugePage);
    });
    return records;
}
