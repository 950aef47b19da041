#include "tests/support/writer_targa.h"

#include "tests/support/byte_writer.h"

std::vector<uint8_t> solidTarga(int size, uint8_t red, uint8_t green, uint8_t blue, bool version2)
{
    ByteWriter file;
    // No image ID, no colour map, type 2 (true colour), origin (0, 0).
    file.u8(0).u8(0).u8(2).u16le(0).u16le(0).u8(0).u16le(0).u16le(0);
    file.u16le(uint16_t(size)).u16le(uint16_t(size)).u8(24).u8(0);
    for (int i = 0; i < size * size; i++)
        file.u8(blue).u8(green).u8(red);
    // No extension area and no developer directory before the signature.
    if (version2)
        file.u32le(0).u32le(0).text("TRUEVISION-XFILE.").u8(0);
    return file.data;
}
