#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include "model/object3d.h"
#include "model/record_memory.h"
#include "tests/model/address_space.h"

// Record arrays as allocateRecords hands them out: zero-filled wherever
// their memory comes from, and null for every size that cannot be had; the
// arrays to fill as allocateRecordsToFill hands them out: whole and
// writable; and the choice of page size made from what fresh memory costs.

#if UNDER_ADDRESS_SANITIZER
// As the C library does, the sanitizer's allocator is to return null for a
// size it cannot serve, not end the process.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}
#endif

namespace {

constexpr size_t megabyte = size_t(1) << 20;
constexpr size_t hugePage = 2 * megabyte;

struct Size {
    size_t count;
    size_t size;
    const char* what;
};

const Size boundarySizes[] = {
    {87381, 12, "4 bytes under 1 MB"},
    {1, megabyte, "1 MB"},
    {87382, 12, "8 bytes over 1 MB"},
    {hugePage + megabyte - 4, 1, "a huge page and 4 bytes less than half of one"},
    {hugePage + megabyte, 1, "a huge page and half of one"},
    {(5 * hugePage + 32) / 12, 12, "five huge pages and 32 bytes"},
    {4 * hugePage / 16, 16, "four huge pages"},
    {(40 * megabyte + 4) / 4, 4, "40 MB and 4 bytes, mapped apart from the heap"},
};

uintptr_t address(const void* p)
{
    return reinterpret_cast<uintptr_t>(p);
}

void expectZeroed(const void* records, size_t bytes, const char* how)
{
    ASSERT_NE(records, nullptr) << how;
    const unsigned char* p = static_cast<const unsigned char*>(records);
    const unsigned char* nonzero = std::find_if(p, p + bytes, [](unsigned char b) { return b != 0; });
    EXPECT_EQ(nonzero, p + bytes) << how << ": byte " << (nonzero - p) << " of " << bytes << " is not zero";
}

// Dirties the whole array, then gives back to the system all but the first
// and the last small page of every huge page it spans: freed, the block is
// mostly untouched, with dirty pages here and there.
void dirtyAtBoundariesOnly(void* records, size_t bytes)
{
    memset(records, 0xA5, bytes);
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t start = address(records);
    for (uintptr_t from = start; from < start + bytes; from += hugePage) {
        uintptr_t to = std::min(from + hugePage, start + bytes);
        uintptr_t first = (from + page + page - 1) & ~(page - 1);
        uintptr_t last = (to - page) & ~(page - 1);
        if (first < last) {
            ASSERT_EQ(madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED), 0);
        }
    }
}

}  // namespace

// Each size three times: as it first comes, then in the block just freed
// after it was dirtied all over, then after it was dirtied and mostly given
// back. Blocks from 32 MB on are mapped anew each time.
TEST(RecordMemory, ArraysComeBackZeroedFromNewAndReusedMemory)
{
    for (const Size& size : boundarySizes) {
        SCOPED_TRACE(size.what);
        const size_t bytes = size.count * size.size;
        void* first = allocateRecords(size.count, size.size);
        expectZeroed(first, bytes, "as it first came");
        if (!first)
            continue;
        memset(first, 0xA5, bytes);
        free(first);

        void* reused = allocateRecords(size.count, size.size);
        expectZeroed(reused, bytes, "reused after dirtied all over");
        if (!reused)
            continue;
        dirtyAtBoundariesOnly(reused, bytes);
        free(reused);

        void* mostlyNew = allocateRecords(size.count, size.size);
        expectZeroed(mostlyNew, bytes, "reused after dirtied at the boundaries");
        free(mostlyNew);
    }
}

// Sizes past any address space, past the last huge page below SIZE_MAX
// (where rounding up to a whole one wraps round) and products that overflow,
// among them one that wraps round to 1 MB: below 1 MB the C library would
// refuse the product itself, from there on the aligned path would not.
TEST(RecordMemory, SizesThatCannotBeHadGiveNull)
{
    const Size sizes[] = {
        {1, SIZE_MAX - 100, "100 bytes under SIZE_MAX"},
        {1, SIZE_MAX - megabyte + 1, "the first byte of SIZE_MAX's last megabyte"},
        {1, SIZE_MAX - megabyte, "the byte before SIZE_MAX's last megabyte"},
        {1, SIZE_MAX - hugePage + 1, "the first byte of SIZE_MAX's last huge page"},
        {1, SIZE_MAX / 2 - 100, "100 bytes under half of SIZE_MAX"},
        {1, SIZE_MAX / 2 + 1, "1 byte over half of SIZE_MAX"},
        {SIZE_MAX / 2 + 1, 2, "a count times size of SIZE_MAX + 1"},
        {SIZE_MAX / 12 + 1, 12, "a count of 12-byte records past SIZE_MAX"},
        {SIZE_MAX, SIZE_MAX, "SIZE_MAX records of SIZE_MAX"},
        {(size_t(1) << 44) + 1, megabyte, "2^44 + 1 records of 1 MB, which wrap round to 1 MB"},
    };
    for (const Size& size : sizes) {
        void* records = allocateRecords(size.count, size.size);
        EXPECT_EQ(records, nullptr) << size.what;
        free(records);
        void* toFill = allocateRecordsToFill(size.count, size.size);
        EXPECT_EQ(toFill, nullptr) << size.what << ", to fill";
        free(toFill);
    }
    EXPECT_EQ(allocateRecords<Vertex>(SIZE_MAX / sizeof(Vertex) + 1), nullptr);
    EXPECT_EQ(allocateRecordsToFill<Vertex>(SIZE_MAX / sizeof(Vertex) + 1), nullptr);
}

// An array to fill holds every byte asked for, on whichever page size the
// process chose, and keeps what is written to it, also where the choice was
// made in its first huge pages.
TEST(RecordMemory, ArraysToFillHoldWhatIsWritten)
{
    for (const Size& size : boundarySizes) {
        SCOPED_TRACE(size.what);
        const size_t bytes = size.count * size.size;
        unsigned char* records = static_cast<unsigned char*>(allocateRecordsToFill(size.count, size.size));
        ASSERT_NE(records, nullptr);
        for (size_t i = 0; i < bytes; i++)
            records[i] = static_cast<unsigned char>(i * 7 + 1);
        size_t wrong = 0;
        for (size_t i = 0; i < bytes; i++)
            wrong += records[i] != static_cast<unsigned char>(i * 7 + 1);
        EXPECT_EQ(wrong, 0u);
        free(records);
    }
}

// Fresh memory as two kinds of host price it: where freed memory goes back
// to the hypervisor in 2 MB blocks, a fresh huge page costs about 3 ms per
// MB and small pages about 0.5; where every small page costs the hypervisor
// an exit, small pages cost 3 to 4 ms per MB and a huge page about 1.5. The
// load must take plain pages on the first, without even sampling huge
// pages, and huge pages on the second; plain pages wherever the two are
// close or a cost could not be measured.
TEST(RecordMemory, PageSizeChosenFromWhatFreshMemoryCosts)
{
    const double notSampled = std::nan("");
    struct Case {
        double smallMsPerMb;
        double hugeMsPerMb;
        bool sampleHuge;
        PageKind expected;
        const char* host;
    } cases[] = {
        {0.5, 3.0, false, PageKind::small, "freed memory goes back in 2 MB blocks"},
        {0.45, notSampled, false, PageKind::small, "the same, at its cheapest small pages"},
        {0.9, notSampled, false, PageKind::small, "the same, at its dearest"},
        {3.5, 1.5, true, PageKind::huge, "every small page costs an exit"},
        {3.0, 1.5, true, PageKind::huge, "the same, at its cheapest small pages"},
        {2.9, 1.4, true, PageKind::huge, "the same, as measured on another day"},
        {3.0, 3.0, true, PageKind::small, "both alike"},
        {3.0, 2.7, true, PageKind::small, "huge pages cheaper by less than a quarter"},
        {0.3, 0.1, false, PageKind::small, "both cheap: huge pages have little to save"},
        {0.0, 1.0, false, PageKind::small, "small pages too fast to measure"},
        {3.0, 0.0, true, PageKind::small, "huge pages too fast to measure"},
        {3.0, notSampled, true, PageKind::small, "huge pages not sampled"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hugePagesMayPay(c.smallMsPerMb), c.sampleHuge) << c.host;
        EXPECT_EQ(cheaperPageKind(c.smallMsPerMb, c.hugeMsPerMb), c.expected) << c.host;
    }
}

namespace {

// A C library that takes or refuses each heap setting, starting from the
// thresholds glibc starts with (128 KiB each).
struct FakeHeap {
    bool takesMmapThreshold;
    bool takesTrimThreshold;
    int mmapThreshold = 128 * 1024;
    int trimThreshold = 128 * 1024;
};
FakeHeap fakeHeap;

int setFakeHeap(int option, int value)
{
    if (option == M_MMAP_THRESHOLD && fakeHeap.takesMmapThreshold)
        fakeHeap.mmapThreshold = value;
    else if (option == M_TRIM_THRESHOLD && fakeHeap.takesTrimThreshold)
        fakeHeap.trimThreshold = value;
    else
        return 0;
    return 1;
}

}  // namespace

TEST(RecordMemory, HeapSettingsAreMadeBothOrNeither)
{
    for (bool mmap : {true, false}) {
        for (bool trim : {true, false}) {
            SCOPED_TRACE(testing::Message() << "takes mmap threshold " << mmap << ", trim threshold " << trim);
            fakeHeap = FakeHeap{mmap, trim};
            bool made = keepFreedMemory(setFakeHeap);
            EXPECT_EQ(made, mmap && trim);
            EXPECT_EQ(fakeHeap.mmapThreshold, made ? 32 << 20 : 128 * 1024);
            EXPECT_EQ(fakeHeap.trimThreshold, made ? 512 << 20 : 128 * 1024);
        }
    }
}
