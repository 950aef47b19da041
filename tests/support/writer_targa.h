#pragma once

#include <cstdint>
#include <vector>

// An uncompressed 24-bit Targa image of one colour, size x size pixels: a
// Targa 2.0 file when `version2` (its signature is a footer, so Qt picks its
// reader by the name) or an older one without the footer, which Qt refuses.
std::vector<uint8_t> solidTarga(int size, uint8_t red, uint8_t green, uint8_t blue, bool version2);
