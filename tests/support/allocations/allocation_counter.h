#pragma once

// Counts the calls to malloc, calloc, realloc, strdup, posix_memalign, new
// and new[] made by the code linked statically into the executable: linking
// with this library wraps them (the GL driver, GLU, Qt and the C library's
// own calls are not counted). Our drawing code must allocate nothing per
// frame; the readers must report every allocation that fails.

void startCountingAllocations();

// Stops counting, and failing; the allocations since the start.
int stopCountingAllocations();

// Whether the counter sees one malloc and one new made while counting.
bool allocationsAreCounted();

// Starts counting, and makes the allocation with this number (from 0) fail,
// and with onward every one after it too, as when memory runs out: the C
// functions return null (posix_memalign ENOMEM), new and new[] throw
// std::bad_alloc.
void startFailingAllocations(int number, bool onward);
