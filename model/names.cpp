/*
 * Compares two C strings byte by byte, lowering only ASCII capitals, and returns the first nonzero
 * difference.
 */
#include "model/names.h"

static unsigned char asciiLower(char c)
{
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

int compareNamesIgnoringCase(const char* a, const char* b)
{
    for (;; a++, b++) {
        int difference = asciiLower(*a) - asciiLower(*b);
        // A zero difference at a's terminator means b ended too, so equal strings return zero.
        if (difference != 0 || *a == '\0')
            return difference;
    }
}
