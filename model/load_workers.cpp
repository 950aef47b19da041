#include "model/load_workers.h"

#include <algorithm>
#include <unistd.h>

namespace {
// The helpers decode from buffers of their own on the stack; this leaves
// room for them and for the sanitizers' bookkeeping without claiming the
// default eight megabytes of address space per thread.
constexpr size_t helperStackSize = size_t(2) << 20;
}

size_t LoadWorkers::threadLimit()
{
    static const size_t limit = [] {
        long online = sysconf(_SC_NPROCESSORS_ONLN);
        return std::clamp<size_t>(online > 0 ? size_t(online) : 1, 1, mostHelpers + 1);
    }();
    return limit;
}

size_t LoadWorkers::rangeCount(size_t count, size_t minimumPerRange)
{
    if (count == 0)
        return 0;
    size_t ranges = std::min(count / std::max<size_t>(minimumPerRange, 1), threadLimit());
    return std::max<size_t>(ranges, 1);
}

LoadWorkers::~LoadWorkers()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        stopping = true;
    }
    workArrived.notify_all();
    for (size_t i = 0; i < helperCount; i++)
        pthread_join(helpers[i], nullptr);
}

void LoadWorkers::startHelpers()
{
    helpersTried = true;
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return;
    pthread_attr_setstacksize(&attributes, helperStackSize);
    size_t wanted = threadLimit() - 1;
    while (helperCount < wanted && pthread_create(&helpers[helperCount], &attributes, helperMain, this) == 0)
        helperCount++;
    pthread_attr_destroy(&attributes);
}

void LoadWorkers::takeTasks()
{
    for (size_t i = nextTask.fetch_add(1); i < taskCount; i = nextTask.fetch_add(1))
        currentTask(currentContext, i);
}

void* LoadWorkers::helperMain(void* context)
{
    LoadWorkers& workers = *static_cast<LoadWorkers*>(context);
    unsigned seen = 0;
    std::unique_lock<std::mutex> guard(workers.lock);
    for (;;) {
        workers.workArrived.wait(guard, [&] { return workers.stopping || workers.generation != seen; });
        if (workers.stopping)
            return nullptr;
        seen = workers.generation;
        guard.unlock();
        workers.takeTasks();
        guard.lock();
        workers.helpersDone++;
        workers.helperFinished.notify_one();
    }
}

void LoadWorkers::run(size_t count, void (*task)(void*, size_t), void* context)
{
    if (count == 0)
        return;
    if (count > 1 && !helpersTried)
        startHelpers();
    if (count == 1 || helperCount == 0) {
        for (size_t i = 0; i < count; i++)
            task(context, i);
        return;
    }
    {
        std::lock_guard<std::mutex> guard(lock);
        currentTask = task;
        currentContext = context;
        taskCount = count;
        nextTask.store(0);
        helpersDone = 0;
        generation++;
    }
    workArrived.notify_all();
    takeTasks();
    // Every helper reports back, so none is still in this call's tasks when
    // the next call changes them.
    std::unique_lock<std::mutex> guard(lock);
    helperFinished.wait(guard, [&] { return helpersDone == helperCount; });
}
