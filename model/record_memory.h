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

// Which page kind is cheaper depends on the host: where freed memory goes
// back to a hypervisor in 2 MB blocks, every fresh huge page is faulted in
// there too and costs several times a small one; where each small page
// costs the hypervisor an exit, huge pages cost half as much or less.

// Whether huge pages are worth a sample, given what fresh small pages cost
// (milliseconds per megabyte, first touch): where small pages are cheap,
// huge pages have little to save, and their sample alone would cost a
// whole huge page where they are dear.
bool hugePagesMayPay(double smallMsPerMb);

// The page kind for the large arrays of a load, given what memory new to
// the process cost on each (hugeMsPerMb not a number when huge pages were
// not sampled). Small pages unless huge ones may pay and are clearly
// cheaper, since small pages are what every process gets anyway.
PageKind cheaperPageKind(double smallMsPerMb, double hugeMsPerMb);
