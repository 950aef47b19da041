#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <pthread.h>
#include <type_traits>

// Helper threads for one load. They start when work first comes in more
// than one task, as many as the tasks can use, at most one fewer than the
// processors and never more than seven, and stop when the object is
// destroyed; starting threads per array or per mesh would cost as much as
// the work. The calling thread takes tasks too, and a helper that cannot be
// started leaves its share to the others, so every call does all its work
// whatever the system grants. Tasks must be independent of each other; a
// call returns when all of them ran. Not to be called from inside a task.
class LoadWorkers {
public:
    // Without helpers allowed, every call runs its tasks on the calling
    // thread, in order.
    explicit LoadWorkers(bool allowHelpers = true) : helpersAllowed(allowHelpers) {}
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

    // How many threads may run tasks at once: the processors, at most eight.
    static size_t threadLimit();

    // How many threads these workers may run tasks on: the limit, or one
    // where helpers are not allowed, or as many as started before one
    // could not.
    size_t threadsAvailable() const;

private:
    static constexpr size_t mostHelpers = 7;

    struct Helper {
        LoadWorkers* workers;
        pthread_t thread;
        unsigned seen;   // the last generation this helper took part in
    };

    void run(size_t count, void (*task)(void*, size_t), void* context);
    void startHelpers(size_t wanted);
    void takeTasks();
    void serve(Helper& helper);
    static void* helperMain(void* helper);

    Helper helpers[mostHelpers];
    size_t helperCount = 0;
    bool helpersAllowed;
    bool startFailed = false;

    std::mutex lock;
    std::condition_variable workArrived;
    std::condition_variable helperFinished;
    // The call in progress, written before its generation is published.
    void (*currentTask)(void*, size_t) = nullptr;
    void* currentContext = nullptr;
    size_t taskCount = 0;
    std::atomic<size_t> nextTask{0};
    std::atomic<unsigned> generation{0};
    std::atomic<size_t> helpersDone{0};
    std::atomic<bool> stopping{false};
};
