#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <unistd.h>

#include "model/object3d.h"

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
constexpr size_t bytesPerClearingThread = size_t(4) << 20;
constexpr size_t mostClearingThreads = 8;

struct Slice {
    unsigned char* start;
    size_t length;
};

void* clearSlice(void* slice)
{
    const Slice* s = static_cast<const Slice*>(slice);
    memset(s->start, 0, s->length);
    return nullptr;
}

size_t clearingThreads(size_t bytes)
{
    long processors = sysconf(_SC_NPROCESSORS_ONLN);
    size_t wanted = std::min(bytes / bytesPerClearingThread, mostClearingThreads);
    return std::max<size_t>(1, std::min(wanted, size_t(processors > 0 ? processors : 1)));
}

// Slices of whole huge pages; a helper thread that cannot be started leaves
// its slice to this one.
void clearInParallel(unsigned char* block, size_t bytes)
{
    size_t threads = clearingThreads(bytes);
    size_t sliceLength = (bytes / threads + hugePage - 1) & ~(hugePage - 1);
    Slice slices[mostClearingThreads];
    pthread_t helpers[mostClearingThreads];
    bool started[mostClearingThreads] = {};
    size_t count = 0;
    for (size_t offset = 0; offset < bytes && count < threads; offset += sliceLength, count++)
        slices[count] = {block + offset, std::min(sliceLength, bytes - offset)};
    for (size_t i = 1; i < count; i++)
        started[i] = pthread_create(&helpers[i], nullptr, clearSlice, &slices[i]) == 0;
    clearSlice(&slices[0]);
    for (size_t i = 1; i < count; i++) {
        if (started[i])
            pthread_join(helpers[i], nullptr);
        else
            clearSlice(&slices[i]);
    }
}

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
    clearInParallel(static_cast<unsigned char*>(records), bytes);
    return records;
}
