#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "model/load_workers.h"
#include "model/segment_ranges.h"

// Every item of every segment runs exactly once, whatever the split, and a
// call returns only when all of them are done: the decoders write disjoint
// parts of one array on these threads and read the result right after.
TEST(LoadWorkers, EveryItemOnceAndNothingBeyond)
{
    struct Case {
        std::vector<size_t> segments;
        size_t minimumPerRange;
    } cases[] = {
        {{}, 1},
        {{0}, 1},
        {{1}, 1},
        {{7}, 1},
        {{9}, 2},
        {{1000}, 1},
        {{1001}, 100},
        {{100}, 0},
        {{3, 0, 5, 0, 0, 9}, 2},
        {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 1},
        {{500, 2, 700}, 64},
        {{0, 0, 4000}, 100},
    };
    LoadWorkers workers;
    for (const Case& c : cases) {
        std::vector<std::vector<std::atomic<int>>> visits;
        for (size_t size : c.segments)
            visits.emplace_back(size + 1);
        std::atomic<int> badPieces{0};
        forEachSegmentRange(
            workers, c.segments.size(), [&](size_t s) { return c.segments[s]; }, c.minimumPerRange,
            [&](size_t range, size_t s, size_t begin, size_t end) {
                if (begin >= end || end > c.segments[s] || range >= mostSegmentRanges)
                    badPieces++;
                for (size_t i = begin; i < end && i <= c.segments[s]; i++)
                    visits[s][i]++;
            });
        for (size_t s = 0; s < c.segments.size(); s++) {
            for (size_t i = 0; i < c.segments[s]; i++)
                ASSERT_EQ(visits[s][i].load(), 1) << "item " << i << " of segment " << s;
            EXPECT_EQ(visits[s][c.segments[s]].load(), 0) << "segment " << s;
        }
        EXPECT_EQ(badPieces.load(), 0);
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

// A load that is not worth threads does every task on the calling thread.
TEST(LoadWorkers, WithoutHelpersEveryTaskRunsOnTheCallingThread)
{
    LoadWorkers workers(false);
    std::atomic<int> elsewhere{0};
    std::atomic<int> runs{0};
    const std::thread::id caller = std::this_thread::get_id();
    for (int call = 0; call < 3; call++) {
        workers.forEachTask(40, [&](size_t) {
            runs++;
            if (std::this_thread::get_id() != caller)
                elsewhere++;
        });
    }
    EXPECT_EQ(runs.load(), 120);
    EXPECT_EQ(elsewhere.load(), 0);
}
