#pragma once

// Counts the calls to malloc, calloc, realloc, new and new[] made by the code
// linked statically into the executable: linking with this library wraps
// them (the GL driver, GLU and Qt call the C library directly and are not
// counted). Our drawing code must allocate nothing per frame.

void startCountingAllocations();

// Stops counting; the allocations since the start.
int stopCountingAllocations();

// Whether the counter sees one malloc and one new made while counting.
bool allocationsAreCounted();
