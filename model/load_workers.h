#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <pthread.h>
#include <type_traits>

// Helper threads for one load. They start when work first comes in more
// than one task, at most one fewer than the processors and never more than
// seven, and stop when the object is destroyed; starting threads per array
// or per mesh would cost as much as the work. The calling thread takes tasks
// too, and a helper that cannot be started leaves its share to the others,
// so every call does all its work whatever the system grants. Tasks must be
// independent of each other; a call returns when all of them ran.
class LoadWorkers {
public:
    LoadWorkers() = default;
    ~LoadWorkers();
    LoadWorkers(const LoadWorkers&) = delete;
    LoadWorkers& operator=(const LoadWorkers&) = delete;

    // Runs task(i) for every i in [0, count), each exactly once, in any order
    // and on any thread.
    template <typename Task>
    void forEachTask(size_t count, Task&& task)
    {
        using Callable = std::remove_reference_t<Task>;
        run(count, [](void* context, size_t i) { (*static_cast<Callable*>(context))(i); }, &task);
    }

    // Splits [0, count) into contiguous ranges of at least minimumPerRange
    // items, at most one per thread that may run, and runs work(begin, end)
    // on each.
    template <typename Work>
    void forEachRange(size_t count, size_t minimumPerRange, Work&& work)
    {
        size_t ranges = rangeCount(count, minimumPerRange);
        size_t perRange = ranges > 0 ? (count + ranges - 1) / ranges : 0;
        forEachTask(ranges, [&](size_t r) {
            size_t begin = r * perRange;
            size_t end = begin + perRange < count ? begin + perRange : count;
            if (begin < end)
                work(begin, end);
        });
    }

    // How many threads may run tasks at once: the processors, at most eight.
    static size_t threadLimit();

private:
    static constexpr size_t mostHelpers = 7;

    void run(size_t count, void (*task)(void*, size_t), void* context);
    static size_t rangeCount(size_t count, size_t minimumPerRange);
    void startHelpers();
    void takeTasks();
    static void* helperMain(void* workers);

    pthread_t helpers[mostHelpers];
    size_t helperCount = 0;
    bool helpersTried = false;

    std::mutex lock;
    std::condition_variable workArrived;
    std::condition_variable helperFinished;
    // The call in progress; a new generation wakes the helpers.
    void (*currentTask)(void*, size_t) = nullptr;
    void* currentContext = nullptr;
    size_t taskCount = 0;
    std::atomic<size_t> nextTask{0};
    unsigned generation = 0;
    size_t helpersDone = 0;
    bool stopping = false;
};
