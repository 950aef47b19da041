/*
 * Tests the LWO2 reader: readLwo2Bytes turns a byte vector into an Object3D (or null), and the
 * primitive readers read big-endian values from a FILE that beginLwoRead has set up, with lwoTell
 * and lwoReadEnded reporting the position and whether a read ran out. Inputs are built with
 * ByteWriter and Lwo2Writer, which give the chunk ids, lengths and LWO2 value forms, and lwo2Form
 * wraps chunks in a complete form. Each test checks specific fields, and expectConsistent checks
 * the invariants every returned object must keep. The last two tests run it on every truncation of
 * two whole files and on thousands of randomly damaged copies.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "model/lwo2_primitives.h"
#include "model/reader_lwo2.h"
#include "tests/support/writer_lwo2.h"

namespace {

// Collects the vertex index of each corner in order, so a whole face can be compared with one
// EXPECT_EQ against a vector literal.
std::vector<int> cornerVertexes(const Face& face)
{
    std::vector<int> vertexes;
    for (int i = 0; i < face.cornerCount; i++)
        vertexes.push_back(face.corners[i].vertex);
    return vertexes;
}

// Walks a singly linked list through next and counts its nodes; a null head gives 0. Used to check
// that each stored count matches the length of its list.
template <typename Node>
int listLength(const Node* node)
{
    int length = 0;
    for (; node; node = node->next)
        length++;
    return length;
}

// Compares by pointer identity, not by name, so a face or tag whose material is a copy outside the
// object's own list fails the check.
bool inMaterialList(const Object3D* object, const Material* material)
{
    for (const Material* m = object->materials; m; m = m->next)
        if (m == material)
            return true;
    return false;
}

// What every object the reader returns must hold, however bad the file.
void expectConsistent(const Object3D* object)
{
    // ASSERT returns only from this helper, so callers that loop must test HasFatalFailure
    // themselves to stop after a null object or a bad corner.
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->format, ObjectFormatLwo2);
    EXPECT_EQ(object->materialCount, listLength(object->materials));
    EXPECT_EQ(object->tagCount, listLength(object->tags));
    EXPECT_EQ(object->clipCount, listLength(object->clips));
    // A material has a nonzero texture exactly when it also has a texture file name; either one
    // alone is an inconsistency.
    for (const Material* m = object->materials; m; m = m->next)
        EXPECT_EQ(m->texture != 0, m->textureFile != nullptr);
    for (const SurfaceTag* tag = object->tags; tag; tag = tag->next)
        EXPECT_TRUE(!tag->surface || inMaterialList(object, tag->surface));
    for (int m = 0; m < object->meshCount; m++) {
        const Mesh& mesh = object->meshes[m];
        EXPECT_EQ(mesh.uvMapCount, listLength(mesh.uvMaps));
        EXPECT_GE(mesh.faceCount, 0);
        // An empty mesh must hold no vertex array, and a mesh with vertexes must hold one.
        EXPECT_EQ(mesh.vertexCount == 0, mesh.vertexes == nullptr);
        for (int f = 0; f < mesh.faceCount; f++) {
            const Face& face = mesh.faces[f];
            EXPECT_TRUE(!face.material || inMaterialList(object, face.material));
            // Only the upper bound is checked; ASSERT ends the helper at the first out-of-range
            // corner instead of reporting every one.
            for (int c = 0; c < face.cornerCount; c++)
                ASSERT_LT(face.corners[c].vertex, mesh.vertexCount);
        }
    }
}

}  // namespace

TEST(Lwo2Reader, AcceptsOnlyLwo2Forms)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool accepted;
    };
    // Builds the 12-byte form header: a four-character id, a big-endian size and a four-character
    // type. A size of 4 covers just the type, so the form has no chunks and ends exactly at the
    // end of the file.
    auto header = [](const char* magic, uint32_t size, const char* type) {
        ByteWriter out;
        out.text(magic).u32be(size).text(type);
        return out.data;
    };
    const Case cases[] = {
        {"twelve-byte empty form", header("FORM", 4, "LWO2"), true},
        {"older LightWave form", header("FORM", 4, "LWOB"), false},
        {"newer LightWave form", header("FORM", 4, "LWO3"), false},
        {"image form", header("FORM", 4, "ILBM"), false},
        {"not a form", header("FORX", 4, "LWO2"), false},
        {"empty file", {}, false},
        {"form cut before its type", {'F', 'O', 'R', 'M', 0, 0, 0, 4, 'L', 'W'}, false},
        {"3DS main chunk", {0x4D, 0x4D, 0x10, 0, 0, 0, 0x02, 0, 0x0A, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts true so that an accepted case proves the reader cleared the flag rather than
        // leaving it untouched.
        bool stoppedEarly = true;
        ObjectPtr object = readLwo2Bytes(c.bytes, &stoppedEarly);
        EXPECT_EQ(object != nullptr, c.accepted);
        if (object) {
            EXPECT_FALSE(stoppedEarly) << "a form without chunks that ends with the file is whole";
            EXPECT_EQ(object->format, ObjectFormatLwo2);
            EXPECT_EQ(object->meshCount, 0);
            EXPECT_EQ(object->meshes, nullptr);
        }
    }
}

TEST(Lwo2Reader, PrimitivesReadBigEndianAndFailWithTheirMarkers)
{
    enum Kind { U1, U2, U4, VX, F4 };
    struct Case {
        const char* name;
        Kind kind;
        std::vector<uint8_t> bytes;
        double value;
        long consumed;
        bool failed;
    };
    // A failed read returns the type's marker (0xFF, 0xFFFF, 0xFFFFFFFF, or -1 for VX and F4),
    // leaves the position where it was and sets the ended flag. VX is a two-byte index when its
    // first byte is below 0xFF; a leading 0xFF starts a four-byte form whose lower three bytes are
    // the index, so {0xFF,0x00,0x01,0x02} gives 0x000102 = 258 and leaves the fifth byte unread.
    // F4 bytes 3F C0 00 00 are the big-endian IEEE 754 single 1.5.
    const Case cases[] = {
        {"U1", U1, {0x7F}, 0x7F, 1, false},
        {"U1 at the end", U1, {}, 0xFF, 0, true},
        {"U2", U2, {0x12, 0x34}, 0x1234, 2, false},
        {"U2 cut short", U2, {0x12}, 0xFFFF, 0, true},
        {"U4 id", U4, {'F', 'O', 'R', 'M'}, 0x464F524D, 4, false},
        {"U4 cut short", U4, {1, 2, 3}, 0xFFFFFFFFu, 0, true},
        {"VX short form", VX, {0x12, 0x34, 0x56}, 0x1234, 2, false},
        {"VX largest short form", VX, {0xFE, 0xFF}, 0xFEFF, 2, false},
        {"VX long form", VX, {0xFF, 0x00, 0x01, 0x02, 0x03}, 258, 4, false},
        {"VX long form above 16 bits", VX, {0xFF, 0x12, 0x34, 0x56}, 0x123456, 4, false},
        {"VX short form cut", VX, {0x12}, -1, 0, true},
        {"VX long form cut", VX, {0xFF, 0x00, 0x01}, -1, 0, true},
        {"F4", F4, {0x3F, 0xC0, 0x00, 0x00}, 1.5, 4, false},
        {"F4 cut short", F4, {0x3F, 0xC0}, -1.0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens its own file and calls beginLwoRead before reading, because lwoTell and
        // lwoReadEnded report on the file set up by the most recent beginLwoRead.
        FILE* file = openBytes(c.bytes);
        beginLwoRead(file);
        // A double holds every result exactly, including 0xFFFFFFFF and 1.5, so all five kinds
        // share one expected-value field.
        double value = 0;
        switch (c.kind) {
        case U1: value = readU1(); break;
        case U2: value = readU2(); break;
        case U4: value = readU4(); break;
        case VX: value = readVX(); break;
        case F4: value = readF4(); break;
        }
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(lwoTell(), c.consumed);
        EXPECT_EQ(lwoReadEnded(), c.failed);
        fclose(file);
    }
}

TEST(Lwo2Reader, StringsKeepTheFileInStep)
{
    struct Case {
        const char* name;
        // A string is its bytes, a zero terminator, and one pad byte when that makes the total
        // odd: "ab" takes 3 bytes plus pad = 4, "abc" takes exactly 4, the empty string takes 1
        // plus pad = 2.
        std::string bytes;  // the string's bytes in the file, then "Z"
        std::string expected;
        long consumed;
    };
    // 300 characters plus the terminator is 301 bytes, padded to 302; the buffer keeps lwoNameSize
    // - 1 of them and the rest are skipped, so the position still lands on the 'Z'.
    const std::string longName(300, 'n');
    const Case cases[] = {
        {"odd count gets a pad byte", std::string("ab\0\0Z", 5), "ab", 4},
        {"even count has none", std::string("abc\0Z", 5), "abc", 4},
        {"empty string and its pad", std::string("\0\0Z", 3), "", 2},
        {"longer than the buffer", longName + std::string("\0\0Z", 3), longName.substr(0, lwoNameSize - 1), 302},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FILE* file = openBytes(std::vector<uint8_t>(c.bytes.begin(), c.bytes.end()));
        beginLwoRead(file);
        char buffer[lwoNameSize];
        readLwoString(buffer);
        EXPECT_EQ(std::string(buffer), c.expected);
        EXPECT_EQ(lwoTell(), c.consumed);
        // Reading the trailing 'Z' proves that the next read starts right after the string and its
        // pad, not inside them.
        EXPECT_EQ(readU1(), 'Z');
        EXPECT_FALSE(lwoReadEnded());
        fclose(file);
    }

    // A string that meets the end of the file without a terminator still comes back terminated
    // with what was read, and the ended flag reports the short read.
    FILE* file = openBytes({'a', 'b'});
    beginLwoRead(file);
    char buffer[lwoNameSize];
    readLwoString(buffer);
    EXPECT_STREQ(buffer, "ab");
    EXPECT_TRUE(lwoReadEnded());
    fclose(file);
}

TEST(Lwo2Reader, ReadsLayerGeometryTagsAndMaps)
{
    // The tag "skin" is index 0. LAYR carries a number, flags, a pivot of three floats and a name,
    // yet the test expects the mesh name to stay null. Twelve floats make four points. The polygon
    // tag pair gives polygon 1 tag 0. The map holds vertex 0 at (0.25, 0.75) and vertex 3 at (1,
    // 0.5).
    ObjectPtr object = readLwo2Bytes(lwo2Form([](Lwo2Writer& w) {
        w.tags({"skin"});
        w.chunk("LAYR").u2(0).u2(0).f4(0).f4(0).f4(0).s0("layer").end();
        w.chunk("PNTS").f4(1.5f).f4(-2).f4(3).f4(4).f4(5).f4(6).f4(7).f4(8).f4(9).f4(0).f4(0).f4(1).end();
        w.faces({{0, 1, 2}, {2, 3, 1, 0}});
        w.polygonTags({{1, 0}});
        w.chunk("VMAP").id4("TXUV").u2(2).s0("uv").vx(0).f4(0.25f).f4(0.75f).vx(3).f4(1).f4(0.5f).end();
    }));
    expectConsistent(object.get());
    ASSERT_EQ(object->meshCount, 1);
    const Mesh& mesh = object->meshes[0];
    EXPECT_EQ(mesh.name, nullptr);
    ASSERT_EQ(mesh.vertexCount, 4);
    EXPECT_FLOAT_EQ(mesh.vertexes[0].position.x, 1.5f);
    EXPECT_FLOAT_EQ(mesh.vertexes[0].position.y, -2.0f);
    EXPECT_FLOAT_EQ(mesh.vertexes[0].position.z, 3.0f);
    EXPECT_FLOAT_EQ(mesh.vertexes[3].position.z, 1.0f);
    ASSERT_EQ(mesh.faceCount, 2);
    EXPECT_EQ(cornerVertexes(mesh.faces[0]), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(cornerVertexes(mesh.faces[1]), (std::vector<int>{2, 3, 1, 0}));
    // Face 0 gets no tag pair and keeps -1; face 1's corner 1 is vertex 3, which is why its u is
    // 1.0.
    EXPECT_EQ(mesh.faces[0].surfaceTag, -1);
    EXPECT_EQ(mesh.faces[1].surfaceTag, 0);
    EXPECT_EQ(mesh.faces[0].flags, 0);
    EXPECT_EQ(mesh.faces[0].material, nullptr);
    ASSERT_EQ(mesh.uvMapCount, 1);
    EXPECT_EQ(mesh.uvMaps->perPolygon, 0);
    ASSERT_EQ(mesh.uvMaps->count, 2);
    EXPECT_EQ(mesh.uvMaps->entries[1].vertex, 3);
    EXPECT_FLOAT_EQ(mesh.faces[0].corners[0].u, 0.25f);
    EXPECT_FLOAT_EQ(mesh.faces[0].corners[0].v, 0.75f);
    EXPECT_FLOAT_EQ(mesh.faces[1].corners[1].u, 1.0f);
    // Vertex 1 is in no map.
    EXPECT_FLOAT_EQ(mesh.faces[0].corners[1].u, 0.0f);
    EXPECT_FLOAT_EQ(mesh.faces[0].corners[1].v, 0.0f);
    EXPECT_EQ(mesh.unknownPolygons, 0);
    EXPECT_EQ(mesh.unknownTextureMaps, 0);
    ASSERT_EQ(object->tagCount, 1);
    EXPECT_STREQ(object->tags->name, "skin");
}

TEST(Lwo2Reader, ChunkLengthsGovernWhereTheNextChunkStarts)
{
    // An empty LAYR body still starts a mesh.
    ObjectPtr object = readLwo2Bytes(lwo2Form([](Lwo2Writer& w) {
        w.chunk("LAYR").end();
        // Forty bytes: three points and four bytes that the chunk seek passes over.
        w.chunk("PNTS");
        for (int i = 0; i < 10; i++)
            w.f4(float(i));
        w.end();
        // An odd-length chunk is followed by the next id at once, with no pad.
        w.chunk("ABCD").u1(1).u1(2).u1(3).end();
        w.faces({{0, 1, 2}});
    }));
    expectConsistent(object.get());
    ASSERT_EQ(object->meshCount, 1);
    const Mesh& mesh = object->meshes[0];
    ASSERT_EQ(mesh.vertexCount, 3);
    EXPECT_FLOAT_EQ(mesh.vertexes[2].position.z, 8.0f);
    ASSERT_EQ(mesh.faceCount, 1);
    EXPECT_EQ(cornerVertexes(mesh.faces[0]), (std::vector<int>{0, 1, 2}));
}

TEST(Lwo2Reader, PolygonFlagBitsAndLongIndexes)
{
    // The leading u2 of each polygon holds flags in its top six bits and the corner count in its
    // low ten: 0xFC03 is 3 corners with every flag bit set, 0x0402 is 2 corners with one flag bit.
    // vx4 forces the four-byte index form for a small index, and u2(0) is a polygon with no
    // corners at all.
    ObjectPtr object = readLwo2Bytes(lwo2Form([](Lwo2Writer& w) {
        w.chunk("LAYR").end();
        w.points(4);
        w.chunk("POLS").id4("FACE");
        w.u2(0xFC03).vx(0).vx4(1).vx(2);
        w.u2(0x0402).vx4(3).vx(0);
        w.u2(0);
        w.end();
    }));
    expectConsistent(object.get());
    const Mesh& mesh = object->meshes[0];
    ASSERT_EQ(mesh.faceCount, 3);
    EXPECT_EQ(cornerVertexes(mesh.faces[0]), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(cornerVertexes(mesh.faces[1]), (std::vector<int>{3, 0}));
    EXPECT_EQ(mesh.faces[2].cornerCount, 0);
    EXPECT_EQ(mesh.faces[2].surfaceTag, -1);
}

TEST(Lwo2Reader, OtherPolygonTypesRaiseTheFlagAndKeepTheFaces)
{
    // The PTCH list is counted in unknownPolygons, and the FACE list read before it in the same
    // layer survives it.
    ObjectPtr object = readLwo2Bytes(lwo2Form([](Lwo2Writer& w) {
        w.chunk("LAYR").end();
        w.points(4);
        w.faces({{0, 1, 2}});
        w.chunk("POLS").id4("PTCH").u2(4).vx(0).vx(1).vx(2).vx(3).end();
        w.chunk("LAYR").end();
        w.points(4);
        w.faces({{0, 1, 2}});
        w.faces({{3, 2, 1}, {0, 1, 2}});
    }));
    expectConsistent(object.get());
    ASSERT_EQ(object->meshCount, 2);
    const Mesh& first = object->meshes[0];
    EXPECT_EQ(first.unknownPolygons, 1);
    ASSERT_EQ(first.faceCount, 1);
    EXPECT_EQ(cornerVertexes(first.faces[0]), (std::vector<int>{0, 1, 2}));
    // A later FACE list replaces the earlier one.
    const Mesh& second = object->meshes[1];
    EXPECT_EQ(second.unknownPolygons, 0);
    ASSERT_EQ(second.faceCount, 2);
    EXPECT_EQ(cornerVertexes(second.faces[0]), (std::vector<int>{3, 2, 1}));
}

TEST(Lwo2Reader, OnlyTwoDimensionalTextureMapsAreKept)
{
    struct Case {
        const char* chunk;
        const char* type;
        uint16_t dimension;
    };
    // Only a two-dimensional TXUV map is kept; a TXUV of another dimension and every other map
    // type, per-vertex or per-polygon, is counted in unknownTextureMaps and leaves the corners at
    // 0.
    const Case cases[] = {
        {"VMAP", "TXUV", 3}, {"VMAP", "WGHT", 1}, {"VMAP", "RGB ", 2}, {"VMAD", "TXUV", 1}, {"VMAD", "PICK", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.chunk) + " " + c.type);
        ObjectPtr object = readLwo2Bytes(lwo2Form([&](Lwo2Writer& w) {
            w.chunk("LAYR").end();
            w.points(3);
            w.faces({{0, 1, 2}});
            w.chunk(c.chunk).id4(c.type).u2(c.dimension).s0("map");
            for (int i = 0; i < 3; i++) {
                w.vx(uint32_t(i));
                // A VMAD entry names a polygon after its vertex, so it needs an extra index before
                // its values.
                if (std::string(c.chunk) == "VMAD")
                    w.vx(0);
                for (int d = 0; d < c.dimension; d++)
                    w.f4(1);
            }
            w.end();
        }));
        expectConsistent(object.get());
        const Mesh& mesh = object->meshes[0];
        EXPECT_EQ(mesh.unknownTextureMaps, 1);
        EXPECT_EQ(mesh.uvMapCount, 0);
        EXPECT_EQ(mesh.uvMaps, nullptr);
        EXPECT_FLOAT_EQ(mesh.faces[0].corners[0].u, 0.0f);
    }
}

TEST(Lwo2Reader, EmptyTextureMapStillCounts)
{
    // A TXUV map with no entries is still added to the mesh, with count 0 and a null entry array,
    // and is not counted as unknown.
    ObjectPtr object = readLwo2Bytes(lwo2Form([](Lwo2Writer& w) {
        w.chunk("LAYR").end();
        w.chunk("VMAP").id4("TXUV").u2(2).s0("empty").end();
    }));
    expectConsistent(object.get());
    const Mesh& mesh = object->meshes[0];
    ASSERT_EQ(mesh.uvMapCount, 1);
    EXPECT_EQ(mesh.uvMaps->count, 0);
    EXPECT_EQ(mesh.uvMaps->entries, nullptr);
    EXPECT_EQ(mesh.unknownTextureMaps, 0);
}

TEST(Lwo2Reader, PerPolygonMapOverridesForItsFaceAndLaterMapsWin)
{
    // Faces are {0,1,2}, {2,3,4} and {4,2,0}; "old" maps vertex 2 to (0.1, 0.2) and vertex 0 to
    // (0.5, 0.5), "seam" maps vertex 2 in polygon 2 to (0.7, 0.8), and "new" maps vertex 0 to
    // (0.3, 0.4).
    ObjectPtr object = readLwo2Bytes(lwo2Form([](Lwo2Writer& w) {
        w.chunk("LAYR").end();
        w.points(5);
        w.faces({{0, 1, 2}, {2, 3, 4}, {4, 2, 0}});
        w.chunk("VMAP").id4("TXUV").u2(2).s0("old").vx(2).f4(0.1f).f4(0.2f).vx(0).f4(0.5f).f4(0.5f).end();
        w.chunk("VMAD").id4("TXUV").u2(2).s0("seam").vx(2).vx(2).f4(0.7f).f4(0.8f).end();
        w.chunk("VMAP").id4("TXUV").u2(2).s0("new").vx(0).f4(0.3f).f4(0.4f).end();
    }));
    expectConsistent(object.get());
    const Mesh& mesh = object->meshes[0];
    // The per-polygon map counts toward uvMapCount with the two per-vertex maps.
    EXPECT_EQ(mesh.uvMapCount, 3);
    // Vertex 2 in faces 0 and 1 takes the per-vertex value, in face 2 the per-polygon one.
    EXPECT_FLOAT_EQ(mesh.faces[0].corners[2].u, 0.1f);
    EXPECT_FLOAT_EQ(mesh.faces[1].corners[0].v, 0.2f);
    EXPECT_FLOAT_EQ(mesh.faces[2].corners[1].u, 0.7f);
    EXPECT_FLOAT_EQ(mesh.faces[2].corners[1].v, 0.8f);
    // Vertex 0 is in both per-vertex maps: the later one wins.
    EXPECT_FLOAT_EQ(mesh.faces[0].corners[0].u, 0.3f);
    EXPECT_FLOAT_EQ(mesh.faces[2].corners[2].v, 0.4f);
    // Vertex 4 is in no map.
    EXPECT_FLOAT_EQ(mesh.faces[1].corners[2].u, 0.0f);
}

TEST(Lwo2Reader, PolygonTagsApplyOnlyToExistingFaces)
{
    // The first pair comes before any faces and so has none to apply to. After the faces, (0,2)
    // tags face 0; (3,1) and (70000,1) name polygons that don't exist; (1,1) then (1,0) leave face
    // 1 with tag 0. A PART pair for polygon 2 and an empty SURF list leave face 2 at -1.
    ObjectPtr object = readLwo2Bytes(lwo2Form([](Lwo2Writer& w) {
        w.tags({"a", "b", "c"});
        w.chunk("LAYR").end();
        w.points(3);
        w.polygonTags({{0, 1}});
        w.faces({{0, 1, 2}, {2, 1, 0}, {1, 2, 0}});
        w.polygonTags({{0, 2}, {3, 1}, {70000, 1}, {1, 1}, {1, 0}});
        w.chunk("PTAG").id4("PART").vx(2).vx(1).end();
        w.chunk("PTAG").id4("SURF").end();
    }));
    expectConsistent(object.get());
    const Mesh& mesh = object->meshes[0];
    EXPECT_EQ(mesh.faces[0].surfaceTag, 2);
    // A later pair for the same polygon wins.
    EXPECT_EQ(mesh.faces[1].surfaceTag, 0);
    EXPECT_EQ(mesh.faces[2].surfaceTag, -1);
}

TEST(Lwo2Reader, FormSizeBoundsTheChunksButNotBeyondTheFile)
{
    // A form size beyond the file: the reader stops at the end of the file.
    Lwo2Writer longer;
    longer.form();
    longer.chunk("LAYR").end();
    longer.points(3);
    longer.end();
    // Offset 4 is the form size field; the new size runs far past the bytes written, so the reader
    // ends at the end of the file and reports that it stopped early.
    longer.out.patchU32be(4, 0x7FFFFFF0);
    bool stoppedEarly = false;
    ObjectPtr object = readLwo2Bytes(longer.bytes(), &stoppedEarly);
    expectConsistent(object.get());
    EXPECT_TRUE(stoppedEarly);
    ASSERT_EQ(object->meshCount, 1);
    EXPECT_EQ(object->meshes[0].vertexCount, 3);

    // Chunks after the end of the form are not read.
    Lwo2Writer shorter;
    shorter.form();
    shorter.chunk("LAYR").end();
    shorter.points(3);
    shorter.end();
    // This LAYR is written after the form has been closed, so it lies outside the size the form
    // declares and adds no mesh.
    shorter.chunk("LAYR").end();
    object = readLwo2Bytes(shorter.bytes(), &stoppedEarly);
    expectConsistent(object.get());
    EXPECT_FALSE(stoppedEarly) << "what lies behind the form is no part of it";
    EXPECT_EQ(object->meshCount, 1);
}

TEST(Lwo2Reader, GeometryBeforeTheFirstLayerGetsAMesh)
{
    // Points and faces before any LAYR go into a mesh of their own, so this file gives three
    // meshes: the implicit one, a layer with four points, and an empty layer. The map's vertex 1
    // value reaches corner 1 of the implicit mesh's face.
    ObjectPtr object = readLwo2Bytes(lwo2Form([](Lwo2Writer& w) {
        w.points(3);
        w.faces({{0, 1, 2}});
        w.chunk("VMAP").id4("TXUV").u2(2).s0("uv").vx(1).f4(0.5f).f4(0.25f).end();
        w.chunk("LAYR").end();
        w.points(4);
        w.chunk("LAYR").end();
    }));
    expectConsistent(object.get());
    ASSERT_EQ(object->meshCount, 3);
    EXPECT_EQ(object->meshes[0].vertexCount, 3);
    EXPECT_EQ(object->meshes[0].faceCount, 1);
    EXPECT_FLOAT_EQ(object->meshes[0].faces[0].corners[1].u, 0.5f);
    EXPECT_EQ(object->meshes[1].vertexCount, 4);
    EXPECT_EQ(object->meshes[1].faceCount, 0);
    EXPECT_EQ(object->meshes[2].vertexCount, 0);

    // A polygon tag chunk alone before any layer also gets one, and finds no faces.
    object = readLwo2Bytes(lwo2Form([](Lwo2Writer& w) { w.polygonTags({{0, 0}}); }));
    expectConsistent(object.get());
    ASSERT_EQ(object->meshCount, 1);
    EXPECT_EQ(object->meshes[0].faceCount, 0);
}

// Lengths that claim more than the file holds must not size any array.
TEST(Lwo2Reader, CountsAreBoundedByTheBytesInTheFile)
{
    struct Case {
        const char* name;
        std::function<void(Lwo2Writer&)> tail;
        int vertexes;
        int faces;
        int mapEntries;
    };
    // Each chunk claims 0xFFFFFFF0 bytes but the file ends inside it, so only whole records count:
    // seven floats give two points, the third triangle stops after one index, the third map entry
    // lacks its v, and the second polygon-map entry has no values. A mapEntries of -1 means the
    // case has no map to check.
    const Case cases[] = {
        {"points", [](Lwo2Writer& w) {
             w.id4("PNTS").u4(0xFFFFFFF0);
             for (int i = 0; i < 7; i++)
                 w.f4(1);
         }, 2, 0, -1},
        {"polygons", [](Lwo2Writer& w) {
             w.id4("POLS").u4(0xFFFFFFF0).id4("FACE");
             w.u2(3).vx(0).vx(1).vx(2).u2(3).vx(2).vx(1).vx(0).u2(3).vx(0);
         }, 3, 2, -1},
        {"vertex map", [](Lwo2Writer& w) {
             w.id4("VMAP").u4(0xFFFFFFF0).id4("TXUV").u2(2).s0("uv");
             w.vx(0).f4(1).f4(1).vx(1).f4(1).f4(1).vx(2).f4(1);
         }, 3, 0, 2},
        {"polygon map", [](Lwo2Writer& w) {
             w.id4("VMAD").u4(0xFFFFFFF0).id4("TXUV").u2(2).s0("uv");
             w.vx(0).vx(0).f4(1).f4(1).vx(1).vx(0);
         }, 3, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lwo2Writer w;
        w.form();
        w.chunk("LAYR").end();
        // The points case writes its own PNTS chunk and so gets no three points beforehand.
        if (std::string(c.name) != "points")
            w.points(3);
        c.tail(w);
        w.end();
        bool stoppedEarly = false;
        ObjectPtr object = readLwo2Bytes(w.bytes(), &stoppedEarly);
        expectConsistent(object.get());
        EXPECT_TRUE(stoppedEarly);
        const Mesh& mesh = object->meshes[0];
        EXPECT_EQ(mesh.vertexCount, c.vertexes);
        EXPECT_EQ(mesh.faceCount, c.faces);
        if (c.mapEntries >= 0) {
            ASSERT_EQ(mesh.uvMapCount, 1);
            EXPECT_EQ(mesh.uvMaps->count, c.mapEntries);
        }
    }
}

// A polygon naming a point the layer lacks is dropped after reading, yet keeps
// its place while tags and per-polygon maps address polygons by file order.
TEST(Lwo2Reader, PolygonsNamingPointsBeyondTheLayerAreDropped)
{
    // Each tag has a matching SURF chunk, so tags resolve to materials. Polygon 1 names point
    // 0x10000 and polygon 3 names point 9, both beyond the four points. The survivors are file
    // polygons 0 and 2, so they keep tags 0 and 2, and the VMAD entry for polygon 2, vertex 3
    // lands on kept face 1, corner 2.
    ObjectPtr object = readLwo2Bytes(lwo2Form([](Lwo2Writer& w) {
        w.tags({"a", "b", "c", "d"});
        for (const char* name : {"a", "b", "c", "d"})
            w.chunk("SURF").s0(name).s0("").end();
        w.chunk("LAYR").end();
        w.points(4);
        w.faces({{0, 1, 2}, {0, 0x10000, 2}, {1, 2, 3}, {0, 1, 9}});
        w.polygonTags({{0, 0}, {1, 1}, {2, 2}, {3, 3}});
        w.chunk("VMAD").id4("TXUV").u2(2).s0("uv").vx(3).vx(2).f4(0.5f).f4(0.75f).end();
    }));
    expectConsistent(object.get());
    const Mesh& mesh = object->meshes[0];
    ASSERT_EQ(mesh.faceCount, 2);
    EXPECT_EQ(cornerVertexes(mesh.faces[0]), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(cornerVertexes(mesh.faces[1]), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(mesh.faces[0].surfaceTag, 0);
    EXPECT_EQ(mesh.faces[1].surfaceTag, 2);
    ASSERT_NE(mesh.faces[1].material, nullptr);
    EXPECT_STREQ(mesh.faces[1].material->name, "c");
    EXPECT_FLOAT_EQ(mesh.faces[1].corners[2].u, 0.5f);
    EXPECT_FLOAT_EQ(mesh.faces[1].corners[2].v, 0.75f);
}

TEST(Lwo2Reader, ALaterPolygonListForgetsTheDroppedPolygons)
{
    // The first layer drops its polygon naming point 0x20000 and keeps one; in the second layer
    // the only polygon of the first FACE list is dropped, then the second list replaces it with
    // two faces that both stay.
    ObjectPtr object = readLwo2Bytes(lwo2Form([](Lwo2Writer& w) {
        w.chunk("LAYR").end();
        w.points(3);
        w.faces({{0, 1, 0x20000}, {0, 1, 2}});
        w.chunk("LAYR").end();
        w.points(3);
        w.faces({{0, 0x12345, 2}});
        w.faces({{0, 1, 2}, {2, 1, 0}});
    }));
    expectConsistent(object.get());
    ASSERT_EQ(object->meshCount, 2);
    ASSERT_EQ(object->meshes[0].faceCount, 1);
    EXPECT_EQ(cornerVertexes(object->meshes[0].faces[0]), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(object->meshes[1].faceCount, 2);
}

TEST(Lwo2Reader, LongTagNamesAreCutAndTheRestStaysInStep)
{
    const std::string longName(300, 'x');
    // The tag list is expected to start with the last tag read, so the cut name is the second
    // node. Cutting the first name must not shift where "next" is read from.
    ObjectPtr object = readLwo2Bytes(lwo2Form([&](Lwo2Writer& w) { w.tags({longName, "next"}); }));
    expectConsistent(object.get());
    ASSERT_EQ(object->tagCount, 2);
    EXPECT_STREQ(object->tags->name, "next");
    EXPECT_EQ(std::string(object->tags->next->name), longName.substr(0, lwoNameSize - 1));
}

TEST(Lwo2Reader, SyntheticObjectReadsWhole)
{
    // 140000 faces are spread over two meshes, and the first mesh's 65536 points need indexes past
    // 0xFEFF, the largest short VX index, so the long form is exercised throughout. Every face is
    // expected to use the object's first material.
    const int faces = 140000;
    ObjectPtr object = readLwo2Bytes(syntheticLwo2Object(faces));
    expectConsistent(object.get());
    ASSERT_EQ(object->meshCount, 2);
    int total = 0;
    for (int m = 0; m < object->meshCount; m++) {
        const Mesh& mesh = object->meshes[m];
        total += mesh.faceCount;
        EXPECT_EQ(mesh.uvMapCount, 2);
        for (int f = 0; f < mesh.faceCount; f++)
            ASSERT_EQ(mesh.faces[f].material, object->materials);
    }
    EXPECT_EQ(total, faces);
    EXPECT_EQ(object->meshes[0].vertexCount, 65536);
    ASSERT_NE(object->materials, nullptr);
    EXPECT_STREQ(object->materials->textureFile, "images/texture.png");
    // Every fourth face carries the per-polygon values, the others the per-vertex ones.
    const Mesh& mesh = object->meshes[0];
    EXPECT_FLOAT_EQ(mesh.faces[4].corners[0].u, 0.5f);
    const FaceCorner& shared = mesh.faces[5].corners[2];
    EXPECT_FLOAT_EQ(shared.u, float(shared.vertex % 256) / 256);
}

// Every prefix of a valid file is a file cut short: each must read without
// fault and give a consistent object (or null before the form type).
TEST(Lwo2Reader, EveryTruncationReadsSafely)
{
    // The whole file must read without stopping early; each prefix shorter than the 12-byte form
    // header gives null, and every longer one gives an object flagged as stopped early.
    for (const std::vector<uint8_t>& whole : {everyLwo2ChunkFile(), syntheticLwo2Object(40)}) {
        bool stoppedEarly = true;
        ObjectPtr full = readLwo2Bytes(whole, &stoppedEarly);
        expectConsistent(full.get());
        EXPECT_FALSE(stoppedEarly);
        for (size_t cut = 0; cut < whole.size(); cut++) {
            SCOPED_TRACE(cut);
            stoppedEarly = false;
            ObjectPtr object = readLwo2Bytes(std::vector<uint8_t>(whole.begin(), whole.begin() + long(cut)), &stoppedEarly);
            EXPECT_EQ(object != nullptr, cut >= 12);
            if (object) {
                expectConsistent(object.get());
                EXPECT_TRUE(stoppedEarly);
            }
            // A fatal failure inside expectConsistent returns only from the helper; stopping here
            // keeps one fault from repeating for every later cut.
            if (HasFatalFailure())
                return;
        }
    }
}

TEST(Lwo2Reader, DamagedBytesReadSafely)
{
    const std::vector<uint8_t> whole = everyLwo2ChunkFile();
    // A fixed seed makes every trial repeat identically, and the trial number in the trace names
    // the failing one.
    std::mt19937 random(12345);
    for (int trial = 0; trial < 3000; trial++) {
        std::vector<uint8_t> damaged = whole;
        int changes = 1 + int(random() % 4);
        for (int i = 0; i < changes; i++) {
            // Changes start at offset 12 so the form header stays intact and an object is always
            // returned, since expectConsistent asserts it is non-null.
            size_t at = 12 + random() % (damaged.size() - 12);
            // About one change in three writes 0xFF, the lead byte of the long VX form, so long
            // indexes and high length bytes turn up more often than uniformly random bytes would
            // give.
            damaged[at] = random() % 3 == 0 ? 0xFF : uint8_t(random());
        }
        SCOPED_TRACE(trial);
        ObjectPtr object = readLwo2Bytes(damaged);
        expectConsistent(object.get());
        if (HasFatalFailure())
            return;
    }
}
