#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "model/object3d.h"
#include "model/record_memory.h"

#if defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

// The arrays of a large object are tens of megabytes, and a load can spend
// more time having the system map and clear their pages than decoding the
// file. Hence:
// - freed memory stays with the process (blocks below 32 MB, up to 512 MB of
//   them), so that the next load reuses pages that are mapped already;
// - the arrays a reader fills whole are not cleared first: their pages are
//   faulted in by the threads that decode into them, side by side, once;
// - those of 1 MB or more are placed on the page kind that this process
//   found cheaper. The first ones that come from memory new to the process
//   give a quarter of a huge page faulted in small pages and, where those
//   are dear, a huge page, each timed; from then on every large array is
//   advised to the cheaper kind, and aligned to huge pages when that is
//   huge pages (the last partial huge page taken whole when it holds at
//   least half of one, so no array wastes more than 1 MB).

bool hugePagesMayPay(double smallMsPerMb)
{
    // Hosts of the first kind were measured at 0.45 to 0.9 ms per MB, those
    // of the second at 2.9 to 4.
    constexpr double cheapSmallPages = 1.5;
    return smallMsPerMb >= cheapSmallPages;
}

PageKind cheaperPageKind(double smallMsPerMb, double hugeMsPerMb)
{
    // A wrong bet on huge pages costs up to six times a small page's price;
    // a wrong bet on small pages about twice a huge page's. So huge pages
    // must win by a margin that a disturbed sample cannot make up.
    constexpr double hugeMustCostBelow = 0.75;
    if (!hugePagesMayPay(smallMsPerMb) || !(hugeMsPerMb > 0))
        return PageKind::small;
    return hugeMsPerMb < hugeMustCostBelow * smallMsPerMb ? PageKind::huge : PageKind::small;
}

#if defined(__linux__) && defined(MADV_HUGEPAGE)
namespace {

constexpr size_t megabyte = size_t(1) << 20;
constexpr size_t hugePage = 2 * megabyte;
// Blocks below this come from the heap and stay with the process when freed,
// up to keptFreeMemory of them; larger ones are mapped for themselves and
// given back on release.
constexpr size_t largestKeptBlock = size_t(32) << 20;
constexpr size_t keptFreeMemory = size_t(512) << 20;
// The C library's mmap threshold until a program sets one.
constexpr size_t defaultMmapThreshold = size_t(128) << 10;
// Fresh memory timed each way before the choice is made: one huge page, and
// a quarter of one in small pages, which tell their price as well and cost
// the most where they are dear.
constexpr size_t sampleBytes[2] = {hugePage / 4, hugePage};

size_t smallPage()
{
    static const size_t size = size_t(sysconf(_SC_PAGESIZE));
    return size;
}

bool heapKept()
{
    static const bool kept = keepFreedMemory(mallopt);
    return kept;
}

// What this process has learnt about fresh memory: the samples so far and,
// once both kinds have theirs, the choice.
struct PageChoice {
    std::mutex lock;
    double milliseconds[2] = {0, 0};
    double megabytes[2] = {0, 0};
    bool made = false;
    PageKind kind = PageKind::small;
};

PageChoice& pageChoice()
{
    static PageChoice choice;
    return choice;
}

int advice(PageKind kind)
{
    return kind == PageKind::huge ? MADV_HUGEPAGE : MADV_NOHUGEPAGE;
}

// True when no page of the huge page at start is mapped: its first touch
// faults every one of them in.
bool untouched(unsigned char* start)
{
    unsigned char resident[hugePage / 4096];
    size_t pages = hugePage / smallPage();
    if (pages > sizeof resident || mincore(start, hugePage, resident) != 0)
        return false;
    for (size_t i = 0; i < pages; i++)
        if (resident[i] & 1)
            return false;
    return true;
}

// Advises one huge page of fresh memory as the kind not yet sampled, faults
// in its sample's bytes and times them: small pages first, huge pages only
// where they may pay. Chooses once that is known.
void sample(PageChoice& choice, unsigned char* start)
{
    int k = choice.megabytes[0] == 0 ? 0 : 1;
    PageKind kind = k == 0 ? PageKind::small : PageKind::huge;
    madvise(start, hugePage, advice(kind));
    auto begin = std::chrono::steady_clock::now();
    memset(start, 0, sampleBytes[k]);
    auto end = std::chrono::steady_clock::now();
    choice.milliseconds[k] += std::chrono::duration<double, std::milli>(end - begin).count();
    choice.megabytes[k] += double(sampleBytes[k]) / double(megabyte);
    double small = choice.milliseconds[0] / choice.megabytes[0];
    if (k == 0 && hugePagesMayPay(small))
        return;
    double huge = k == 1 ? choice.milliseconds[1] / choice.megabytes[1] : std::nan("");
    choice.kind = cheaperPageKind(small, huge);
    choice.made = true;
}

// An array aligned to huge pages; its whole huge pages are sampled while
// the choice is open and advised to the chosen kind after.
void* alignedBlock(PageChoice& choice, size_t bytes)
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
    size_t advised = 0;
    for (; advised < whole && !choice.made; advised += hugePage)
        if (untouched(start + advised))
            sample(choice, start + advised);
    if (choice.made && advised < whole)
        madvise(start + advised, whole - advised, advice(choice.kind));
    return records;
}

// An array on small pages, advised so also where huge pages are the
// system's default.
void* smallPagedBlock(size_t bytes)
{
    void* records = malloc(bytes);
    if (!records)
        return nullptr;
    uintptr_t first = (reinterpret_cast<uintptr_t>(records) + smallPage() - 1) & ~uintptr_t(smallPage() - 1);
    uintptr_t last = (reinterpret_cast<uintptr_t>(records) + bytes) & ~uintptr_t(smallPage() - 1);
    if (first < last)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_NOHUGEPAGE);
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

static bool recordsFit(size_t count, size_t size)
{
    return count != 0 && size != 0 && count <= SIZE_MAX / size;
}

void* allocateRecords(size_t count, size_t size)
{
    if (!recordsFit(count, size))
        return nullptr;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    heapKept();
#endif
    return calloc(count, size);
}

void* allocateRecordsToFill(size_t count, size_t size)
{
    if (!recordsFit(count, size))
        return nullptr;
    size_t bytes = count * size;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (heapKept() && bytes >= hugePage / 2) {
        PageChoice& choice = pageChoice();
        std::lock_guard<std::mutex> guard(choice.lock);
        if (choice.made && choice.kind == PageKind::small)
            return smallPagedBlock(bytes);
        return alignedBlock(choice, bytes);
    }
#endif
    return malloc(bytes);
}
