/*
 * Reads the rest of the file in 64 KiB blocks, stops at the first block holding a zero byte, then
 * seeks back.
 */
#include "viewport/document/zero_byte.h"

#include <cstring>

bool holdsZeroByte(std::FILE* file)
{
    const long start = std::ftell(file);
    char block[64 * 1024];
    bool found = false;
    size_t got;
    while (!found && (got = std::fread(block, 1, sizeof block, file)) > 0)
        found = std::memchr(block, '\0', got) != nullptr;
    std::clearerr(file);
    if (start >= 0)
        std::fseek(file, start, SEEK_SET);
    return found;
}
