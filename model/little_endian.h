/*
 * Reads 16-bit, 32-bit and float values low byte first from any byte pointer, with no alignment
 * needed; floatAt copies the 32 bits into a float.
 */
#pragma once

#include <cstdint>
#include <cstring>

// Values of a little-endian file, taken from its bytes.

inline uint16_t wordAt(const unsigned char* bytes)
{
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

inline uint32_t dwordAt(const unsigned char* bytes)
{
    return wordAt(bytes) | static_cast<uint32_t>(wordAt(bytes + 2)) << 16;
}

inline float floatAt(const unsigned char* bytes)
{
    uint32_t bits = dwordAt(bytes);
    float value;
    memcpy(&value, &bits, sizeof value);
    return value;
}
