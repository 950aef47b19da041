#pragma once

#include <cstdint>
#include <cstdio>

// The LWO2 readers' shared view of the file being read: big-endian primitive
// readers over one module-level handle, with the position kept here so that
// the loops that walk a chunk by its length never ask the C library for it.
// All of it has meaning only inside one call of readLwo2Object.

// The file being read; set by beginLwoRead. Read it only through the functions
// below, which keep the position.
extern FILE* lwoFile;

// An IFF id from its four letters, the first in the high byte.
constexpr uint32_t lwoId(const char (&letters)[5])
{
    return uint32_t(uint8_t(letters[0])) << 24 | uint32_t(uint8_t(letters[1])) << 16
        | uint32_t(uint8_t(letters[2])) << 8 | uint32_t(uint8_t(letters[3]));
}

// Every S0 string is read into a buffer of this size: 255 characters and the NUL.
constexpr int lwoNameSize = 256;

// Starts a read of the file from its current position.
void beginLwoRead(FILE* file);

// Each read gives its value, or on a read cut short by the end of the file:
// U1 0xFF, U2 0xFFFF, U4 all bits set, VX -1, F4 -1.0.
uint8_t readU1();
uint16_t readU2();
uint32_t readU4();
int readVX();
float readF4();

// Reads an S0 string up to its NUL (or the end of the file) and the pad byte
// that makes its length even. A longer string than the buffer holds is
// consumed whole and stored cut to lwoNameSize - 1 characters.
void readLwoString(char* buffer);

long lwoTell();
void lwoSeek(long position);
long lwoBytesLeft();

// True once a read has met the end of the file (until the next seek) or the
// read has been halted.
bool lwoReadFailed();

// Ends the read as if the file ended here, for good: used when memory runs out.
void haltLwoRead();
