/*
 * Writes 3DS file images through a ByteWriter. open records where a chunk starts and writes its id
 * with a zero length; close pops that start and patches in the real length, so nested chunks must
 * close in reverse order of opening. The helpers write whole sub-chunks on top of these, and the
 * two fixture builders use them to write a full scene and a large grid. bytes refuses to return an
 * image while any chunk is open.
 */
#include "tests/support/writer_3ds.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

// Written as the dword of both version chunks by openScene.
static const uint32_t formatVersion = 3;

Writer3ds& Writer3ds::open(uint16_t id)
{
    opened.push_back(out.size());
    out.u16le(id).u32le(0);
    return *this;
}

Writer3ds& Writer3ds::close()
{
    if (opened.empty())
        throw std::logic_error("close without open");
    size_t start = opened.back();
    opened.pop_back();
    // The length covers the 6-byte header and everything after it: a chunk holding one dword gets
    // 10, an empty one 6. It is patched at start + 2, just past the 2-byte id.
    out.patchU32le(start + 2, static_cast<uint32_t>(out.size() - start));
    return *this;
}

Writer3ds& Writer3ds::chunk(uint16_t id)
{
    return open(id).close();
}

Writer3ds& Writer3ds::header(uint16_t id, uint32_t length)
{
    // Not recorded in opened, so close never patches it and the given length stays as written.
    out.u16le(id).u32le(length);
    return *this;
}

Writer3ds& Writer3ds::openScene()
{
    open(ID3DS_MAIN).open(ID3DS_VERSION).dword(formatVersion).close();
    return open(ID3DS_EDITOR).open(ID3DS_MESH_VERSION).dword(formatVersion).close();
}

Writer3ds& Writer3ds::byte(uint8_t value)
{
    out.u8(value);
    return *this;
}

Writer3ds& Writer3ds::word(uint16_t value)
{
    out.u16le(value);
    return *this;
}

Writer3ds& Writer3ds::dword(uint32_t value)
{
    out.u32le(value);
    return *this;
}

Writer3ds& Writer3ds::real(float value)
{
    out.f32le(value);
    return *this;
}

Writer3ds& Writer3ds::string(const std::string& value)
{
    out.text(value).u8(0);
    return *this;
}

Writer3ds& Writer3ds::colorFloat(uint16_t id, float r, float g, float b)
{
    return open(id).real(r).real(g).real(b).close();
}

Writer3ds& Writer3ds::colorBytes(uint16_t id, uint8_t r, uint8_t g, uint8_t b)
{
    return open(id).byte(r).byte(g).byte(b).close();
}

Writer3ds& Writer3ds::percentWord(uint16_t value)
{
    return open(ID3DS_PERCENT_WORD).word(value).close();
}

Writer3ds& Writer3ds::percentFloat(float value)
{
    return open(ID3DS_PERCENT_FLOAT).real(value).close();
}

Writer3ds& Writer3ds::stringChunk(uint16_t id, const std::string& value)
{
    return open(id).string(value).close();
}

Writer3ds& Writer3ds::vertexList(const std::vector<Point3ds>& points)
{
    open(ID3DS_VERTEX_LIST).word(static_cast<uint16_t>(points.size()));
    for (const Point3ds& point : points)
        real(point.x).real(point.y).real(point.z);
    return close();
}

Writer3ds& Writer3ds::faceMaterials(const std::string& material, const std::vector<uint16_t>& faces)
{
    open(ID3DS_FACE_MATERIALS).string(material).word(static_cast<uint16_t>(faces.size()));
    for (uint16_t face : faces)
        word(face);
    return close();
}

Writer3ds& Writer3ds::mapCoords(const std::vector<MapCoord3ds>& coords)
{
    open(ID3DS_MAP_COORDS).word(static_cast<uint16_t>(coords.size()));
    for (const MapCoord3ds& coord : coords)
        real(coord.u).real(coord.v);
    return close();
}

Writer3ds& Writer3ds::openFaceList(const std::vector<Face3ds>& faces)
{
    // Each face is four words: its three vertex indexes and its flags.
    open(ID3DS_FACE_LIST).word(static_cast<uint16_t>(faces.size()));
    for (const Face3ds& face : faces)
        word(face.a).word(face.b).word(face.c).word(face.flags);
    return *this;
}

const std::vector<uint8_t>& Writer3ds::bytes() const
{
    if (!opened.empty())
        throw std::logic_error("chunk left open");
    return out.data;
}

// One of everything the reader understands, among chunks it skips.
std::vector<uint8_t> every3dsChunkFile()
{
    Writer3ds file;
    file.openScene();
    // The material and texture-map chunks are left open for their sub-chunks and closed together
    // once those are written.
    file.open(ID3DS_MATERIAL).stringChunk(ID3DS_MATERIAL_NAME, "Brick");
    file.open(ID3DS_AMBIENT).colorBytes(ID3DS_COLOR_BYTES, 51, 102, 255).close();
    file.open(ID3DS_DIFFUSE).colorFloat(ID3DS_COLOR_FLOAT, 0.25f, 0.5f, 0.75f).close();
    file.open(ID3DS_SPECULAR).colorFloat(ID3DS_LINEAR_COLOR_FLOAT, 1.0f, 0.5f, 0.0f).close();
    file.open(ID3DS_SHININESS).percentWord(40).close();
    file.open(ID3DS_SHININESS_STRENGTH).percentFloat(0.3f).close();
    file.chunk(ID3DS_TWO_SIDED);
    file.open(ID3DS_TEXTURE_MAP).percentWord(100).stringChunk(ID3DS_MAP_FILE, "brick.png");
    file.open(ID3DS_MAP_TILING).word(0x10).close();
    file.open(ID3DS_MAP_U_SCALE).real(2.0f).close();
    file.open(ID3DS_MAP_V_SCALE).real(3.0f).close();
    file.open(ID3DS_MAP_U_OFFSET).real(0.25f).close();
    file.open(ID3DS_MAP_V_OFFSET).real(0.5f).close();
    file.open(ID3DS_MAP_ROTATION).real(45.0f).close();
    file.close().close();

    file.open(ID3DS_MATERIAL).stringChunk(ID3DS_MATERIAL_NAME, "Glass");
    file.open(ID3DS_TRANSPARENCY).percentFloat(50.0f).close();
    file.close();

    file.open(ID3DS_NAMED_OBJECT).string("Box").open(ID3DS_TRIANGLE_MESH);
    file.vertexList({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}});
    file.mapCoords({{0.0f, 0.5f}, {0.1f, 0.6f}, {0.2f, 0.7f}, {0.3f, 0.8f}});
    file.openFaceList({{0, 1, 2, 7}, {0, 2, 3, 3}});
    // The face-material names differ in letter case from the material names given above.
    file.faceMaterials("BRICK", {0}).faceMaterials("glass", {1});
    // One smoothing-group dword per face, two faces here.
    file.open(ID3DS_SMOOTHING_GROUPS).dword(1).dword(1).close();
    file.close();
    // The mesh colour follows the closed face list inside the still-open triangle mesh; the two
    // closes after it end the mesh and the named object.
    file.open(ID3DS_MESH_COLOR).byte(5).close();
    file.close().close();

    file.open(ID3DS_NAMED_OBJECT).string("Camera01").open(ID3DS_CAMERA);
    for (int i = 0; i < 8; i++)
        file.real(1.0f);
    file.close().close();
    file.close();

    // The keyframer sits inside the main chunk, after the editor has closed; the close after it
    // ends the main chunk.
    file.open(ID3DS_KEYFRAMER).open(ID3DS_KEYFRAMER_HEADER).word(5).string("MAXSCENE").dword(100).close().close();
    file.close();
    return file.bytes();
}

// Quads per grid row; an object holds 255 rows, 33,024 vertexes and 65,280 faces.
static const int gridColumns = 128;
static const int gridRowsPerObject = 255;
static const uint16_t allEdgesVisible = 7;

static void writeGridObject(Writer3ds& file, int index, int firstRow, int faceCount)
{
    // Two triangles per quad, so an odd count leaves the last quad half filled; rows rounds up.
    // For faceCount 5: 3 quads, 1 row, 2 × 129 = 258 vertexes.
    int quads = (faceCount + 1) / 2;
    int rows = (quads + gridColumns - 1) / gridColumns;
    std::vector<Point3ds> points;
    std::vector<MapCoord3ds> coords;
    for (int row = 0; row <= rows; row++) {
        for (int col = 0; col <= gridColumns; col++) {
            points.push_back({static_cast<float>(col), static_cast<float>(firstRow + row), 0.0f});
            // v runs from 0 to 1 over the object's rows; rows is at least 1 because each call gets
            // at least one face.
            coords.push_back({static_cast<float>(col) / gridColumns, static_cast<float>(row) / rows});
        }
    }
    std::vector<Face3ds> faces;
    std::vector<uint16_t> all;
    for (int k = 0; k < faceCount; k++) {
        int quad = k / 2;
        // Vertexes are laid out in rows of gridColumns + 1: quad 0 uses 0, 1, 129 and 130, giving
        // triangles (0, 1, 130) and (0, 130, 129).
        auto v00 = static_cast<uint16_t>(quad / gridColumns * (gridColumns + 1) + quad % gridColumns);
        auto v01 = static_cast<uint16_t>(v00 + 1);
        auto v10 = static_cast<uint16_t>(v00 + gridColumns + 1);
        auto v11 = static_cast<uint16_t>(v10 + 1);
        faces.push_back(k % 2 == 0 ? Face3ds{v00, v01, v11, allEdgesVisible} : Face3ds{v00, v11, v10, allEdgesVisible});
        all.push_back(static_cast<uint16_t>(k));
    }
    char name[16];
    snprintf(name, sizeof name, "Grid%04d", index);
    file.open(ID3DS_NAMED_OBJECT).string(name).open(ID3DS_TRIANGLE_MESH);
    file.vertexList(points).mapCoords(coords);
    file.openFaceList(faces).faceMaterials("Grid", all);
    file.open(ID3DS_SMOOTHING_GROUPS);
    for (int k = 0; k < faceCount; k++)
        file.dword(1);
    // Closes the smoothing groups, face list, triangle mesh and named object, innermost first.
    file.close().close().close().close();
}

std::vector<uint8_t> synthetic3dsGrid(int faceCount)
{
    Writer3ds file;
    file.openScene();
    file.open(ID3DS_MATERIAL).stringChunk(ID3DS_MATERIAL_NAME, "Grid");
    file.open(ID3DS_AMBIENT).colorBytes(ID3DS_COLOR_BYTES, 20, 20, 20).close();
    file.open(ID3DS_DIFFUSE).colorBytes(ID3DS_COLOR_BYTES, 200, 180, 160).close();
    file.open(ID3DS_SPECULAR).colorBytes(ID3DS_COLOR_BYTES, 255, 255, 255).close();
    file.open(ID3DS_SHININESS).percentWord(25).close();
    file.open(ID3DS_TEXTURE_MAP).percentWord(100).stringChunk(ID3DS_MAP_FILE, "grid.png").close();
    file.close();
    // 65,280 faces per object: 70,000 faces give Grid0001 with 65,280 and Grid0002 with 4,720
    // starting at row 255, so the objects sit one above the other. A count of 0 writes no objects.
    const int facesPerObject = 2 * gridColumns * gridRowsPerObject;
    for (int done = 0, index = 1; done < faceCount; done += facesPerObject, index++)
        writeGridObject(file, index, (index - 1) * gridRowsPerObject, std::min(facesPerObject, faceCount - done));
    // Ends the editor and main chunks left open by openScene.
    file.close().close();
    return file.bytes();
}
