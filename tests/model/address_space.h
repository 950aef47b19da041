#pragma once

#include <cstdio>
#include <unistd.h>

// For tests that run loads under a limit on the address space.

// Whether this build runs under the address sanitizer. Its allocator takes
// over the heap: it refuses the C library's heap settings, ends the process
// on a size it cannot serve unless told to return null, and cannot run
// under a small address-space limit.
#if defined(__SANITIZE_ADDRESS__)
#define UNDER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef UNDER_ADDRESS_SANITIZER
#define UNDER_ADDRESS_SANITIZER 0
#endif

// The address space the process holds, in bytes; 0 when it cannot be read.
inline size_t addressSpaceInUse()
{
    unsigned long pages = 0;
    FILE* statm = fopen("/proc/self/statm", "r");
    if (statm) {
        if (fscanf(statm, "%lu", &pages) != 1)
            pages = 0;
        fclose(statm);
    }
    return pages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}
