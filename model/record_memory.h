#pragma once

// The heap settings and the page sizes behind allocateRecords and
// allocateRecordsToFill, apart so that tests can feed them stand-ins.

// Has the C library keep freed memory for the next load: its mmap threshold
// raised to 32 MB and its trim threshold to 512 MB, through set (mallopt, or
// a stand-in). Both settings are made or neither: when the second is
// refused, the first goes back to the value the library starts with. True
// when both were made. Linux only.
bool keepFreedMemory(int (*set)(int option, int value));

enum class PageKind {
    small,   // the system's 4 KiB pages
    huge,    // 2 MB transparent huge pages
};

// The page kind for the large arrays of a load, given what memory new to
// the process cost on each (milliseconds per megabyte, first touch). Which
// is cheaper depends on the host: where freed memory goes back to a
// hypervisor in 2 MB blocks, every fresh huge page is faulted in there too
// and costs several times a small one; where each small page costs the
// hypervisor an exit, huge pages cost half as much or less. Small pages
// unless huge ones are clearly cheaper, since they are what every process
// gets anyway.
PageKind cheaperPageKind(double smallMsPerMb, double hugeMsPerMb);
