/*
 * Counts heap allocations through the linker's symbol wrapping: each __wrap_ function replaces
 * malloc, calloc, realloc, operator new or operator new[], counts the call while counting is on,
 * then passes it to its __real_ counterpart.
 */
#include "tests/gl/allocation_counter.h"

#include <cstdlib>
#include <new>

namespace {
bool counting = false;
int allocations = 0;
}

extern "C" {
void* __real_malloc(size_t size);
void* __real_calloc(size_t count, size_t size);
void* __real_realloc(void* pointer, size_t size);
void* __real__Znwm(size_t size);
void* __real__Znam(size_t size);

void* __wrap_malloc(size_t size)
{
    // Adding the bool counts one only while counting is on, with no branch.
    allocations += counting;
    return __real_malloc(size);
}

void* __wrap_calloc(size_t count, size_t size)
{
    allocations += counting;
    return __real_calloc(count, size);
}

void* __wrap_realloc(void* pointer, size_t size)
{
    allocations += counting;
    return __real_realloc(pointer, size);
}

void* __wrap__Znwm(size_t size)
{
    allocations += counting;
    return __real__Znwm(size);
}

void* __wrap__Znam(size_t size)
{
    allocations += counting;
    return __real__Znam(size);
}
}

void startCountingAllocations()
{
    allocations = 0;
    counting = true;
}

int stopCountingAllocations()
{
    counting = false;
    return allocations;
}

bool allocationsAreCounted()
{
    startCountingAllocations();
    // The volatile pointers keep the compiler from dropping these calls; free and delete are not
    // wrapped, so exactly two are expected.
    void* volatile block = malloc(16);
    free(block);
    int* volatile number = new int(1);
    delete number;
    return stopCountingAllocations() == 2;
}
