#pragma once

// Whether this build runs under the address sanitizer. Its allocator takes
// over the heap: it refuses the C library's heap settings, ends the process
// on a size it cannot serve unless told to return null, and cannot start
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
