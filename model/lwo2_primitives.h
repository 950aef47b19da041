#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>

// The LWO2 readers' shared view of the file being read: big-endian primitive
// readers over one module-level handle. The file is read in large blocks
// into a window that the readers walk byte by byte; the position is kept
// here, so the loops that walk a chunk by its length never ask the C library
// for it. All of it has meaning only inside one call of readLwo2Object.
//
// Failure: a read that meets the end of the file, or a failed allocation
// (endLwoReadOutOfMemory), ends the read for good. Every read after that
// fails with its marker, every loop stops on lwoReadEnded(), and the object
// read so far is returned. This is the only way a read fails.

// The file being read; set by beginLwoRead.
extern FILE* lwoFile;

// An IFF id from its four letters, the first in the high byte.
constexpr uint32_t lwoId(const char (&letters)[5])
{
    return uint32_t(uint8_t(letters[0])) << 24 | uint32_t(uint8_t(letters[1])) << 16
        | uint32_t(uint8_t(letters[2])) << 8 | uint32_t(uint8_t(letters[3]));
}

// Every S0 string is read into a buffer of this size: 255 characters and the NUL.
constexpr int lwoNameSize = 256;

// The window onto the file; read it only through the functions below.
struct LwoWindow {
    const unsigned char* next;   // the next byte to read
    const unsigned char* limit;  // one past the last byte in the window
    long windowStart;            // file offset of the window's first byte
    long fileSize;
    bool ended;
    // The file held less than a read or a chunk length asked for: it is
    // damaged or cut short (a failed allocation ends the read without it).
    bool dataRanOut;
    // An allocation failed: the object holds only what fitted.
    bool memoryRanOut;
};
extern LwoWindow lwoWindow;
extern const unsigned char* const lwoWindowBase;

// Starts a read of the file from its current position.
void beginLwoRead(FILE* file);

// Ends the read as if the file ended here, for good, and notes that memory
// ran out.
void endLwoReadOutOfMemory();

// Records that the file holds less than it announces, without ending the read.
inline void noteLwoDataRanOut()
{
    lwoWindow.dataRanOut = true;
}

// True once a read has met the end of the file or the read has been ended.
inline bool lwoReadEnded()
{
    return lwoWindow.ended;
}

inline long lwoTell()
{
    return lwoWindow.windowStart + long(lwoWindow.next - lwoWindowBase);
}

// Moves to a file offset; past the end of the file the next read fails.
void lwoSeek(long position);

// Steps over count bytes: within the window without a call, else as lwoSeek.
inline void skipLwoBytes(long count)
{
    if (lwoWindow.limit - lwoWindow.next >= count)
        lwoWindow.next += count;
    else
        lwoSeek(lwoTell() + count);
}

// Bytes from the position to the end of the file.
inline long lwoBytesLeft()
{
    long left = lwoWindow.fileSize - lwoTell();
    return left > 0 ? left : 0;
}

// The slow paths: refill the window, or fail at the end of the file.
uint32_t readLwoBigEndianSlow(int count, uint32_t failed);
int readVXSlow();

// The values of the format's big-endian items at p, for the readers here
// and for the decoders that read stretches of the file on other threads.
inline uint16_t lwoU2At(const unsigned char* p)
{
    return uint16_t(p[0] << 8 | p[1]);
}

inline uint32_t lwoU4At(const unsigned char* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

inline float lwoF4At(const unsigned char* p)
{
    uint32_t bits = lwoU4At(p);
    float value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

// Below 0xFF00 an index takes two bytes; a first byte of 0xFF announces a
// 24-bit index in the three bytes after it.
inline long lwoVXSize(unsigned char first)
{
    return first == 0xFF ? 4 : 2;
}

inline int lwoVXAt(const unsigned char* p)
{
    return p[0] != 0xFF ? p[0] << 8 | p[1] : p[1] << 16 | p[2] << 8 | p[3];
}

// Each read gives its value, or on a read cut short by the end of the file
// (which ends the read): U1 0xFF, U2 0xFFFF, U4 all bits set, VX -1, F4 -1.0.
inline uint8_t readU1()
{
    if (lwoWindow.next < lwoWindow.limit)
        return *lwoWindow.next++;
    return uint8_t(readLwoBigEndianSlow(1, 0xFF));
}

inline uint16_t readU2()
{
    const unsigned char* p = lwoWindow.next;
    if (lwoWindow.limit - p >= 2) {
        lwoWindow.next = p + 2;
        return lwoU2At(p);
    }
    return uint16_t(readLwoBigEndianSlow(2, 0xFFFF));
}

inline uint32_t readU4()
{
    const unsigned char* p = lwoWindow.next;
    if (lwoWindow.limit - p >= 4) {
        lwoWindow.next = p + 4;
        return lwoU4At(p);
    }
    return readLwoBigEndianSlow(4, 0xFFFFFFFFu);
}

inline int readVX()
{
    const unsigned char* p = lwoWindow.next;
    if (lwoWindow.limit - p >= 4) {
        lwoWindow.next = p + lwoVXSize(p[0]);
        return lwoVXAt(p);
    }
    return readVXSlow();
}

inline float readF4()
{
    uint32_t bits = readU4();
    if (bits == 0xFFFFFFFFu && lwoReadEnded())
        return -1.0f;
    float value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

// Steps over one VX without reading past the end of the file; false (and
// nothing consumed) when the VX does not fit in the rest of the file. The
// counting passes use it, so that counting never ends the read.
bool skipWholeVXSlow();

inline bool skipWholeVX()
{
    const unsigned char* p = lwoWindow.next;
    if (lwoWindow.limit - p >= 4) {
        lwoWindow.next = p + lwoVXSize(p[0]);
        return true;
    }
    return skipWholeVXSlow();
}

// Reads an S0 string up to its NUL (or the end of the file) and the pad byte
// that makes its length even. A longer string than the buffer holds is
// consumed whole and stored cut to lwoNameSize - 1 characters.
void readLwoString(char* buffer);
