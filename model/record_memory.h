#pragma once

// The heap settings behind allocateRecords, apart so that a test can make
// them through a C library that refuses one of them.

// Has the C library keep freed memory for the next load: its mmap threshold
// raised to 32 MB and its trim threshold to 512 MB, through set (mallopt, or
// a stand-in). Both settings are made or neither: when the second is
// refused, the first goes back to the value the library starts with. True
// when both were made. Linux only.
bool keepFreedMemory(int (*set)(int option, int value));
