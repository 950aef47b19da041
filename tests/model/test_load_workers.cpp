#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "model/load_workers.h"

// Every task and every item of a range runs exactly once, whatever the
// split, and a call returns only when all of them are done: the decoders
// write disjoint parts of one array on these threads and read the result
// right after.
TEST(LoadWorkers, EveryItemOnceAndNothingBeyond)
{
    struct Case {
        size_t count;
        size_t minimumPerRange;
    } cases[] = {
        {0, 1}, {1, 1}, {7, 1}, {9, 2}, {10, 3}, {17, 2}, {1000, 1}, {1001, 100}, {65, 8}, {100, 0},
    };
    LoadWorkers workers;
    for (const Case& c : cases) {
        std::vector<std::atomic<int>> visits(c.count + 1);
        std::atomic<int> emptyRanges{0};
        workers.forEachRange(c.count, c.minimumPerRange, [&](size_t begin, size_t end) {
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

// Many calls in a row on one set of helpers, of every size, with tasks of
// uneven length: no call may lose a task, run one twice, run one of an
// earlier call or return before its slowest task is done.
TEST(LoadWorkers, SuccessiveCallsEachFinishTheirOwnTasks)
{
    LoadWorkers workers;
    std::set<std::thread::id> threads;
    std::mutex threadsLock;
    for (size_t call = 0; call < 300; call++) {
        size_t count = call % 37;
        std::vector<std::atomic<size_t>> runs(count);
        workers.forEachTask(count, [&](size_t i) {
            if (i == 0 && call % 10 == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            runs[i].fetch_add(call + 1);
            std::lock_guard<std::mutex> guard(threadsLock);
            threads.insert(std::this_thread::get_id());
        });
        for (size_t i = 0; i < count; i++)
            ASSERT_EQ(runs[i].load(), call + 1) << "task " << i << " of call " << call;
    }
    if (LoadWorkers::threadLimit() > 1) {
        EXPECT_GT(threads.size(), 1u) << "the helpers took no task";
    }
}
