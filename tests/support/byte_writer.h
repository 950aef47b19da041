#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Builds file images byte by byte, in either byte order.
class ByteWriter {
public:
    ByteWriter& u8(uint8_t value);
    ByteWriter& u16le(uint16_t value);
    ByteWriter& u32le(uint32_t value);
    ByteWriter& f32le(float value);
    ByteWriter& u16be(uint16_t value);
    ByteWriter& u32be(uint32_t value);
    ByteWriter& f32be(float value);
    ByteWriter& text(const std::string& value);   // the characters, no NUL
    ByteWriter& raw(const std::vector<uint8_t>& value);

    size_t size() const { return data.size(); }
    void patchU32le(size_t offset, uint32_t value);
    void patchU32be(size_t offset, uint32_t value);
    void patchU16be(size_t offset, uint16_t value);

    std::vector<uint8_t> data;
};

// An anonymous temporary file holding the bytes, positioned at its start;
// the caller closes it.
FILE* openBytes(const std::vector<uint8_t>& bytes);

// Writes the bytes to a new file under the system's temporary directory and
// returns its path; the name ends in the given suffix.
std::string writeTempFile(const std::vector<uint8_t>& bytes, const std::string& suffix);
