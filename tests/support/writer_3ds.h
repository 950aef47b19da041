#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/byte_writer.h"

// 3D Studio chunk ids as the format numbers them, written out here and not
// taken from the reader (model/chunks_3ds.h): a wrong id in the reader must
// not be wrong in the fixtures too.
enum Id3ds : uint16_t {
    ID3DS_MAIN = 0x4D4D,
    ID3DS_EDITOR = 0x3D3D,
    ID3DS_NAMED_OBJECT = 0x4000,
    ID3DS_TRIANGLE_MESH = 0x4100,
    ID3DS_VERTEX_LIST = 0x4110,
    ID3DS_FACE_LIST = 0x4120,
    ID3DS_FACE_MATERIALS = 0x4130,
    ID3DS_MAP_COORDS = 0x4140,
    ID3DS_MESH_COLOR = 0x4165,
    ID3DS_MATERIAL = 0xAFFF,
    ID3DS_MATERIAL_NAME = 0xA000,
    ID3DS_AMBIENT = 0xA010,
    ID3DS_DIFFUSE = 0xA020,
    ID3DS_SPECULAR = 0xA030,
    ID3DS_SHININESS = 0xA040,
    ID3DS_SHININESS_STRENGTH = 0xA041,
    ID3DS_TRANSPARENCY = 0xA050,
    ID3DS_TWO_SIDED = 0xA081,
    ID3DS_TEXTURE_MAP = 0xA200,
    ID3DS_MAP_FILE = 0xA300,
    ID3DS_MAP_TILING = 0xA351,
    ID3DS_MAP_U_SCALE = 0xA354,
    ID3DS_MAP_V_SCALE = 0xA356,
    ID3DS_MAP_U_OFFSET = 0xA358,
    ID3DS_MAP_V_OFFSET = 0xA35A,
    ID3DS_MAP_ROTATION = 0xA35C,
    ID3DS_COLOR_FLOAT = 0x0010,
    ID3DS_COLOR_BYTES = 0x0011,
    ID3DS_LINEAR_COLOR_BYTES = 0x0012,
    ID3DS_LINEAR_COLOR_FLOAT = 0x0013,
    ID3DS_PERCENT_WORD = 0x0030,
    ID3DS_PERCENT_FLOAT = 0x0031,

    // Chunks the reader skips, used to make fixtures look like real files.
    ID3DS_VERSION = 0x0002,
    ID3DS_MESH_VERSION = 0x3D3E,
    ID3DS_SMOOTHING_GROUPS = 0x4150,
    ID3DS_LIGHT = 0x4600,
    ID3DS_CAMERA = 0x4700,
    ID3DS_KEYFRAMER = 0xB000,
    ID3DS_KEYFRAMER_HEADER = 0xB00A,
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

    // Whole sub-chunks. A colour chunk is one of ID3DS_COLOR_FLOAT and
    // ID3DS_LINEAR_COLOR_FLOAT, or of ID3DS_COLOR_BYTES and ID3DS_LINEAR_COLOR_BYTES.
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

// A scene with one of every chunk the reader understands among chunks it
// skips: materials "Brick" (every property, a texture map) and "Glass" (50 %
// transparent), a named object "Box" of four points, a map and two faces
// with face materials and smoothing groups, and a camera object.
std::vector<uint8_t> every3dsChunkFile();
