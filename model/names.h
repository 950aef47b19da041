#pragma once

// The one case-insensitive name compare of the readers: ASCII letters only,
// whatever the locale (the C library's compare in the "C" locale). Negative,
// zero or positive like strcmp.
int compareNamesIgnoringCase(const char* a, const char* b);

inline bool sameNameIgnoringCase(const char* a, const char* b)
{
    return compareNamesIgnoringCase(a, b) == 0;
}
