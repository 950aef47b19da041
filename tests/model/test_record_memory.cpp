#include <gtest/gtest.h>

#include <algorithm>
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
// their memory comes from, aligned to huge pages from 1 MB on, and null for
// every size that cannot be had.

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

// Every build but the sanitizer's (whose allocator refuses the heap
// settings) takes the aligned path; if it is switched off, the alignment
// checks below fail.
constexpr bool alignedFromOneMegabyte = !UNDER_ADDRESS_SANITIZER;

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

void expectZeroedAndAligned(const void* records, size_t bytes, const char* how)
{
    ASSERT_NE(records, nullptr) << how;
    const unsigned char* p = static_cast<const unsigned char*>(records);
    const unsigned char* nonzero = std::find_if(p, p + bytes, [](unsigned char b) { return b != 0; });
    EXPECT_EQ(nonzero, p + bytes) << how << ": byte " << (nonzero - p) << " of " << bytes << " is not zero";
    if (alignedFromOneMegabyte && bytes >= megabyte) {
        EXPECT_EQ(address(records) % hugePage, 0u) << how;
    }
}

// Dirties the whole array, then gives back to the system all but the first
// and the last small page of every huge page it spans: freed, the block is
// mostly untouched, with dirty pages at every boundary between the slices
// that are cleared on different threads.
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
// after it was dirtied all over (still mapped: cleared on one thread), then
// after it was dirtied at the slice boundaries and mostly given back (cleared
// on several threads, as new memory is). Blocks from 32 MB on are mapped
// anew each time.
TEST(RecordMemory, ArraysComeBackZeroedAndAlignedFromNewAndReusedMemory)
{
    for (const Size& size : boundarySizes) {
        SCOPED_TRACE(size.what);
        const size_t bytes = size.count * size.size;
        void* first = allocateRecords(size.count, size.size);
        expectZeroedAndAligned(first, bytes, "as it first came");
        if (!first)
            continue;
        memset(first, 0xA5, bytes);
        free(first);

        void* reused = allocateRecords(size.count, size.size);
        expectZeroedAndAligned(reused, bytes, "reused after dirtied all over");
        if (!reused)
            continue;
        dirtyAtBoundariesOnly(reused, bytes);
        free(reused);

        void* mostlyNew = allocateRecords(size.count, size.size);
        expectZeroedAndAligned(mostlyNew, bytes, "reused after dirtied at the boundaries");
        free(mostlyNew);
    }
}

// Sizes past any address space, past the last huge page below SIZE_MAX
// (where rounding up to a whole one wraps round) and products that overflow,
// among them one that wraps round to 1 MB: below 1 MB calloc would refuse
// the product itself, from there on the aligned path would not.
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
    }
    EXPECT_EQ(allocateRecords<Vertex>(SIZE_MAX / sizeof(Vertex) + 1), nullptr);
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
