/*
 * ByteWriter appends values to its byte vector in either byte order, each call returning the
 * writer so that calls chain. The patch methods overwrite bytes already written, such as a length
 * known only later. openBytes and writeTempFile hand the bytes to code that reads from a FILE or
 * from a path.
 */
#include "tests/support/byte_writer.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

ByteWriter& ByteWriter::u8(uint8_t value)
{
    data.push_back(value);
    return *this;
}

ByteWriter& ByteWriter::u16le(uint16_t value)
{
    // Low byte first: 0x1234 appends 0x34, then 0x12.
    return u8(value & 0xFF).u8(value >> 8);
}

ByteWriter& ByteWriter::u32le(uint32_t value)
{
    return u16le(value & 0xFFFF).u16le(value >> 16);
}

ByteWriter& ByteWriter::f32le(float value)
{
    uint32_t bits;
    // The float's bit pattern is copied as it is and written as an integer.
    memcpy(&bits, &value, 4);
    return u32le(bits);
}

ByteWriter& ByteWriter::u16be(uint16_t value)
{
    return u8(value >> 8).u8(value & 0xFF);
}

ByteWriter& ByteWriter::u32be(uint32_t value)
{
    return u16be(value >> 16).u16be(value & 0xFFFF);
}

ByteWriter& ByteWriter::f32be(float value)
{
    uint32_t bits;
    memcpy(&bits, &value, 4);
    return u32be(bits);
}

ByteWriter& ByteWriter::text(const std::string& value)
{
    data.insert(data.end(), value.begin(), value.end());
    return *this;
}

ByteWriter& ByteWriter::raw(const std::vector<uint8_t>& value)
{
    data.insert(data.end(), value.begin(), value.end());
    return *this;
}

void ByteWriter::patchU32le(size_t offset, uint32_t value)
{
    // at() throws std::out_of_range when the four bytes reach past the end, so a patch never grows
    // the data.
    for (int i = 0; i < 4; i++)
        data.at(offset + i) = (value >> (8 * i)) & 0xFF;
}

void ByteWriter::patchU32be(size_t offset, uint32_t value)
{
    // High byte first: 0x01020304 writes 01, 02, 03, 04.
    for (int i = 0; i < 4; i++)
        data.at(offset + i) = (value >> (24 - 8 * i)) & 0xFF;
}

void ByteWriter::patchU16be(size_t offset, uint16_t value)
{
    data.at(offset) = value >> 8;
    data.at(offset + 1) = value & 0xFF;
}

FILE* openBytes(const std::vector<uint8_t>& bytes)
{
    FILE* file = tmpfile();
    if (!file)
        throw std::runtime_error("tmpfile failed");
    if (!bytes.empty() && fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
        throw std::runtime_error("tmpfile write failed");
    // Rewound so that the reader starts at the first byte.
    rewind(file);
    return file;
}

std::string writeTempFile(const std::vector<uint8_t>& bytes, const std::string& suffix)
{
    const char* dir = getenv("TMPDIR");
    std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/veltrane-XXXXXX" + suffix;
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkstemps fills in the six X's and leaves the suffix's characters at the end of the name.
    int fd = mkstemps(name.data(), static_cast<int>(suffix.size()));
    if (fd < 0)
        throw std::runtime_error("mkstemps failed");
    // A failed write returns -1, which as a size_t never equals the size, so it throws just as a
    // short write does.
    size_t written = bytes.empty() ? 0 : static_cast<size_t>(write(fd, bytes.data(), bytes.size()));
    close(fd);
    if (written != bytes.size())
        throw std::runtime_error("temporary file write failed");
    // The file stays on disk; its path is returned.
    return name.data();
}
