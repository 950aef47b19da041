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

size_t LoadWorkers::threadsAvailable() const
{
    if (!helpersAllowed)
        return 1;
    return startFailed ? helperCount + 1 : threadLimit();
}

LoadWorkers::~LoadWorkers()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        stopping.store(true);
    }
    workArrived.notify_all();
    for (size_t i = 0; i < helperCount; i++)
        pthread_join(helpers[i].thread, nullptr);
}

// Called between calls only, so a new helper starts at the generation
// before the one about to be published.
void LoadWorkers::startHelpers(size_t wanted)
{
    wanted = std::min(wanted, threadLimit() - 1);
    if (!helpersAllowed || startFailed || helperCount >= wanted)
        return;
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) {
        startFailed = true;
        return;
    }
    pthread_attr_setstacksize(&attributes, helperStackSize);
    while (helperCount < wanted) {
        Helper& helper = helpers[helperCount];
        helper = {this, pthread_t(), generation.load()};
        if (pthread_create(&helper.thread, &attributes, helperMain, &helper) != 0) {
            startFailed = true;
            break;
        }
        helperCount++;
    }
    pthread_attr_destroy(&attributes);
}

void LoadWorkers::takeTasks()
{
    for (size_t i = nextTask.fetch_add(1); i < taskCount; i = nextTask.fetch_add(1))
        currentTask(currentContext, i);
}

void* LoadWorkers::helperMain(void* context)
{
    Helper& helper = *static_cast<Helper*>(context);
    helper.workers->serve(helper);
    return nullptr;
}

void LoadWorkers::serve(Helper& helper)
{
    auto called = [&] { return stopping.load() || generation.load() != helper.seen; };
    for (;;) {
        {
            std::unique_lock<std::mutex> guard(lock);
            workArrived.wait(guard, called);
        }
        if (stopping.load())
            return;
        helper.seen = generation.load();
        takeTasks();
        {
            std::lock_guard<std::mutex> guard(lock);
            helpersDone.fetch_add(1);
        }
        helperFinished.notify_one();
    }
}

void LoadWorkers::run(size_t count, void (*task)(void*, size_t), void* context)
{
    if (count == 0)
        return;
    if (count > 1)
        startHelpers(count - 1);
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
        helpersDone.store(0);
        generation.fetch_add(1);
    }
    workArrived.notify_all();
    takeTasks();
    // Every helper reports back, so none is still in this call's tasks when
    // the next call changes them.
    std::unique_lock<std::mutex> guard(lock);
    helperFinished.wait(guard, [&] { return helpersDone.load() == helperCount; });
}
