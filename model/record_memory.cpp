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
// A block is backed by whole huge pages when that wastes at most a quarter
// of it; smaller ones stay with calloc.
constexpr size_t wasteShare = 4;
constexpr size_t smallestLargeBlock = hugePage - hugePage / (wasteShare + 1);
constexpr size_t pagesPerClearingThread = 2;

}

void* allocateRecords(size_t count, size_t size)
{
    if (count == 0 || size == 0 || count > SIZE_MAX / size)
        return nullptr;
    size_t bytes = count * size;
    if (bytes < smallestLargeBlock)
        return calloc(count, size);
    size_t whole = (bytes + hugePage - 1) & ~(hugePage - 1);
    size_t block = whole - bytes <= bytes / wasteShare ? whole : bytes;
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
