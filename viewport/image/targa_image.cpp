#include "viewport/image/targa_image.h"

#include <vector>

namespace {

const qsizetype headerSize = 18;
// Larger sides are taken for damage, not for a texture.
const int maxSide = 16384;
const int maxPacketPixels = 128;

enum class PixelKind { Mapped, TrueColour, Grey };

// The file's bytes front to back; a read past the end gives null.
class ByteSource {
public:
    explicit ByteSource(const QByteArray& bytes)
        : next(reinterpret_cast<const uchar*>(bytes.constData())), left(bytes.size())
    {
    }

    const uchar* take(qsizetype count)
    {
        if (count > left)
            return nullptr;
        const uchar* start = next;
        next += count;
        left -= count;
        return start;
    }

    qsizetype remaining() const { return left; }

private:
    const uchar* next;
    qsizetype left;
};

// The pixels of the image data in file order with the run-length packets
// unpacked; null when the data ends early. Only as many pixels as the image
// holds are asked for, so a packet running past its end writes nothing.
class PixelStream {
public:
    PixelStream(ByteSource& bytes, int bytesPerPixel, bool runLength)
        : source(bytes), pixelBytes(bytesPerPixel), packed(runLength)
    {
    }

    const uchar* next()
    {
        if (!packed)
            return source.take(pixelBytes);
        if (packetLeft == 0) {
            const uchar* header = source.take(1);
            if (!header)
                return nullptr;
            repeated = *header & 0x80;
            packetLeft = (*header & 0x7f) + 1;
            if (repeated) {
                repeatedPixel = source.take(pixelBytes);
                if (!repeatedPixel)
                    return nullptr;
            }
        }
        packetLeft--;
        return repeated ? repeatedPixel : source.take(pixelBytes);
    }

private:
    ByteSource& source;
    const int pixelBytes;
    const bool packed;
    int packetLeft = 0;
    bool repeated = false;
    const uchar* repeatedPixel = nullptr;
};

int little16(const uchar* bytes) { return bytes[0] | bytes[1] << 8; }

// Five bits to eight with the top bits repeated below, so 31 gives 255.
int eightBits(int fiveBits) { return fiveBits << 3 | fiveBits >> 2; }

bool isColourDepth(int bits) { return bits == 15 || bits == 16 || bits == 24 || bits == 32; }

// A true-colour pixel or colour-map entry of 2, 3 or 4 bytes, blue first.
// The top bit of a 1-5-5-5 value is ignored: writers seldom mean it as alpha.
QRgb colourOf(const uchar* bytes, int count)
{
    switch (count) {
    case 2: {
        const int value = little16(bytes);
        return qRgb(eightBits(value >> 10 & 31), eightBits(value >> 5 & 31), eightBits(value & 31));
    }
    case 3:
        return qRgb(bytes[2], bytes[1], bytes[0]);
    default:
        return qRgba(bytes[2], bytes[1], bytes[0], bytes[3]);
    }
}

// What the 18-byte header says.
struct Header {
    int idLength;
    bool hasMap;
    int mapFirst;
    int mapLength;
    int mapEntryBytes;
    PixelKind kind;
    bool runLength;
    int width;
    int height;
    int pixelBits;
    bool rightToLeft;
    bool topDown;
};

bool readHeader(ByteSource& source, Header& header)
{
    const uchar* bytes = source.take(headerSize);
    if (!bytes)
        return false;
    const int mapType = bytes[1];
    const int imageType = bytes[2];
    const int mapBits = bytes[7];
    const int descriptor = bytes[17];
    header.idLength = bytes[0];
    header.hasMap = mapType == 1;
    header.mapFirst = little16(bytes + 3);
    header.mapLength = little16(bytes + 5);
    header.mapEntryBytes = (mapBits + 7) / 8;
    // Types 9 to 11 are types 1 to 3 run-length encoded.
    header.runLength = imageType & 8;
    header.width = little16(bytes + 12);
    header.height = little16(bytes + 14);
    header.pixelBits = bytes[16];
    // Rows run bottom-up and columns left to right unless descriptor bits 5
    // and 4 say otherwise.
    header.rightToLeft = descriptor & 0x10;
    header.topDown = descriptor & 0x20;

    switch (imageType & ~8) {
    case 1:
        header.kind = PixelKind::Mapped;
        break;
    case 2:
        header.kind = PixelKind::TrueColour;
        break;
    case 3:
        header.kind = PixelKind::Grey;
        break;
    default:
        return false;
    }
    const bool depthFits = header.kind == PixelKind::Mapped ? header.pixelBits == 8 || header.pixelBits == 16
                           : header.kind == PixelKind::Grey ? header.pixelBits == 8
                                                             : isColourDepth(header.pixelBits);
    const bool mapFits = header.hasMap ? isColourDepth(mapBits) : mapType == 0;
    // Descriptor bits 6 and 7 ask for interleaved rows, which nothing writes any more.
    return depthFits && mapFits && header.width <= maxSide && header.height <= maxSide && !(descriptor & 0xc0);
}

// Any image type may carry a colour map; only colour-mapped pixels use it.
bool readColourMap(ByteSource& source, const Header& header, std::vector<QRgb>& map)
{
    if (!header.hasMap)
        return true;
    const uchar* entries = source.take(qsizetype(header.mapLength) * header.mapEntryBytes);
    if (!entries)
        return false;
    map.reserve(size_t(header.mapLength));
    for (int i = 0; i < header.mapLength; i++)
        map.push_back(colourOf(entries + i * header.mapEntryBytes, header.mapEntryBytes));
    return true;
}

QImage readPixels(ByteSource& source, const Header& header, const std::vector<QRgb>& map)
{
    // The image is allocated only when the bytes left can hold its pixels: a
    // packet covers at most 128 of them in 1 + pixelBytes bytes.
    const int pixelBytes = (header.pixelBits + 7) / 8;
    const qsizetype room = header.runLength ? source.remaining() / (1 + pixelBytes) * maxPacketPixels
                                            : source.remaining() / pixelBytes;
    if (qsizetype(header.width) * header.height > room)
        return {};
    const bool alpha = header.kind == PixelKind::TrueColour ? header.pixelBits == 32
                                                            : header.kind == PixelKind::Mapped && header.mapEntryBytes == 4;
    // Null for a side of 0, and when memory runs out.
    QImage image(header.width, header.height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return {};

    PixelStream pixels(source, pixelBytes, header.runLength);
    for (int row = 0; row < header.height; row++) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(header.topDown ? row : header.height - 1 - row));
        for (int column = 0; column < header.width; column++) {
            const uchar* pixel = pixels.next();
            if (!pixel)
                return {};
            QRgb colour;
            if (header.kind == PixelKind::Mapped) {
                const int index = (pixelBytes == 1 ? pixel[0] : little16(pixel)) - header.mapFirst;
                if (index < 0 || index >= int(map.size()))
                    return {};
                colour = map[size_t(index)];
            } else if (header.kind == PixelKind::Grey) {
                colour = qRgb(pixel[0], pixel[0], pixel[0]);
            } else {
                colour = colourOf(pixel, pixelBytes);
            }
            line[header.rightToLeft ? header.width - 1 - column : column] = colour;
        }
    }
    return image;
}

}

QImage readTarga(const QByteArray& bytes)
{
    ByteSource source(bytes);
    Header header;
    std::vector<QRgb> map;
    if (!readHeader(source, header) || !source.take(header.idLength) || !readColourMap(source, header, map))
        return {};
    return readPixels(source, header, map);
}
