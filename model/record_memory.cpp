#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "model/object3d.h"
#include "model/parallel_ranges.h"
#include "model/record_memory.h"

#if defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

// The arrays of a large object are tens of megabytes, and a load can spend
// more time having the system map and clear their pages than reading the
// file. Three things keep that down:
// - freed memory stays with the process (blocks below 32 MB, up to 512 MB of
//   them), so that the next load reuses pages that are mapped already
//   instead of faulting in new ones;
// - arrays of 1 MB or more are aligned to huge pages and, in memory the
//   process has not touched yet, backed by them where the system offers them
//   (one fault per 2 MB instead of 512); the last partial huge page is taken
//   whole when it holds at least half of one, so no array wastes more than
//   1 MB;
// - such untouched memory is cleared by several threads at once, which fault
//   its pages in in parallel.
// Every array is zero-filled, as calloc gives it. Where the C library does
// not take these settings, arrays come from calloc as they are.

#if defined(__linux__) && defined(MADV_HUGEPAGE)
namespace {

constexpr size_t hugePage = size_t(2) << 20;
constexpr size_t hugePagesPerThread = 2;
// Blocks below this come from the heap and stay with the process when freed,
// up to keptFreeMemory of them; larger ones are mapped for themselves and
// given back on release.
constexpr size_t largestKeptBlock = size_t(32) << 20;
constexpr size_t keptFreeMemory = size_t(512) << 20;
// The C library's mmap threshold until a program sets one.
constexpr size_t defaultMmapThreshold = size_t(128) << 10;

size_t smallPage()
{
    static const size_t size = size_t(sysconf(_SC_PAGESIZE));
    return size;
}

// True when most of the range is not mapped yet. The pages are asked about a
// slice at a time, so that the question needs no memory of its own.
bool mostlyUntouched(unsigned char* start, size_t length)
{
    unsigned char resident[4096];
    size_t pages = length / smallPage();
    size_t mapped = 0;
    for (size_t done = 0; done < pages;) {
        size_t slice = std::min(pages - done, sizeof resident);
        if (mincore(start + done * smallPage(), slice * smallPage(), resident) != 0)
            return false;
        for (size_t i = 0; i < slice; i++)
            mapped += resident[i] & 1;
        done += slice;
    }
    return mapped < pages / 2;
}

// Memory the process reused is mapped already and cleared on this thread.
void* alignedBlock(size_t bytes)
{
    size_t tail = bytes % hugePage;
    size_t block = bytes;
    if (tail >= hugePage / 2) {
        if (bytes - tail > SIZE_MAX - hugePage)
            return nullptr;
        block = bytes - tail + hugePage;
    }
    void* records = nullptr;
    if (posix_memalign(&records, hugePage, block) != 0)
        return nullptr;
    unsigned char* start = static_cast<unsigned char*>(records);
    size_t whole = block & ~(hugePage - 1);
    if (whole == 0 || !mostlyUntouched(start, whole)) {
        memset(start, 0, bytes);
        return records;
    }
    // Only a hint: where huge pages cannot be had, small pages are faulted.
    madvise(records, whole, MADV_HUGEPAGE);
    forEachRange((bytes + hugePage - 1) / hugePage, hugePagesPerThread, [=](size_t from, size_t to) {
        memset(start + from * hugePage, 0, std::min(to * hugePage, bytes) - from * hugePage);
    });
    return records;
}

}

bool keepFreedMemory(int (*set)(int option, int value))
{
    if (set(M_MMAP_THRESHOLD, int(largestKeptBlock)) != 1)
        return false;
    if (set(M_TRIM_THRESHOLD, int(keptFreeMemory)) == 1)
        return true;
    // The library cannot say what the threshold was, so it gets the one it starts with.
    set(M_MMAP_THRESHOLD, int(defaultMmapThreshold));
    return false;
}
#endif

void* allocateRecords(size_t count, size_t size)
{
    if (count == 0 || size == 0 || count > SIZE_MAX / size)
        return nullptr;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    static const bool kept = keepFreedMemory(mallopt);
    size_t bytes = count * size;
    if (kept && bytes >= hugePage / 2)
        return alignedBlock(bytes);
    return calloc(count, size);
#else
    return calloc(count, size);
#endif
}
