/*
 * Link-time wrappers around the C and C++ allocators share one counter. Each wrapped call goes
 * through counted(), which numbers it while counting is on and says whether it must fail.
 * startFailingAllocations resets the count and sets which call fails, stopCountingAllocations
 * turns failing off and returns the count, and allocationsAreCounted checks that the wrapping is
 * in place.
 */
#include "tests/support/allocations/allocation_counter.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <new>

namespace {
bool counting = false;
int allocations = 0;
int firstFailing = INT_MAX;
bool failingOnward = false;

// Counts one allocation; true when it is to fail.
bool counted()
{
    if (!counting)
        return false;
    // Numbers start at 0 and advance on failing calls too: with number 2, calls 0 and 1 succeed
    // and 2 fails, then 3 succeeds unless onward is set, in which case every later call fails.
    int number = allocations++;
    return number == firstFailing || (failingOnward && number > firstFailing);
}
}

extern "C" {
// The __real_ names reach the unwrapped functions; _Znwm and _Znam are the mangled operator new
// and new[] taking a size.
void* __real_malloc(size_t size);
void* __real_calloc(size_t count, size_t size);
void* __real_realloc(void* pointer, size_t size);
char* __real_strdup(const char* text);
int __real_posix_memalign(void** block, size_t alignment, size_t size);
void* __real__Znwm(size_t size);
void* __real__Znam(size_t size);

void* __wrap_malloc(size_t size)
{
    return counted() ? nullptr : __real_malloc(size);
}

void* __wrap_calloc(size_t count, size_t size)
{
    return counted() ? nullptr : __real_calloc(count, size);
}

void* __wrap_realloc(void* pointer, size_t size)
{
    return counted() ? nullptr : __real_realloc(pointer, size);
}

char* __wrap_strdup(const char* text)
{
    return counted() ? nullptr : __real_strdup(text);
}

int __wrap_posix_memalign(void** block, size_t alignment, size_t size)
{
    return counted() ? ENOMEM : __real_posix_memalign(block, alignment, size);
}

void* __wrap__Znwm(size_t size)
{
    if (counted())
        throw std::bad_alloc();
    return __real__Znwm(size);
}

void* __wrap__Znam(size_t size)
{
    if (counted())
        throw std::bad_alloc();
    return __real__Znam(size);
}
}

void startCountingAllocations()
{
    startFailingAllocations(INT_MAX, false);
}

void startFailingAllocations(int number, bool onward)
{
    allocations = 0;
    firstFailing = number;
    failingOnward = onward;
    counting = true;
}

int stopCountingAllocations()
{
    counting = false;
    firstFailing = INT_MAX;
    return allocations;
}

bool allocationsAreCounted()
{
    startCountingAllocations();
    // Volatile pointers keep the compiler from removing the malloc/free and new/delete pairs,
    // which would leave nothing to count.
    void* volatile block = malloc(16);
    free(block);
    int* volatile number = new int(1);
    delete number;
    return stopCountingAllocations() == 2;
}
