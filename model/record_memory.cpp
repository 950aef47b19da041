#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "model/object3d.h"
#include "model/parallel_ranges.h"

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

bool keepFreedMemory()
{
    return mallopt(M_MMAP_THRESHOLD, int(largestKeptBlock)) == 1
        && mallopt(M_TRIM_THRESHOLD, int(keptFreeMemory)) == 1;
}

size_t smallPage()
{
    static const size_t size = size_t(sysconf(_SC_PAGESIZE));
    return size;
}

// True when most of the range is not mapped yet.
bool mostlyUntouched(unsigned char* start, size_t length)
{
    std::vector<unsigned char> resident(length / smallPage());
    if (mincore(start, length, resident.data()) != 0)
        return false;
    size_t mapped = size_t(std::count_if(resident.begin(), resident.end(), [](unsigned char page) { return page & 1; }));
    return mapped < resident.size() / 2;
}

// Memory the process reused is mapped already and cleared on this thread.
void* alignedBlock(size_t bytes)
{
    size_t tail = bytes % hugePage;
    size_t block = tail >= hugePage / 2 ? bytes - tail + hugePage : bytes;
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
#endif

void* allocateRecords(size_t count, size_t size)
{
    if (count == 0 || size == 0 || count > SIZE_MAX / size)
        return nullptr;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    static const bool kept = keepFreedMemory();
    size_t bytes = count * size;
    if (kept && bytes >= hugePage / 2)
        return alignedBlock(bytes);
    return calloc(count, size);
#else
    return calloc(count, size);
#endif
}
