#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "model/parallel_ranges.h"

// Every item is handed to exactly one range, whatever the split: the work on
// a large array must neither miss nor repeat an item, nor run past its end.
TEST(ParallelRanges, EveryItemOnceAndNothingBeyond)
{
    struct Case {
        size_t count;
        size_t minimumPerRange;
    } cases[] = {
        {0, 1}, {1, 1}, {7, 1}, {9, 2}, {10, 3}, {17, 2}, {1000, 1}, {1001, 100}, {65, 8}, {100, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::atomic<int>> visits(c.count + 1);
        std::atomic<int> emptyRanges{0};
        forEachRange(c.count, c.minimumPerRange, [&](size_t begin, size_t end) {
            if (begin >= end)
                emptyRanges++;
            for (size_t i = begin; i < end && i <= c.count; i++)
                visits[i]++;
        });
        for (size_t i = 0; i < c.count; i++)
            ASSERT_EQ(visits[i].load(), 1) << "item " << i << " of " << c.count;
        EXPECT_EQ(visits[c.count].load(), 0) << c.count;
        EXPECT_EQ(emptyRanges.load(), 0) << c.count;
    }
}
