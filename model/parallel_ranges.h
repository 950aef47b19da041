#pragma once

#include <cstddef>
#include <type_traits>

// Splits [0, count) into contiguous ranges of at least minimumPerRange items,
// at most one per processor and never more than eight, and runs work on each:
// the first range on the calling thread, the others on helper threads
// started for the call. A helper that cannot be started leaves its range to
// the calling thread. The ranges must be independent of each other; the call
// returns when all are done.
void forEachRange(size_t count, size_t minimumPerRange, void (*work)(void* context, size_t begin, size_t end),
                  void* context);

template <typename Work>
void forEachRange(size_t count, size_t minimumPerRange, Work&& work)
{
    using Callable = std::remove_reference_t<Work>;
    forEachRange(count, minimumPerRange,
                 [](void* context, size_t begin, size_t end) { (*static_cast<Callable*>(context))(begin, end); },
                 &work);
}
