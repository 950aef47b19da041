/*
 * Tests readTarga, which turns a Targa file's bytes into a QImage, or into a null image when it
 * refuses the file. One table of readable files, each with its expected pixels listed top row
 * first, drives the type, depth and origin test and two damage tests. In those, a cut short of the
 * needed bytes must give a null image, and random changes must give a null image or one of the
 * size the damaged header states. Other tests cover refused files, the 16384 limit on each side
 * and, in a child process, a huge claimed size.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <cstdio>
#include <initializer_list>
#include <random>
#include <unistd.h>
#include <utility>
#include <vector>

#include "viewport/image/targa_image.h"

// Targa files spelled byte by byte. The 18 header bytes are: ID length,
// colour-map type, image type, first map index (2 bytes, low first), map
// length (2), map entry bits, x and y origin (2 each), width (2), height (2),
// pixel bits, descriptor (bit 4 right to left, bit 5 top down). Colours are
// stored blue first.

namespace {

const QRgb red = qRgb(255, 0, 0);
const QRgb green = qRgb(0, 255, 0);
const QRgb blue = qRgb(0, 0, 255);
const QRgb white = qRgb(255, 255, 255);

struct Case {
    const char* what;
    std::vector<uint8_t> file;
    std::vector<std::vector<QRgb>> rows;   // the top row first
    size_t trailing;                       // bytes after the image data, not needed to read it
};

// Concatenates the parts in order, for files too long to spell out.
std::vector<uint8_t> joined(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> bytes;
    for (const std::vector<uint8_t>& part : parts)
        bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

// Red, green, then blue, white in file order, 24 bits each.
std::vector<uint8_t> twoRowsOfTwo(uint8_t descriptor)
{
    // A 2 x 2 true-colour image at 24 bits; only the descriptor changes. With 0x00, the first row
    // in the file is the bottom row, so the expected rows, top first, are blue, white and then
    // red, green; bit 4 (0x10) mirrors each row.
    return {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, descriptor,
            0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255};
}

const std::vector<Case>& readableFiles()
{
    // Built once and shared by three tests. In the map cases, indexes count from the map's first
    // index: with first index 2, the index bytes 2, 3 and 4 pick the map's entries 0, 1 and 2.
    static const std::vector<Case> cases = {
        {"true colour, 24 bits, bottom-up", twoRowsOfTwo(0x00), {{blue, white}, {red, green}}, 0},
        {"true colour, 24 bits, top-down", twoRowsOfTwo(0x20), {{red, green}, {blue, white}}, 0},
        {"true colour, 24 bits, bottom-up, right to left", twoRowsOfTwo(0x10), {{white, blue}, {green, red}}, 0},
        {"true colour, 24 bits, top-down, right to left", twoRowsOfTwo(0x30), {{green, red}, {white, blue}}, 0},
        {"true colour, 32 bits with 8 alpha bits",
         {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 32, 0x28,
          10, 20, 30, 40, 50, 60, 70, 255},
         {{qRgba(30, 20, 10, 40), qRgba(70, 60, 50, 255)}}, 0},
        // 1-5-5-5, five bits scaled to eight as x * 255 / 31 rounded; the top
        // bit set on the first pixel is no alpha.
        {"true colour, 16 bits",
         {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 1, 0, 16, 0x00,
          0x00, 0xc0, 0xe0, 0x03, 0x1f, 0x00, 0x1e, 0x06},
         {{qRgb(132, 0, 0), green, blue, qRgb(8, 132, 247)}}, 0},
        {"true colour, 15 bits",
         {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 15, 0x00,
          0x1f, 0x00, 0xff, 0x7f},
         {{blue, white}}, 0},
        {"grey, 8 bits",
         {0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 1, 0, 8, 0x00,
          0, 128, 255},
         {{qRgb(0, 0, 0), qRgb(128, 128, 128), white}}, 0},
        {"colour map of 24-bit entries from index 2",
         {0, 1, 1, 2, 0, 3, 0, 24, 0, 0, 0, 0, 2, 0, 2, 0, 8, 0x20,
          0, 0, 255, 0, 255, 0, 255, 0, 0,
          2, 3, 4, 2},
         {{red, green}, {blue, red}}, 0},
        {"colour map of 16-bit entries",
         {0, 1, 1, 0, 0, 2, 0, 16, 0, 0, 0, 0, 2, 0, 1, 0, 8, 0x00,
          0x1f, 0x00, 0x00, 0x7c,
          1, 0},
         {{red, blue}}, 0},
        {"colour map of 32-bit entries with alpha",
         {0, 1, 1, 0, 0, 2, 0, 32, 0, 0, 0, 0, 2, 0, 1, 0, 8, 0x00,
          10, 20, 30, 128, 0, 0, 255, 255,
          0, 1},
         {{qRgba(30, 20, 10, 128), red}}, 0},
        {"16-bit indexes into a map from index 256",
         {0, 1, 1, 0, 1, 2, 0, 24, 0, 0, 0, 0, 2, 0, 1, 0, 16, 0x00,
          0, 0, 255, 0, 255, 0,
          1, 1, 0, 1},
         {{green, red}}, 0},
        {"a map of 257 entries, the last one used",
         joined({{0, 1, 1, 0, 0, 1, 1, 16, 0, 0, 0, 0, 1, 0, 1, 0, 16, 0x00},
                 std::vector<uint8_t>(256 * 2, 0),
                 {0x00, 0x7c},
                 {0, 1}}),
         {{red}}, 0},
        {"image ID skipped",
         {3, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0x00,
          255, 255, 255,
          0, 0, 255},
         {{red}}, 0},
        {"colour map of a true-colour image skipped",
         {0, 1, 2, 0, 0, 1, 0, 24, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0x00,
          255, 255, 255,
          0, 0, 255},
         {{red}}, 0},
        {"run-length true colour: a run across a row end, then a raw packet",
         {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, 24, 0x20,
          0x83, 0, 0, 255,
          0x01, 0, 255, 0, 255, 0, 0},
         {{red, red, red}, {red, green, blue}}, 0},
        {"run-length true colour, 16 bits",
         {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 16, 0x00,
          0x81, 0x00, 0x7c},
         {{red, red}}, 0},
        {"run-length colour map from index 1",
         {0, 1, 9, 1, 0, 2, 0, 24, 0, 0, 0, 0, 2, 0, 2, 0, 8, 0x00,
          0, 0, 255, 0, 255, 0,
          0x01, 1, 2,
          0x81, 2},
         {{green, green}, {red, green}}, 0},
        {"run-length grey",
         {0, 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 1, 0, 8, 0x00,
          0x82, 7,
          0x00, 200},
         {{qRgb(7, 7, 7), qRgb(7, 7, 7), qRgb(7, 7, 7), qRgb(200, 200, 200)}}, 0},
        {"a last run of 128 pixels where 2 are left",
         {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 32, 0x08,
          0xff, 1, 2, 3, 4},
         {{qRgba(3, 2, 1, 4), qRgba(3, 2, 1, 4)}}, 0},
        {"a Targa 2.0 footer",
         {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0x00,
          0, 0, 255,
          0, 0, 0, 0, 0, 0, 0, 0, 'T', 'R', 'U', 'E', 'V', 'I', 'S', 'I', 'O', 'N', '-', 'X', 'F', 'I', 'L', 'E', '.', 0},
         {{red}}, 26},
    };
    return cases;
}

QImage read(const std::vector<uint8_t>& bytes)
{
    // The bytes go to readTarga as a QByteArray of the same length.
    return readTarga(QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
}

}

TEST(TargaImage, ReadsEveryTypeDepthAndOrigin)
{
    for (const Case& c : readableFiles()) {
        SCOPED_TRACE(c.what);
        const QImage image = read(c.file);
        // The expected width is the first row's length and the height the row count; a wrong size
        // ends the whole test before any pixels are compared.
        ASSERT_EQ(image.size(), QSize(int(c.rows[0].size()), int(c.rows.size())));
        for (int y = 0; y < image.height(); y++)
            for (int x = 0; x < image.width(); x++)
                EXPECT_EQ(image.pixel(x, y), c.rows[size_t(y)][size_t(x)]) << "at " << x << ", " << y;
    }
}

TEST(TargaImage, RefusesWhatItDoesNotRead)
{
    struct Refused {
        const char* what;
        std::vector<uint8_t> file;
    };
    // In the two index cases, the map starts at index 2 and holds one entry, so only index 2 is
    // valid; 1 and 3 fall outside it.
    const Refused cases[] = {
        {"no image data (type 0)", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0, 0, 0, 255}},
        {"an unknown type", {0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0, 0, 0, 255}},
        {"Huffman-coded colour map (type 32)", {0, 1, 32, 0, 0, 1, 0, 24, 0, 0, 0, 0, 1, 0, 1, 0, 8, 0, 0, 0, 255, 0}},
        {"width 0", {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 24, 0, 0, 0, 255}},
        {"height 0", {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 24, 0, 0, 0, 255}},
        {"true colour of 8 bits", {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 8, 0, 0, 0, 255}},
        {"true colour of 12 bits", {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 12, 0, 0, 0, 255}},
        {"grey of 16 bits", {0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 16, 0, 0, 0, 255}},
        {"24-bit indexes", {0, 1, 1, 0, 0, 1, 0, 24, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0, 0, 0, 255, 0, 0, 0}},
        {"a colour-mapped image without a map", {0, 0, 1, 0, 0, 1, 0, 24, 0, 0, 0, 0, 1, 0, 1, 0, 8, 0, 0, 0, 255, 0}},
        {"colour-map type 2", {0, 2, 2, 0, 0, 1, 0, 24, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0, 0, 0, 255, 0, 0, 255}},
        {"map entries of 8 bits", {0, 1, 1, 0, 0, 1, 0, 8, 0, 0, 0, 0, 1, 0, 1, 0, 8, 0, 7, 0}},
        {"an index below the map's first", {0, 1, 1, 2, 0, 1, 0, 24, 0, 0, 0, 0, 1, 0, 1, 0, 8, 0, 0, 0, 255, 1}},
        {"an index past the map's end", {0, 1, 1, 2, 0, 1, 0, 24, 0, 0, 0, 0, 1, 0, 1, 0, 8, 0, 0, 0, 255, 3}},
        {"a run-length index past the map's end",
         {0, 1, 9, 0, 0, 1, 0, 24, 0, 0, 0, 0, 2, 0, 1, 0, 8, 0, 0, 0, 255, 0x81, 1}},
        {"interleaved rows", {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0x40, 0, 0, 255}},
        {"an empty file", {}},
    };
    for (const Refused& c : cases)
        EXPECT_TRUE(read(c.file).isNull()) << c.what;
}

TEST(TargaImage, SidesAreLimitedTo16384)
{
    // Bytes 12 and 13 give the width, low byte first: 0x00, 0x40 is 16384. The 16385 grey bytes
    // that follow are enough for a side one pixel longer, so the refusal below comes from the
    // limit and not from short data.
    std::vector<uint8_t> file = {0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x40, 1, 0, 8, 0};
    file.resize(file.size() + 16385, 90);
    EXPECT_EQ(read(file).size(), QSize(16384, 1));
    // The width is now 0x01, 0x40, which is 16385.
    file[12] = 0x01;
    EXPECT_TRUE(read(file).isNull());
    file[12] = 0x00;
    // The swaps move 16384 into the height and leave the width at 1, so the limit on the other
    // side is checked.
    std::swap(file[12], file[14]);
    std::swap(file[13], file[15]);
    EXPECT_EQ(read(file).size(), QSize(1, 16384));
    file[14] = 0x01;
    EXPECT_TRUE(read(file).isNull());
}

namespace {

// The largest address space the process has held so far, in bytes.
long long peakAddressSpace()
{
    // Linux's status file gives VmPeak in kilobytes; an unreadable file or a missing line leaves
    // 0.
    long long kilobytes = 0;
    FILE* status = std::fopen("/proc/self/status", "r");
    char line[256];
    while (status && std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmPeak: %lld kB", &kilobytes) == 1)
            break;
    if (status)
        std::fclose(status);
    return kilobytes * 1024;
}

// A header may claim 16384 x 16384 pixels, a gigabyte as an image: it is
// made only when the bytes that follow can hold that many. Each file here
// falls short, the run-length one by a single full packet. Exits 0 when the
// reads refused every file and raised the address space's peak by less than
// the image would take.
[[noreturn]] void readClaimedSizes()
{
    const long long before = peakAddressSpace();
    // Type 2, 16384 x 16384 at 32 bits needs 16384 * 16384 * 4 bytes, a gigabyte; only 4000
    // follow.
    std::vector<uint8_t> plain = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x40, 0x00, 0x40, 32, 0};
    plain.resize(plain.size() + 4000, 0xff);
    // Packets of 128 pixels, 0xff then a 4-byte pixel each.
    std::vector<uint8_t> packed = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x40, 0x00, 0x40, 32, 0};
    // A full image takes 16384 * 16384 / 128 = 2097152 packets of 5 bytes. One fewer is about 10
    // MB, which decodes to all but the last 128 pixels.
    packed.resize(packed.size() + (16384 * 16384 / 128 - 1) * 5, 0xff);
    const bool refused = read(plain).isNull() && read(packed).isNull();
    // _exit ends the child with the verdict as its status. The growth allowed is 256 << 20 bytes,
    // a quarter of the claimed image.
    _exit(refused && peakAddressSpace() - before < (256ll << 20) ? 0 : 1);
}

}

TEST(TargaImageDeathTest, ClaimedSizeCostsNoMemoryTheBytesCannotHold)
{
    // The reads run in a child process; only exit code 0 passes, and the output is not checked.
    EXPECT_EXIT(readClaimedSizes(), ::testing::ExitedWithCode(0), "");
}

// A cut anywhere in the bytes the image needs gives a null image; a cut
// after them reads the same image.
TEST(TargaImage, TruncatedFilesGiveANullImage)
{
    for (const Case& c : readableFiles()) {
        SCOPED_TRACE(c.what);
        const QImage whole = read(c.file);
        // The bytes the image needs are the file minus its trailing bytes. In the footer case, 18
        // header bytes and one 3-byte pixel make 21, so cuts of 0 to 20 bytes give a null image
        // and cuts of 21 bytes or more read the red pixel.
        const size_t needed = c.file.size() - c.trailing;
        for (size_t size = 0; size < c.file.size(); size++) {
            const QImage cut = read(std::vector<uint8_t>(c.file.begin(), c.file.begin() + std::ptrdiff_t(size)));
            if (size < needed)
                EXPECT_TRUE(cut.isNull()) << "cut at " << size;
            else
                EXPECT_EQ(cut, whole) << "cut at " << size;
        }
    }
}

// Whatever the damage, the result is a null image or one of the size its
// header gives.
TEST(TargaImage, CorruptedFilesGiveANullImageOrOneOfTheirHeadersSize)
{
    const std::vector<Case>& cases = readableFiles();
    // A fixed seed keeps the damage the same from run to run; the 600 rounds take the cases in
    // turn.
    std::mt19937 random(2718);
    for (int round = 0; round < 600; round++) {
        std::vector<uint8_t> bytes = cases[size_t(round) % cases.size()].file;
        const int changes = 1 + int(random() % 4);
        for (int i = 0; i < changes; i++)
            bytes[random() % bytes.size()] = uint8_t(random() % 3 == 0 ? 0xff : random());
        const QImage image = read(bytes);
        if (image.isNull())
            continue;
        // The expected sides come from the damaged header bytes: the width from bytes 12 and 13,
        // the height from 14 and 15, low byte first.
        EXPECT_EQ(image.width(), bytes[12] | bytes[13] << 8) << round;
        EXPECT_EQ(image.height(), bytes[14] | bytes[15] << 8) << round;
    }
}
