#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/object3d.h"
#include "tests/support/byte_writer.h"

// Builds LWO2 file images: IFF forms, chunks and sub-chunks whose lengths are
// patched when they end, and the format's big-endian primitives.
class Lwo2Writer {
public:
    // Opens "FORM", its size (patched by end) and the form type.
    Lwo2Writer& form(const std::string& type = "LWO2");
    // Opens a chunk with a four-byte length, patched by end; no pad follows.
    Lwo2Writer& chunk(const std::string& id);
    // Opens a sub-chunk with a two-byte length, patched by end.
    Lwo2Writer& subChunk(const std::string& id);
    // Closes the innermost open form, chunk or sub-chunk.
    Lwo2Writer& end();

    Lwo2Writer& id4(const std::string& id);
    Lwo2Writer& u1(uint8_t value);
    Lwo2Writer& u2(uint16_t value);
    Lwo2Writer& u4(uint32_t value);
    Lwo2Writer& f4(float value);
    // The characters, the NUL and a pad byte when that makes an odd count.
    Lwo2Writer& s0(const std::string& text);
    // An index in its short two-byte form when it fits (below 0xFF00), else
    // in the four-byte form.
    Lwo2Writer& vx(uint32_t index);
    // An index in the four-byte form, whatever its size.
    Lwo2Writer& vx4(uint32_t index);

    // Whole chunks for the common cases.
    // "PNTS" with count points, point i at (i, 2i, 3i).
    Lwo2Writer& points(int count);
    // "POLS" of type "FACE", one corner list per polygon.
    Lwo2Writer& faces(const std::vector<std::vector<uint32_t>>& polygons);
    // "PTAG" of type "SURF" with (polygon, tag) pairs.
    Lwo2Writer& polygonTags(const std::vector<std::pair<uint32_t, uint32_t>>& pairs);
    // "TAGS" with these names.
    Lwo2Writer& tags(const std::vector<std::string>& names);

    const std::vector<uint8_t>& bytes() const { return out.data; }
    size_t size() const { return out.size(); }

    ByteWriter out;

private:
    struct Open {
        size_t lengthOffset;
        int lengthWidth;
    };
    std::vector<Open> open;
};

// An LWO2 form holding what body writes.
std::vector<uint8_t> lwo2Form(const std::function<void(Lwo2Writer&)>& body);

struct ObjectDeleter {
    void operator()(Object3D* object) const { destroyObject(object); }
};
using ObjectPtr = std::unique_ptr<Object3D, ObjectDeleter>;

// Runs readLwo2Object on the bytes through a temporary file.
ObjectPtr readLwo2Bytes(const std::vector<uint8_t>& bytes, bool* stoppedEarly = nullptr);

// A valid LWO2 object of faceCount triangles over as many layers as needed
// (each a grid of at most 65536 points, so both index forms appear), with one
// surface tag, a textured surface and its clip, a polygon tag for every face,
// a per-vertex texture map for every point and a per-polygon texture map for
// every fourth face.
std::vector<uint8_t> syntheticLwo2Object(int faceCount);

// The same object without any texture map.
std::vector<uint8_t> syntheticLwo2ObjectWithoutMaps(int faceCount);

// The same object in one layer, whatever its size: a grid 256 points wide of
// about faceCount / 2 points, so that points above 65,535 appear (in VX's
// four-byte form) from about 33,000 faces on.
std::vector<uint8_t> syntheticLwo2Layer(int faceCount);

// Two layers with every kind of chunk the reader knows: tags, a still clip,
// two surfaces (colour, diffuse, gloss, an image block), points, polygons of
// three, four and two corners, polygon tags, a per-vertex and a per-polygon
// texture map; the second layer has polygons naming missing points and a
// weight map.
std::vector<uint8_t> everyLwo2ChunkFile();
