/*
 * Builds LWO2 byte images for tests by appending big-endian values to a ByteWriter while a stack
 * of open containers remembers where each length field sits and whether it is two or four bytes
 * wide. form, chunk and subChunk push onto that stack and write a zero length; end pops the
 * innermost and patches in the count of bytes written after that field. Containers must therefore
 * be ended innermost first, and all of them before bytes() is taken. The functions after the class
 * assemble whole files from these calls: one file with every chunk kind the reader knows, and
 * synthetic grid objects of a chosen triangle count split over layers.
 */
#include "tests/support/writer_lwo2.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "model/reader_lwo2.h"

Lwo2Writer& Lwo2Writer::form(const std::string& type)
{
    id4("FORM");
    // The offset is pushed before the zero placeholder is written, so end measures from the field
    // itself; for FORM the count therefore covers the type id and everything after it.
    open.push_back({out.size(), 4});
    u4(0);
    return id4(type);
}

Lwo2Writer& Lwo2Writer::chunk(const std::string& id)
{
    id4(id);
    open.push_back({out.size(), 4});
    return u4(0);
}

Lwo2Writer& Lwo2Writer::subChunk(const std::string& id)
{
    id4(id);
    open.push_back({out.size(), 2});
    return u2(0);
}

Lwo2Writer& Lwo2Writer::end()
{
    if (open.empty())
        throw std::logic_error("nothing open to end");
    Open last = open.back();
    open.pop_back();
    // Counts only what follows the length field: a sub-chunk whose id starts at 100 keeps its
    // length at 104, and if out is 112 bytes long at end, length is 112 - 104 - 2 = 6.
    size_t length = out.size() - last.lengthOffset - size_t(last.lengthWidth);
    if (last.lengthWidth == 2) {
        // Only the two-byte length is range-checked here.
        if (length > 0xFFFF)
            throw std::logic_error("sub-chunk too long for its two-byte length");
        out.patchU16be(last.lengthOffset, uint16_t(length));
    } else {
        out.patchU32be(last.lengthOffset, uint32_t(length));
    }
    return *this;
}

Lwo2Writer& Lwo2Writer::id4(const std::string& id)
{
    if (id.size() != 4)
        throw std::logic_error("an id has four letters");
    out.text(id);
    return *this;
}

Lwo2Writer& Lwo2Writer::u1(uint8_t value)
{
    out.u8(value);
    return *this;
}

Lwo2Writer& Lwo2Writer::u2(uint16_t value)
{
    out.u16be(value);
    return *this;
}

Lwo2Writer& Lwo2Writer::u4(uint32_t value)
{
    out.u32be(value);
    return *this;
}

Lwo2Writer& Lwo2Writer::f4(float value)
{
    out.f32be(value);
    return *this;
}

Lwo2Writer& Lwo2Writer::s0(const std::string& text)
{
    out.text(text).u8(0);
    // Pads the string plus its NUL to an even count: "uv" is 2 + 1 = 3 bytes and gets one zero,
    // "red" is 3 + 1 = 4 and gets none, and "" gets two zeros in all.
    if ((text.size() + 1) % 2 != 0)
        out.u8(0);
    return *this;
}

Lwo2Writer& Lwo2Writer::vx(uint32_t index)
{
    // 0xFEFF takes two bytes, while 0xFF00 and above, 0xFFFF included, take four.
    if (index < 0xFF00)
        return u2(uint16_t(index));
    return vx4(index);
}

Lwo2Writer& Lwo2Writer::vx4(uint32_t index)
{
    // The top byte 0xFF marks the long form and only the low 24 bits of the index are kept, so
    // 0x10000 is written as 0xFF010000.
    return u4(0xFF000000u | (index & 0xFFFFFFu));
}

Lwo2Writer& Lwo2Writer::points(int count)
{
    chunk("PNTS");
    for (int i = 0; i < count; i++)
        f4(float(i)).f4(float(2 * i)).f4(float(3 * i));
    return end();
}

Lwo2Writer& Lwo2Writer::faces(const std::vector<std::vector<uint32_t>>& polygons)
{
    chunk("POLS").id4("FACE");
    for (const std::vector<uint32_t>& corners : polygons) {
        // Each polygon is its corner count followed by its corners, each in VX form.
        u2(uint16_t(corners.size()));
        for (uint32_t vertex : corners)
            vx(vertex);
    }
    return end();
}

Lwo2Writer& Lwo2Writer::polygonTags(const std::vector<std::pair<uint32_t, uint32_t>>& pairs)
{
    // Each pair is a polygon index then a tag index, both in VX form.
    chunk("PTAG").id4("SURF");
    for (const auto& pair : pairs)
        vx(pair.first).vx(pair.second);
    return end();
}

Lwo2Writer& Lwo2Writer::tags(const std::vector<std::string>& names)
{
    chunk("TAGS");
    for (const std::string& name : names)
        s0(name);
    return end();
}

std::vector<uint8_t> lwo2Form(const std::function<void(Lwo2Writer&)>& body)
{
    Lwo2Writer w;
    // body must end everything it opens, or the final end closes its chunk instead of the FORM.
    w.form();
    body(w);
    w.end();
    return w.bytes();
}

ObjectPtr readLwo2Bytes(const std::vector<uint8_t>& bytes, bool* stoppedEarly)
{
    // The temporary FILE is closed once the reader returns; the object is released through
    // destroyObject when the ObjectPtr goes.
    FILE* file = openBytes(bytes);
    ObjectPtr object(readLwo2Object(file, stoppedEarly));
    fclose(file);
    return object;
}

std::vector<uint8_t> everyLwo2ChunkFile()
{
    return lwo2Form([](Lwo2Writer& w) {
        w.tags({"Red", "green"});
        // Clip number 7 is what the IMAG sub-chunk further down names; the two end calls close
        // STIL, then CLIP.
        w.chunk("CLIP").u4(7).subChunk("STIL").s0("red.png").end().end();
        // This SURF chunk stays open across the next three sub-chunks and is closed by the end
        // after them.
        w.chunk("SURF").s0("red").s0("");
        w.subChunk("COLR").f4(1).f4(0).f4(0).vx(0).end();
        w.subChunk("DIFF").f4(0.5f).vx(0).end();
        // BLOK nests IMAP and IMAG; the four end calls close IMAP, IMAG and then BLOK.
        w.subChunk("BLOK").subChunk("IMAP").s0("\x80").end().subChunk("IMAG").vx(7).end().end();
        w.end();
        w.chunk("SURF").s0("Green").s0("base").subChunk("GLOS").f4(0.5f).vx(0).end().end();
        w.chunk("LAYR").u2(0).end();
        w.points(5);
        // Polygons of three, four and two corners.
        w.faces({{0, 1, 2}, {2, 3, 4, 0}, {4, 3}});
        // Polygons 0 and 2 take tag 0, polygon 1 takes tag 1.
        w.polygonTags({{0, 0}, {1, 1}, {2, 0}});
        // A two-dimensional TXUV map named "uv": each entry is a point index and two floats, one
        // entry per point.
        w.chunk("VMAP").id4("TXUV").u2(2).s0("uv");
        for (uint32_t v = 0; v < 5; v++)
            w.vx(v).f4(0.1f * v).f4(0.2f * v);
        w.end();
        // A per-polygon entry: point 2 as used by polygon 1, with its own (u, v).
        w.chunk("VMAD").id4("TXUV").u2(2).s0("uv").vx(2).vx(1).f4(0.9f).f4(0.8f).end();
        w.chunk("LAYR").u2(1).end();
        w.points(3);
        // 0xFFFF and 0x10000 are both at or above 0xFF00, so vx writes them in the four-byte form;
        // this layer has only three points.
        w.faces({{0xFFFF, 0, 1}, {0x10000, 0, 1}, {0, 1, 2}});
        // A weight map with dimension 1 and no entries.
        w.chunk("VMAP").id4("WGHT").u2(1).s0("w").end();
    });
}

namespace {
// Points per grid row; 256 rows of them make the 65536 a layer can address.
constexpr int gridWidth = 256;
constexpr int largestGridRows = 256;
// Each band of cells between two point rows has 255 cells of two triangles each: 510.
constexpr int trianglesPerRow = 2 * (gridWidth - 1);
// 510 * 255 = 130050 triangles fill a 256 x 256 grid, the most one layer is given.
constexpr int mostTrianglesPerLayer = trianglesPerRow * (largestGridRows - 1);
// Only every fourth face gets per-polygon texture entries.
constexpr int perPolygonStep = 4;

struct Triangle {
    uint32_t corner[3];
};

// The i-th triangle of a grid, row by row, two per cell.
Triangle gridTriangle(int i)
{
    // For i = 511: row = 1, cell = (511 % 510) / 2 = 0, so a = 256, b = 257, c = 512, d = 513, and
    // the odd i gives (257, 512, 513).
    int row = i / trianglesPerRow;
    int cell = (i % trianglesPerRow) / 2;
    uint32_t a = uint32_t(row * gridWidth + cell);
    uint32_t b = a + 1;
    uint32_t c = a + gridWidth;
    uint32_t d = c + 1;
    return i % 2 == 0 ? Triangle{{a, c, b}} : Triangle{{b, c, d}};
}

void writeLayer(Lwo2Writer& w, int layer, int faces, bool textureMaps)
{
    // One more point row than there are bands of triangles: 511 faces need two bands, so 3 rows
    // and 768 points.
    int rows = (faces + trianglesPerRow - 1) / trianglesPerRow + 1;
    int points = rows * gridWidth;
    // Layer number, zero flags, a pivot at (0, 0, 0) and an empty name.
    w.chunk("LAYR").u2(uint16_t(layer)).u2(0).f4(0).f4(0).f4(0).s0("").end();
    w.chunk("PNTS");
    for (int p = 0; p < points; p++)
        w.f4(float(p % gridWidth)).f4(float(p / gridWidth)).f4(float(layer));
    w.end();
    if (textureMaps) {
        w.chunk("VMAP").id4("TXUV").u2(2).s0("UV");
        for (int p = 0; p < points; p++)
            w.vx(uint32_t(p)).f4(float(p % gridWidth) / gridWidth).f4(float(p / gridWidth) / largestGridRows);
        w.end();
    }
    w.chunk("POLS").id4("FACE");
    for (int f = 0; f < faces; f++) {
        Triangle t = gridTriangle(f);
        w.u2(3).vx(t.corner[0]).vx(t.corner[1]).vx(t.corner[2]);
    }
    w.end();
    w.chunk("PTAG").id4("SURF");
    // Every face takes tag 0, the single "Default" name.
    for (int f = 0; f < faces; f++)
        w.vx(uint32_t(f)).vx(0);
    w.end();
    if (!textureMaps)
        return;
    w.chunk("VMAD").id4("TXUV").u2(2).s0("UV");
    // Faces 0, 4, 8 and so on; each of the face's corners gets an entry naming that face with
    // (0.5, 0.25).
    for (int f = 0; f < faces; f += perPolygonStep) {
        Triangle t = gridTriangle(f);
        for (uint32_t vertex : t.corner)
            w.vx(vertex).vx(uint32_t(f)).f4(0.5f).f4(0.25f);
    }
    w.end();
}
}

static void writeSurface(Lwo2Writer& w)
{
    w.tags({"Default"});
    w.chunk("CLIP").u4(1).subChunk("STIL").s0("images/texture.png").end().end();
    w.chunk("SURF").s0("Default").s0("");
    w.subChunk("COLR").f4(0.8f).f4(0.6f).f4(0.4f).vx(0).end();
    w.subChunk("DIFF").f4(1.0f).vx(0).end();
    w.subChunk("BLOK").subChunk("IMAP").s0("\x80").end().subChunk("IMAG").vx(1).end().end();
    w.end();
}

static std::vector<uint8_t> syntheticLayers(int faceCount, bool textureMaps)
{
    Lwo2Writer w;
    w.form();
    writeSurface(w);
    // A negative count gives the same as zero: the surface and no layers.
    int remaining = std::max(faceCount, 0);
    for (int layer = 0; remaining > 0; layer++) {
        // 200000 faces give layer 0 130050 faces and layer 1 the remaining 69950.
        int faces = std::min(remaining, mostTrianglesPerLayer);
        writeLayer(w, layer, faces, textureMaps);
        remaining -= faces;
    }
    w.end();
    return w.bytes();
}

std::vector<uint8_t> syntheticLwo2Object(int faceCount)
{
    return syntheticLayers(faceCount, true);
}

std::vector<uint8_t> syntheticLwo2ObjectWithoutMaps(int faceCount)
{
    return syntheticLayers(faceCount, false);
}

std::vector<uint8_t> syntheticLwo2Layer(int faceCount)
{
    Lwo2Writer w;
    w.form();
    writeSurface(w);
    // All faces go into layer 0 however many there are, so past 130050 faces the grid grows beyond
    // 256 rows and its point indexes beyond 65535.
    writeLayer(w, 0, std::max(faceCount, 0), true);
    w.end();
    return w.bytes();
}
