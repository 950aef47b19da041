#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/chunks_3ds.h"
#include "tests/support/byte_writer.h"

// Chunks the reader skips, used to make fixtures look like real files.
enum : uint16_t {
    CHUNK_VERSION = 0x0002,
    CHUNK_MESH_VERSION = 0x3D3E,
    CHUNK_SMOOTHING_GROUPS = 0x4150,
    CHUNK_LIGHT = 0x4600,
    CHUNK_CAMERA = 0x4700,
    CHUNK_KEYFRAMER = 0xB000,
    CHUNK_KEYFRAMER_HEADER = 0xB00A,
};

// A vertex as the file holds it, z up.
struct Point3ds {
    float x;
    float y;
    float z;
};

struct Face3ds {
    uint16_t a;
    uint16_t b;
    uint16_t c;
    uint16_t flags;
};

struct MapCoord3ds {
    float u;
    float v;
};

// Builds 3DS file images. open() starts a chunk and close() fills in its
// length, so chunks nest freely; header() writes a header with any length
// for malformed files.
class Writer3ds {
public:
    Writer3ds& open(uint16_t id);
    Writer3ds& close();
    Writer3ds& chunk(uint16_t id);   // an empty chunk
    Writer3ds& header(uint16_t id, uint32_t length);
    // The main and editor chunks with their version chunks, as modelling
    // programs begin a file; both are left open.
    Writer3ds& openScene();

    Writer3ds& byte(uint8_t value);
    Writer3ds& word(uint16_t value);
    Writer3ds& dword(uint32_t value);
    Writer3ds& real(float value);
    Writer3ds& string(const std::string& value);   // with its NUL

    // Whole sub-chunks. A colour chunk is one of CHUNK_COLOR_FLOAT and
    // CHUNK_LINEAR_COLOR_FLOAT, or of CHUNK_COLOR_BYTES and CHUNK_LINEAR_COLOR_BYTES.
    Writer3ds& colorFloat(uint16_t id, float r, float g, float b);
    Writer3ds& colorBytes(uint16_t id, uint8_t r, uint8_t g, uint8_t b);
    Writer3ds& percentWord(uint16_t value);
    Writer3ds& percentFloat(float value);
    Writer3ds& stringChunk(uint16_t id, const std::string& value);
    Writer3ds& vertexList(const std::vector<Point3ds>& points);
    Writer3ds& faceMaterials(const std::string& material, const std::vector<uint16_t>& faces);
    Writer3ds& mapCoords(const std::vector<MapCoord3ds>& coords);
    // Leaves the face list open for its face-material and smoothing sub-chunks.
    Writer3ds& openFaceList(const std::vector<Face3ds>& faces);

    // The image; every opened chunk must be closed.
    const std::vector<uint8_t>& bytes() const;

    ByteWriter out;

private:
    std::vector<size_t> opened;
};

// A file of faceCount triangles on a flat grid, in named objects of at most
// 65,535 vertexes and faces, every face of one textured material, each object
// with a map and smoothing groups.
std::vector<uint8_t> synthetic3dsGrid(int faceCount);
