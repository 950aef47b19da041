/*
 * Pins the loader's output, for generated fixtures and for model files found on the system,
 * against tables of expected rows. The 3DS and LWO2 writers build each fixture's bytes on demand,
 * and the bytes are written to a temporary file and loaded through loadObjectFile. Each load is
 * reduced to counts, a checksum and the damaged-file flag. expectIdentical loads each file a
 * second time inside a JunkFilledBlocks scope and compares both loads. Rows are found by name, and
 * a file without a row fails with the row it would need, printed in the tables' own syntax.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <malloc.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "model/load_object.h"
#include "tests/support/object_checksum.h"
#include "tests/support/packaged_models.h"
#include "tests/support/writer_3ds.h"
#include "tests/support/writer_lwo2.h"

// Every object a load builds, pinned down to the bit: counts, a digest of
// every field (tests/support/object_checksum.h) and the report of a damaged
// or cut-short file, for the real 3DS and LWO2 files of Debian's packages
// (tests/support/packaged_models.h) and for fixtures of every shape the readers know, among
// them files cut short and the benchmark's objects. The expected values were
// taken from the readers as they stood before their loading was made faster
// (the report from the first readers that gave it); any change to what a
// load produces fails here. Each file is loaded twice, the second time with
// every block the allocator hands out filled with junk, so that a field left
// to fresh zeroed memory shows up.

namespace fs = std::filesystem;

namespace {

// Rows are matched by name alone, through find; the other fields are compared one by one with what
// a load gives.
struct Expected {
    const char* name;
    int meshes;
    int faces;
    int vertexes;
    uint64_t checksum;
    // What loadObjectFile writes through its second argument.
    bool stoppedEarly;
};

// A small deterministic generator, so fixtures hold floats of every shape.
class Jitter {
public:
    // Advances a 64-bit linear congruential state and keeps its top 24 bits (state >> 40).
    // Dividing by 2^24 gives a value in [0, 1), which is centered on zero and scaled, so
    // next(0.4f) lies in [-0.2, 0.2).
    float next(float scale)
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return scale * (float(uint32_t(state >> 40)) / float(1u << 24) - 0.5f);
    }

private:
    // Every Jitter starts from this state, so each fixture function that makes its own gets the
    // same sequence on every run, and the fixed checksums depend on that.
    uint64_t state = 0x9E3779B97F4A7C15ull;
};

// Points per grid row: vertex r · 20 + c sits in row r, column c.
constexpr int gridWidth = 20;

// Triangle i of a grid gridWidth points wide, two per cell.
std::vector<uint32_t> gridTriangle(int i)
{
    // Each row of cells holds 2 · 19 = 38 triangles. For i = 41 this gives row 1 and cell 1, so a
    // = 21, b = 22, c = 41 and d = 42; 41 is odd, so the triangle is {22, 41, 42}.
    uint32_t row = uint32_t(i / (2 * (gridWidth - 1)));
    uint32_t cell = uint32_t(i % (2 * (gridWidth - 1)) / 2);
    uint32_t a = row * gridWidth + cell, b = a + 1, c = a + gridWidth, d = c + 1;
    // Even i takes the a, c, b half of the cell and odd i the b, c, d half; both halves share the
    // edge from b to c.
    return i % 2 == 0 ? std::vector<uint32_t>{a, c, b} : std::vector<uint32_t>{b, c, d};
}

// A negative transparency writes no transparency chunk, asFloat picks a float percentage over a
// 16-bit one, and an empty map name writes no texture map.
void material3ds(Writer3ds& file, const std::string& name, float transparency, bool asFloat, const std::string& map)
{
    file.open(ID3DS_MATERIAL).stringChunk(ID3DS_MATERIAL_NAME, name);
    file.open(ID3DS_DIFFUSE).colorBytes(ID3DS_COLOR_BYTES, 200, 100, 50).close();
    if (transparency >= 0) {
        file.open(ID3DS_TRANSPARENCY);
        if (asFloat)
            file.percentFloat(transparency);
        else
            file.percentWord(uint16_t(transparency));
        file.close();
    }
    if (!map.empty())
        file.open(ID3DS_TEXTURE_MAP).percentWord(100).stringChunk(ID3DS_MAP_FILE, map).close();
    // Closes the material chunk opened at the top; each inner chunk above is closed where it is
    // written.
    file.close();
}

// Materials of every kind of transparency over meshes with and without maps,
// a map shorter than its vertex list, faces naming missing vertexes,
// degenerate faces, a mesh of transparent faces only, lists replaced by later
// ones, and an object without geometry.
std::vector<uint8_t> mixed3ds()
{
    // One generator serves the whole file, so grid points and map coordinates draw different
    // values.
    Jitter jitter;
    Writer3ds file;
    file.openScene();
    material3ds(file, "Opaque", -1, false, "stone.png");
    material3ds(file, "Glass", 30, false, "");
    material3ds(file, "Clear", 0, true, "");
    material3ds(file, "Ghost", 0.5f, true, "ghost.png");

    // 400 points make 20 rows of 20. The 700 grid triangles below reach vertex 388 at most, inside
    // the list.
    const int points = 400;
    std::vector<Point3ds> grid;
    for (int p = 0; p < points; p++)
        grid.push_back({float(p % gridWidth) + jitter.next(0.4f), float(p / gridWidth) + jitter.next(0.4f),
                        jitter.next(2.0f)});
    std::vector<MapCoord3ds> coords;
    // 300 coordinates, so vertexes 300 to 399 have none.
    for (int p = 0; p < 300; p++)
        coords.push_back({jitter.next(4.0f), jitter.next(4.0f)});
    std::vector<Face3ds> faces;
    for (int f = 0; f < 700; f++) {
        std::vector<uint32_t> t = gridTriangle(f);
        // The fourth value of each face cycles through 0 to 7 with the face index.
        faces.push_back({uint16_t(t[0]), uint16_t(t[1]), uint16_t(t[2]), uint16_t(f & 7)});
    }
    faces[17].b = 401;    // a missing vertex
    // 65535 is the largest 16-bit index, far past the 400 vertexes.
    faces[99].c = 65535;
    faces[50].b = faces[50].a;   // no area
    std::vector<uint16_t> glass, clear, ghost, opaque;
    // Face f goes to the first list whose test it meets: 15 to glass, 10 to clear, 14 to ghost, 4
    // to opaque. Odd faces divisible by none of 3, 5 and 7, such as 1 or 11, get no material.
    for (uint16_t f = 0; f < 700; f++) {
        if (f % 3 == 0)
            glass.push_back(f);
        else if (f % 5 == 0)
            clear.push_back(f);
        else if (f % 7 == 0)
            ghost.push_back(f);
        else if (f % 2 == 0)
            opaque.push_back(f);
    }
    opaque.push_back(9000);   // past the face list
    file.open(ID3DS_NAMED_OBJECT).string("Mixed").open(ID3DS_TRIANGLE_MESH);
    file.vertexList(grid).mapCoords(coords).openFaceList(faces);
    // "glass" and "GHOST" differ in case from the materials written above, and "Missing" names no
    // material at all.
    file.faceMaterials("glass", glass).faceMaterials("Clear", clear).faceMaterials("GHOST", ghost);
    file.faceMaterials("Opaque", opaque).faceMaterials("Missing", {1, 2});
    // Ends the face list, the triangle mesh and the named object, in that order.
    file.close().close().close();

    // A second object over the same grid whose 60 triangles all take the Glass material, so none
    // stay opaque.
    std::vector<Face3ds> allGlass;
    std::vector<uint16_t> everyFace;
    for (uint16_t f = 0; f < 60; f++) {
        std::vector<uint32_t> t = gridTriangle(f);
        allGlass.push_back({uint16_t(t[0]), uint16_t(t[1]), uint16_t(t[2]), 0});
        everyFace.push_back(f);
    }
    file.open(ID3DS_NAMED_OBJECT).string("Glass only").open(ID3DS_TRIANGLE_MESH);
    // The close after the material list ends the face list; the mesh and the object close on the
    // next line.
    file.vertexList(grid).openFaceList(allGlass).faceMaterials("Glass", everyFace).close();
    file.close().close();

    // A camera object: eight floats and no geometry.
    file.open(ID3DS_NAMED_OBJECT).string("Camera").open(ID3DS_CAMERA);
    for (int i = 0; i < 8; i++)
        file.real(float(i));
    file.close().close();

    // Faces before vertexes, then both replaced; two maps, the newer wins.
    file.open(ID3DS_NAMED_OBJECT).string("Replaced").open(ID3DS_TRIANGLE_MESH);
    // A face list that names vertexes before any vertex list exists.
    file.openFaceList({{0, 1, 2, 0}, {2, 3, 0, 0}}).close();
    file.vertexList({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}});
    file.mapCoords({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // If the four-point list below replaces the five-point one, the face {1, 4, 2} names a vertex
    // the mesh lacks.
    file.openFaceList({{0, 1, 2, 1}, {2, 3, 0, 2}, {1, 4, 2, 3}}).faceMaterials("Ghost", {2}).close();
    file.vertexList({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
    // Three coordinates for the four points that stand last.
    file.mapCoords({{0.5f, 0}, {1, 0.5f}, {0.5f, 1}});
    file.close().close();
    // These two closes end the chunks openScene opened; every chunk opened since has been closed.
    file.close().close();
    return file.bytes();
}

// The points lie on the 20-wide grid with up to 0.2 of jitter in x and y and up to 1 in z; end
// closes the PNTS chunk.
void jitteredPoints(Lwo2Writer& w, int count, Jitter& jitter)
{
    w.chunk("PNTS");
    for (int p = 0; p < count; p++)
        w.f4(float(p % gridWidth) + jitter.next(0.4f)).f4(float(p / gridWidth) + jitter.next(0.4f)).f4(jitter.next(2.0f));
    w.end();
}

std::vector<std::vector<uint32_t>> gridTriangles(int count)
{
    std::vector<std::vector<uint32_t>> triangles;
    for (int f = 0; f < count; f++)
        triangles.push_back(gridTriangle(f));
    return triangles;
}

// A per-polygon map with an entry for every corner of every step-th polygon
// from the first on.
void perPolygonMap(Lwo2Writer& w, const std::vector<std::vector<uint32_t>>& polygons, uint32_t first, uint32_t step,
                   Jitter& jitter)
{
    // Two-dimensional entries under the name "seam", each holding a point index, the polygon index
    // and two floats. With first 1 and step 5, the map covers polygons 1, 6, 11 and so on.
    w.chunk("VMAD").id4("TXUV").u2(2).s0("seam");
    for (uint32_t f = first; f < polygons.size(); f += step)
        for (uint32_t vertex : polygons[f])
            w.vx(vertex).vx(f).f4(jitter.next(1.0f)).f4(jitter.next(1.0f));
    w.end();
}

// Polygons of one to five corners, tags in and out of range, overlapping
// per-vertex maps, per-polygon maps in polygon order, out of it and more of
// them than one layer usually has, skipped map and polygon types, geometry
// before the first layer, points replaced by fewer and points that polygons
// name but the layer lacks.
std::vector<uint8_t> mixedLwo2()
{
    return lwo2Form([](Lwo2Writer& w) {
        Jitter jitter;
        // Polygon tags below index this list: 0 to 2 name a tag, and 5 names none.
        w.tags({"Stone", "glass", "Nothing"});
        w.chunk("CLIP").u4(3).subChunk("STIL").s0("images/stone.png").end().end();
        // Clip 4 holds an animation rather than a still image, and the Glass surface's image
        // points at it.
        w.chunk("CLIP").u4(4).subChunk("ANIM").s0("movie").end().end();
        w.chunk("SURF").s0("stone").s0("");
        w.subChunk("COLR").f4(0.9f).f4(0.8f).f4(0.7f).vx(0).end();
        w.subChunk("DIFF").f4(0.75f).vx(0).end();
        w.subChunk("GLOS").f4(0.25f).vx(0).end();
        // The texture block's image is clip 3, the still image.
        w.subChunk("BLOK").subChunk("IMAP").s0("\x80").end().subChunk("IMAG").vx(3).end().end();
        w.end();
        w.chunk("SURF").s0("Glass").s0("").subChunk("BLOK").subChunk("IMAG").vx(4).end().end().end();

        // Before any layer.
        w.points(4);
        w.faces({{0, 1, 2}, {1, 2, 3}});

        w.chunk("LAYR").u2(0).end();
        jitteredPoints(w, 400, jitter);
        std::vector<std::vector<uint32_t>> polygons;
        // The changes apply in turn, so one polygon can meet several. Polygon 0 gains a fourth
        // corner, becomes a pentagon and ends with one corner. Polygon 11, {6, 25, 26} on the
        // grid, becomes the quad {6, 25, 26, 27}.
        for (int f = 0; f < 600; f++) {
            std::vector<uint32_t> t = gridTriangle(f);
            if (f % 11 == 0)
                t.push_back(t[2] + 1);        // a quad
            if (f % 37 == 0)
                t = {t[0], t[1], t[2], t[2] + 2, t[0] + 2};
            if (f % 53 == 0)
                t.resize(2);
            if (f % 97 == 0)
                t.resize(1);
            polygons.push_back(t);
        }
        polygons[123][1] = 5000;   // a missing point
        w.faces(polygons);
        std::vector<std::pair<uint32_t, uint32_t>> tags;
        // Tags go to polygons 0, 1, 3, 4, 6, 7, 9 and onward, the step growing with f % 3. Polygon
        // 0 gets tag 1, polygon 1 gets tag 0, and polygon 9 gets tag 5, past the three tags.
        for (uint32_t f = 0; f < 600; f += 1 + f % 3)
            tags.push_back({f, f % 4 == 0 ? 1u : f % 9 == 0 ? 5u : f % 13 == 0 ? 2u : 0u});
        // A tag for polygon 7000, past the 600 polygons.
        tags.push_back({7000, 0});
        w.polygonTags(tags);
        w.chunk("VMAP").id4("TXUV").u2(2).s0("even");
        for (uint32_t p = 0; p < 400; p += 2)
            w.vx(p).f4(jitter.next(1.0f)).f4(jitter.next(1.0f));
        w.end();
        // Every third point, overlapping the "even" map at multiples of 6; the entry for point
        // 9000 lies past the layer's 400 points.
        w.chunk("VMAP").id4("TXUV").u2(2).s0("third");
        for (uint32_t p = 0; p < 400; p += 3)
            w.vx(p).f4(jitter.next(1.0f)).f4(jitter.next(1.0f));
        w.vx(9000).f4(1).f4(1);
        w.end();
        // Two per-polygon maps, both named "seam", over polygons 0, 5, 10 onward and 1, 6, 11
        // onward.
        for (uint32_t map = 0; map < 2; map++)
            perPolygonMap(w, polygons, map, 5, jitter);

        w.chunk("LAYR").u2(1).end();
        jitteredPoints(w, 300, jitter);
        polygons = gridTriangles(400);
        w.faces(polygons);
        w.chunk("VMAP").id4("TXUV").u2(2).s0("uv");
        for (uint32_t p = 0; p < 300; p++)
            w.vx(p).f4(jitter.next(1.0f)).f4(jitter.next(1.0f));
        w.end();
        // Polygons 399, 396 and so on down to 0, in descending order; 399 is a multiple of 3, so
        // polygon 0 comes last.
        w.chunk("VMAD").id4("TXUV").u2(2).s0("backwards");
        for (int f = 399; f >= 0; f -= 3)
            for (uint32_t vertex : polygons[size_t(f)])
                w.vx(vertex).vx(uint32_t(f)).f4(jitter.next(1.0f)).f4(jitter.next(1.0f));
        // An entry for polygon 800, past the layer's 400.
        w.vx(1).vx(800).f4(0).f4(0);
        w.end();

        w.chunk("LAYR").u2(2).end();
        jitteredPoints(w, 200, jitter);
        // A polygon chunk of type PTCH ahead of the layer's triangles.
        w.chunk("POLS").id4("PTCH").u2(3).vx(0).vx(1).vx(2).end();
        polygons = gridTriangles(300);
        w.faces(polygons);
        // A weight map of dimension 1 and a TXUV map of dimension 3, unlike the two-float maps
        // elsewhere.
        w.chunk("VMAP").id4("WGHT").u2(1).s0("weight").vx(0).f4(1).end();
        w.chunk("VMAP").id4("TXUV").u2(3).s0("three").vx(0).f4(1).f4(1).f4(1).end();
        // Five per-polygon maps with step 4: maps 0 to 3 each take every fourth polygon, and map 4
        // starts at polygon 4, overlapping map 0.
        for (uint32_t map = 0; map < 5; map++)
            perPolygonMap(w, polygons, map, 4, jitter);

        w.chunk("LAYR").u2(3).end();
        jitteredPoints(w, 100, jitter);
        w.faces(gridTriangles(120));
        // A second point list of 60 follows 120 triangles that reach vertex 83. If it replaces the
        // 100 points, the triangles that name 60 and above lack their points.
        jitteredPoints(w, 60, jitter);
        // Tags for polygons 0 and 1, written after the second point list.
        w.polygonTags({{0, 1}, {1, 0}});
    });
}

std::vector<uint8_t> cutShort(std::vector<uint8_t> bytes, int part, int parts)
{
    // Keeps the first part/parts of the bytes, rounded down: 1000 bytes cut 3/7 keep 428.
    bytes.resize(bytes.size() * size_t(part) / size_t(parts));
    return bytes;
}

struct Fixture {
    std::string name;
    // Makes the bytes on call, so a fixture's file exists in memory only while it is checked.
    std::function<std::vector<uint8_t>()> bytes;
};

// Shapes, the benchmark's objects up to 100 K faces and files cut short.
std::vector<Fixture> fixtures()
{
    // The names are the keys find looks up in expectedFixtures, so renaming a fixture means
    // renaming its rows.
    std::vector<Fixture> list = {
        {"3DS every chunk", every3dsChunkFile},
        {"LWO2 every chunk", everyLwo2ChunkFile},
        {"3DS mixed", mixed3ds},
        {"LWO2 mixed", mixedLwo2},
        {"3DS grid 10K", [] { return synthetic3dsGrid(10000); }},
        {"LWO2 layer 10K", [] { return syntheticLwo2Layer(10000); }},
    };
    // A copy, because the loop below appends to list: walking list itself would meet the cut
    // entries, and push_back could invalidate the walk.
    const std::vector<Fixture> whole = list;
    for (const Fixture& fixture : whole)
        for (int part = 1; part < 7; part++)
            list.push_back({fixture.name + " cut " + std::to_string(part) + "/7",
                            [fixture, part] { return cutShort(fixture.bytes(), part, 7); }});
    // Added after the loop, so these larger objects are never cut.
    list.push_back({"3DS grid 100K", [] { return synthetic3dsGrid(100000); }});
    list.push_back({"LWO2 layer 100K", [] { return syntheticLwo2Layer(100000); }});
    return list;
}

// The benchmark's objects of a million faces; below 130,050 faces an LWO2
// object fits in one layer, so only here do its layers differ.
std::vector<Fixture> millionFaceFixtures()
{
    // Kept out of fixtures() and checked by their own test.
    return {
        {"3DS grid 1M", [] { return synthetic3dsGrid(1000000); }},
        {"LWO2 layer 1M", [] { return syntheticLwo2Layer(1000000); }},
        {"LWO2 layers 1M", [] { return syntheticLwo2Object(1000000); }},
    };
}

// Fills every block the allocator hands out with a pattern (and every block
// it takes back): a load that reads memory it never wrote then differs.
// Without effect under the address sanitizer, which fills the start of every
// block itself.
struct JunkFilledBlocks {
    // With M_PERTURB set, glibc malloc fills each new block, except one from calloc, with the
    // complement of 0xA5, and each freed block with 0xA5.
    JunkFilledBlocks() { mallopt(M_PERTURB, 0xA5); }
    // Turns the filling off again, so it covers only allocations made while the object lives.
    ~JunkFilledBlocks() { mallopt(M_PERTURB, 0); }
};

struct Loaded {
    // False when the load gave no object; the other fields then stay zero.
    bool read = false;
    int meshes = 0;
    int faces = 0;
    int vertexes = 0;
    uint64_t checksum = 0;
    bool stoppedEarly = false;
};

Loaded load(const std::string& path)
{
    Loaded loaded;
    bool stoppedEarly = false;
    // The out-of-memory report is not asked for here.
    Object3D* object = loadObjectFile(path.c_str(), &stoppedEarly);
    if (object) {
        // Everything is taken from the object before freeObject ends its life.
        loaded = {true, object->meshCount, object->faceCount, object->vertexCount, objectChecksum(object), stoppedEarly};
        freeObject(object);
    }
    return loaded;
}

std::string asRow(const std::string& name, const Loaded& loaded)
{
    char row[512];
    // Formats an Expected initializer ready to paste into a table: counts in decimal, the checksum
    // as 0x with sixteen hex digits and ull, and the flag as true or false.
    snprintf(row, sizeof row, "{\"%s\", %d, %d, %d, 0x%016" PRIx64 "ull, %s},", name.c_str(), loaded.meshes,
             loaded.faces, loaded.vertexes, loaded.checksum, loaded.stoppedEarly ? "true" : "false");
    return row;
}

// Loads the file twice, the second time into junk-filled blocks, and compares
// both with the expected row; the message holds the row as loaded.
void expectIdentical(const std::string& name, const std::string& path, const Expected* expected)
{
    // The first load runs with ordinary allocation, and it is the one compared with the row.
    Loaded first = load(path);
    Loaded second;
    {
        // The scope limits the filling to the second load.
        JunkFilledBlocks junk;
        second = load(path);
    }
    // An ASSERT here returns from this helper only, so the caller still unlinks the file and goes
    // on to the next one.
    ASSERT_TRUE(first.read) << name;
    // With no row, the message prints the row that the first load would need.
    ASSERT_TRUE(expected) << "no expected row; as loaded:\n    " << asRow(name, first);
    EXPECT_EQ(first.meshes, expected->meshes) << name;
    EXPECT_EQ(first.faces, expected->faces) << name;
    EXPECT_EQ(first.vertexes, expected->vertexes) << name;
    EXPECT_EQ(first.checksum, expected->checksum) << "as loaded:\n    " << asRow(name, first);
    EXPECT_EQ(first.stoppedEarly, expected->stoppedEarly) << name << ": the report of a damaged file";
    // The second load is compared with the first rather than with the row, so junk showing through
    // gets its own message.
    EXPECT_EQ(second.checksum, first.checksum) << name << ": a second load differs from the first";
    EXPECT_EQ(second.stoppedEarly, first.stoppedEarly) << name;
}

const Expected* find(const std::vector<Expected>& table, const std::string& name)
{
    // An exact, case-sensitive match where the first row with the name wins. The pointer stays
    // valid because the tables live for the whole program.
    for (const Expected& row : table)
        if (name == row.name)
            return &row;
    return nullptr;
}

// Holds a row for every name that fixtures() and millionFaceFixtures() list. A cut file can still
// give the whole object: the 10K grid cut at 6/7 has the uncut file's counts and checksum but
// still reports the cut. Rows without a mesh still need an object, since expectIdentical asserts
// that the load read one.
const std::vector<Expected> expectedFixtures = {
    {"3DS every chunk", 2, 2, 4, 0x9baabe3134c18bbbull, false},
    {"LWO2 every chunk", 2, 4, 8, 0xcb7314951fb286ebull, false},
    {"3DS mixed", 4, 760, 804, 0x24b3fe441468158full, false},
    {"LWO2 mixed", 5, 1377, 964, 0x0f8e14fca2d13c8dull, false},
    {"3DS grid 10K", 1, 10000, 5289, 0xef88034245f4cc8cull, false},
    {"LWO2 layer 10K", 1, 10000, 5376, 0xffe66f0da0c2076full, false},
    {"3DS every chunk cut 1/7", 0, 0, 0, 0x65bc2302ced9383full, true},
    {"3DS every chunk cut 2/7", 0, 0, 0, 0x63829e9143e7b618ull, true},
    {"3DS every chunk cut 3/7", 0, 0, 0, 0xef9f516b1f78a2c6ull, true},
    {"3DS every chunk cut 4/7", 1, 0, 1, 0xa702b45fcedf7be1ull, true},
    {"3DS every chunk cut 5/7", 1, 0, 4, 0x28d8e50594eac77dull, true},
    {"3DS every chunk cut 6/7", 1, 2, 4, 0x03d4d4b3f4c917bfull, true},
    {"LWO2 every chunk cut 1/7", 0, 0, 0, 0x93b8fe2289cff0f4ull, true},
    {"LWO2 every chunk cut 2/7", 0, 0, 0, 0xa32d0296c8c050f0ull, true},
    {"LWO2 every chunk cut 3/7", 1, 0, 3, 0x6a3aa73c78b1d09full, true},
    {"LWO2 every chunk cut 4/7", 1, 3, 5, 0xd08e50a6e8fba514ull, true},
    {"LWO2 every chunk cut 5/7", 1, 3, 5, 0xb459c3a55fe5f074ull, true},
    {"LWO2 every chunk cut 6/7", 2, 3, 6, 0xfeffb989a45a10c2ull, true},
    {"3DS mixed cut 1/7", 1, 0, 214, 0x95be1566bff0ec21ull, true},
    {"3DS mixed cut 2/7", 1, 0, 400, 0x312adae19d2d18fbull, true},
    {"3DS mixed cut 3/7", 1, 133, 400, 0x4e51305a80a82b1full, true},
    {"3DS mixed cut 4/7", 1, 492, 400, 0x2f75aff897db5ca1ull, true},
    {"3DS mixed cut 5/7", 2, 698, 402, 0x2e6d5473222f13abull, true},
    {"3DS mixed cut 6/7", 2, 698, 641, 0x8eee40973f6e0dc1ull, true},
    {"LWO2 mixed cut 1/7", 2, 423, 404, 0x393543d2dfeff366ull, true},
    {"LWO2 mixed cut 2/7", 2, 601, 404, 0x73d41228f4c8c67bull, true},
    {"LWO2 mixed cut 3/7", 3, 601, 549, 0xf13ce1ef60f416f1ull, true},
    {"LWO2 mixed cut 4/7", 3, 1001, 704, 0xc618400d3f1011bdull, true},
    {"LWO2 mixed cut 5/7", 4, 1224, 904, 0x393830f4d0cb05e2ull, true},
    {"LWO2 mixed cut 6/7", 4, 1301, 904, 0xd15a58b2038034adull, true},
    {"3DS grid 10K cut 1/7", 1, 0, 2914, 0x34ea5658ff76b478ull, true},
    {"3DS grid 10K cut 2/7", 1, 0, 5289, 0x87d56b1d62a066acull, true},
    {"3DS grid 10K cut 3/7", 1, 0, 5289, 0x5df17908b38d293eull, true},
    {"3DS grid 10K cut 4/7", 1, 4324, 5289, 0xf0bb9c0ff76426eeull, true},
    {"3DS grid 10K cut 5/7", 1, 8717, 5289, 0x7c6a0fc6946f8f74ull, true},
    {"3DS grid 10K cut 6/7", 1, 10000, 5289, 0xef88034245f4cc8cull, true},
    {"LWO2 layer 10K cut 1/7", 1, 0, 3896, 0x92b04eae1befae07ull, true},
    {"LWO2 layer 10K cut 2/7", 1, 0, 5376, 0xeede7323d573f339ull, true},
    {"LWO2 layer 10K cut 3/7", 1, 2789, 5376, 0x60e402b518a7f42cull, true},
    {"LWO2 layer 10K cut 4/7", 1, 8655, 5376, 0x999227ec67041245ull, true},
    {"LWO2 layer 10K cut 5/7", 1, 10000, 5376, 0x26f1757464efd08aull, true},
    {"LWO2 layer 10K cut 6/7", 1, 10000, 5376, 0xe1943f4ba4b432edull, true},
    {"3DS grid 100K", 2, 100000, 50697, 0x7526f3fdb8b0d9bcull, false},
    {"LWO2 layer 100K", 1, 100000, 50688, 0xfa1841871ab34172ull, false},
    {"3DS grid 1M", 16, 1000000, 506067, 0x99a5a19215ee3212ull, false},
    {"LWO2 layer 1M", 1, 1000000, 502272, 0xde7634b0fb9cc694ull, false},
    {"LWO2 layers 1M", 8, 1000000, 504064, 0x2ef5a3e942588e9cull, false},
};

// Keyed by the name packagedModelName gives each file that RealFilesLoadExactlyAsBefore can meet.
const std::vector<Expected> expectedRealFiles = {
    {"assimp/models/3DS/CameraRollAnim.3ds", 2, 12, 26, 0xb73391a41449240dull, false},
    {"assimp/models/3DS/CameraRollAnimWithChildObject.3ds", 3, 24, 52, 0xec484c3d9a9acb59ull, false},
    {"assimp/models/3DS/RotatingCube.3DS", 1, 12, 26, 0x49722100589f3309ull, false},
    {"assimp/models/3DS/TargetCameraAnim.3ds", 2, 12, 26, 0xb73391a41449240dull, false},
    {"assimp/models/3DS/cube_with_diffuse_texture.3DS", 1, 12, 32, 0x2259a0ded691e3adull, false},
    {"assimp/models/3DS/cube_with_specular_texture.3DS", 1, 12, 32, 0x3478790897d5bbe5ull, false},
    {"assimp/models/3DS/cubes_with_alpha.3DS", 5, 60, 130, 0x00daec79c133981aull, false},
    {"assimp/models/3DS/fels.3ds", 1, 768, 386, 0x815144bcff7c5e55ull, false},
    {"assimp/models/3DS/test1.3ds", 9, 108, 288, 0x8503ae8885e8b1a9ull, false},
    {"assimp/models/LWO/LWO2/MappingModes/earth_cylindrical_x.lwo", 1, 288, 266, 0x3eeb4b0f7a1c3edeull, false},
    {"assimp/models/LWO/LWO2/MappingModes/earth_cylindrical_x_scale_222_wrap_21.lwo", 1, 288, 266, 0x3eeb4b0f7a1c3edeull, false},
    {"assimp/models/LWO/LWO2/MappingModes/earth_cylindrical_y.lwo", 1, 288, 266, 0x3eeb4b0f7a1c3edeull, false},
    {"assimp/models/LWO/LWO2/MappingModes/earth_cylindrical_y_scale_111.lwo", 1, 288, 266, 0x3eeb4b0f7a1c3edeull, false},
    {"assimp/models/LWO/LWO2/MappingModes/earth_cylindrical_y_scale_111_wrap_21.lwo", 1, 288, 266, 0x3eeb4b0f7a1c3edeull, false},
    {"assimp/models/LWO/LWO2/MappingModes/earth_cylindrical_z.lwo", 1, 288, 266, 0x3eeb4b0f7a1c3edeull, false},
    {"assimp/models/LWO/LWO2/MappingModes/earth_planar_x.lwo", 1, 288, 266, 0x158644d8b33e013bull, false},
    {"assimp/models/LWO/LWO2/MappingModes/earth_planar_y.lwo", 1, 288, 266, 0x158644d8b33e013bull, false},
    {"assimp/models/LWO/LWO2/MappingModes/earth_planar_z.lwo", 1, 288, 266, 0x158644d8b33e013bull, false},
    {"assimp/models/LWO/LWO2/MappingModes/earth_planar_z_scale_111.lwo", 1, 288, 266, 0x158644d8b33e013bull, false},
    {"assimp/models/LWO/LWO2/MappingModes/earth_spherical_x.lwo", 1, 288, 266, 0x158644d8b33e013bull, false},
    {"assimp/models/LWO/LWO2/MappingModes/earth_spherical_x_scale_222_wrap_22.lwo", 1, 288, 266, 0x158644d8b33e013bull, false},
    {"assimp/models/LWO/LWO2/MappingModes/earth_spherical_y.lwo", 1, 288, 266, 0x158644d8b33e013bull, false},
    {"assimp/models/LWO/LWO2/MappingModes/earth_spherical_z.lwo", 1, 288, 266, 0x158644d8b33e013bull, false},
    {"assimp/models/LWO/LWO2/MappingModes/earth_spherical_z_wrap_22.lwo", 1, 288, 266, 0x158644d8b33e013bull, false},
    {"assimp/models/LWO/LWO2/MappingModes/earth_uv_cylindrical_y.lwo", 1, 288, 266, 0xc38273d453f25c07ull, false},
    {"assimp/models/LWO/LWO2/ModoExport_vertNormals.lwo", 1, 288, 266, 0xef3ca2fcbe2d3783ull, false},
    {"assimp/models/LWO/LWO2/Subdivision.lwo", 1, 0, 26, 0xe02c36481b3dc470ull, false},
    {"assimp/models/LWO/LWO2/UglyVertexColors.lwo", 1, 1735, 1628, 0xf717ec15ed47acc7ull, false},
    {"assimp/models/LWO/LWO2/box_2uv_1unused.lwo", 1, 6, 8, 0x0607dfb7cda55c14ull, false},
    {"assimp/models/LWO/LWO2/box_2vc_1unused.lwo", 1, 195, 218, 0xff0cb29328dd33d6ull, false},
    {"assimp/models/LWO/LWO2/boxuv.lwo", 1, 6, 24, 0x185bd6b57a64dfb4ull, false},
    {"assimp/models/LWO/LWO2/concave_polygon.lwo", 1, 1, 64, 0xa01bcab5e9f034b5ull, false},
    {"assimp/models/LWO/LWO2/concave_self_intersecting.lwo", 1, 1, 14, 0x47d66e8413e43f1eull, false},
    {"assimp/models/LWO/LWO2/hierarchy.lwo", 4, 306, 290, 0x545a063680d4b974ull, false},
    {"assimp/models/LWO/LWO2/hierarchy_smoothed.lwo", 4, 306, 290, 0x545a063680d4b974ull, false},
    {"assimp/models/LWO/LWO2/nonplanar_polygon.lwo", 1, 1, 18, 0x169b533e9e9f2eecull, false},
    {"assimp/models/LWO/LWO2/shader_test/CellShader.lwo", 1, 12, 16, 0x0ad99a49b7b278bfull, false},
    {"assimp/models/LWO/LWO2/shader_test/SuperCellShader.lwo", 1, 12, 16, 0x0ad99a49b7b278bfull, false},
    {"assimp/models/LWO/LWO2/shader_test/fastFresnel.lwo", 1, 12, 16, 0x0ad99a49b7b278bfull, false},
    {"assimp/models/LWO/LWO2/shader_test/realFresnel.lwo", 1, 12, 16, 0x0ad99a49b7b278bfull, false},
    {"assimp/models/LWO/LWO2/sphere_with_gradient.lwo", 1, 288, 266, 0xeaa9b92506ef8e3bull, false},
    {"assimp/models/LWO/LWO2/sphere_with_mat_gloss_10pc.lwo", 1, 288, 266, 0x33082beacf644c04ull, false},
    {"assimp/models/LWO/LWO2/transparency.lwo", 1, 294, 274, 0x5948370b5b2594bdull, false},
    {"assimp/models/LWO/LWO2/uvtest.lwo", 1, 16, 64, 0x9082b78969c0d7d8ull, false},
    {"assimp/models/LWS/simple_cube.lwo", 1, 6, 8, 0xbced33387e04dd46ull, false},
    {"glmark2/models/asteroid-high.3ds", 1, 48000, 24002, 0x75959105bcaa6dccull, false},
    {"glmark2/models/asteroid-low.3ds", 1, 480, 262, 0x7ef42a0925734109ull, false},
    {"glmark2/models/cat.3ds", 1, 14348, 7340, 0x9df0320df320dcc2ull, false},
    {"glmark2/models/cube.3ds", 1, 12, 20, 0xe3e08454965ce037ull, false},
    {"glmark2/models/horse.3ds", 1, 7172, 3582, 0x68a8a2383ebbdd43ull, false},
    {"s3d/objs/abs.3ds", 1, 600, 302, 0x2ef9746ebde0ebe4ull, false},
    {"s3d/objs/abs2.3ds", 1, 600, 302, 0xf1553f429264d3c3ull, false},
    {"s3d/objs/accesspoint.3ds", 1, 60, 32, 0xe3d240be217577ebull, false},
    {"s3d/objs/accesspoint_inet.3ds", 1, 3840, 1922, 0x3229b5d2a9ced6f5ull, false},
    {"s3d/objs/arrow.3ds", 1, 90, 49, 0x9f5b16158246d374ull, false},
    {"s3d/objs/arrow2.3ds", 2, 1048, 526, 0x6ce6d3575ce3ad2bull, false},
    {"s3d/objs/big_p.3ds", 1, 42, 23, 0x6b85bf830e8f2a67ull, false},
    {"s3d/objs/bigsphere.3ds", 1, 32512, 16258, 0xcd637ec10c48eb04ull, false},
    {"s3d/objs/btn_close.3ds", 3, 56, 125, 0x8718c9924aa10dffull, false},
    {"s3d/objs/btn_maximize.3ds", 2, 40, 96, 0x4ce997645bb9c10eull, false},
    {"s3d/objs/btn_minimize.3ds", 2, 40, 96, 0x457b3a20f6a2b4c9ull, false},
    {"s3d/objs/btn_rotate.3ds", 4, 120, 224, 0xe40bc641e34ae4f1ull, false},
    {"s3d/objs/clock_bg.3ds", 1, 448, 226, 0x056a3203ad776fa7ull, false},
    {"s3d/objs/comp.3ds", 1, 294, 151, 0x12e95e21fc619bf7ull, false},
    {"s3d/objs/cube.3ds", 1, 12, 8, 0x6337b9fa5414fc2eull, false},
    {"s3d/objs/cubey.3ds", 1, 44, 24, 0xc171aa8f964f7ceaull, false},
    {"s3d/objs/cubeyholes.3ds", 1, 76, 40, 0xd2bfa7e899396bceull, false},
    {"s3d/objs/dot.3ds", 1, 28, 16, 0x5071a687d20708c5ull, false},
    {"s3d/objs/dotdot.3ds", 2, 56, 32, 0x0735b7305a110bd1ull, false},
    {"s3d/objs/duno.3ds", 1, 388, 198, 0x8a5c73963fb4ded8ull, false},
    {"s3d/objs/film.3ds", 3, 880, 436, 0x312473f45f0ae35eull, false},
    {"s3d/objs/folder.3ds", 1, 28, 16, 0xdedd605fd8f4586cull, false},
    {"s3d/objs/geometry.3ds", 5, 940, 478, 0xf84689257bcc3ad8ull, false},
    {"s3d/objs/go_button.3ds", 1, 256, 140, 0x4c41c485214793faull, false},
    {"s3d/objs/internet.3ds", 1, 60, 32, 0x1321d1fb33fff335ull, false},
    {"s3d/objs/katze_body.3ds", 1, 366, 185, 0x058675b45d30d3d3ull, false},
    {"s3d/objs/katze_leg.3ds", 1, 224, 114, 0x13ac48d91939bb40ull, false},
    {"s3d/objs/katze_tail.3ds", 1, 224, 114, 0xe1a78c1398dd990bull, false},
    {"s3d/objs/lil_p.3ds", 1, 42, 23, 0xabc4b453460c1a6cull, false},
    {"s3d/objs/materials.3ds", 2, 16608, 8308, 0x4678fd99efe5ab48ull, false},
    {"s3d/objs/meshnode.3ds", 1, 992, 512, 0x3e5064b5efa5ffe8ull, false},
    {"s3d/objs/miu.3ds", 2, 9764, 4886, 0xf049e708ea5db688ull, false},
    {"s3d/objs/new_sphere.3ds", 1, 320, 164, 0xb44fa777e88281f3ull, false},
    {"s3d/objs/notes.3ds", 2, 576, 292, 0x29639059844e444bull, false},
    {"s3d/objs/reset.3ds", 1, 60, 32, 0x19273542b257cb74ull, false},
    {"s3d/objs/ringsystem.3ds", 1, 384, 192, 0x195f3749aa53cf3bull, false},
    {"s3d/objs/rotate.3ds", 1, 192, 98, 0xfc5981bee178d62cull, false},
    {"s3d/objs/s3d_sf_net.3ds", 1, 3420, 3452, 0x6bdc628f63032056ull, false},
    {"s3d/objs/s3dstart.3ds", 2, 436, 224, 0x45b1e9696890d93eull, false},
    {"s3d/objs/sec_p.3ds", 1, 42, 23, 0x63850e7616d1c37aull, false},
    {"s3d/objs/snow_body.3ds", 1, 1108, 556, 0xf9e208c92a4d7a82ull, false},
    {"s3d/objs/snow_foot.3ds", 1, 1008, 506, 0x78c97f7a92998aacull, false},
    {"s3d/objs/snow_head.3ds", 1, 1054, 529, 0x9d5830eefd20d0d2ull, false},
    {"s3d/objs/sphere.3ds", 1, 224, 114, 0xdccbdedad015a212ull, false},
    {"s3d/objs/spikeybla.3ds", 1, 264, 134, 0x5104f45fc1b28684ull, false},
    {"s3d/objs/star.3ds", 1, 120, 80, 0x37c72d461f035bc6ull, false},
    {"s3d/objs/weirdball.3ds", 1, 2880, 1316, 0xc2bf2d239b4f9b97ull, false},
    {"s3d/objs/wtf.3ds", 1, 45792, 22898, 0x1f84b1661bdb3e0eull, false},
    {"s3d/objs/xyz.3ds", 6, 648, 348, 0x492ddf8a10229526ull, false},
};

void expectFixturesIdentical(const std::vector<Fixture>& list)
{
    for (const Fixture& fixture : list) {
        SCOPED_TRACE(fixture.name);
        // The fixture's bytes are built here and written to a temporary file, which the loader
        // reads by path.
        std::string path = writeTempFile(fixture.bytes(), ".obj");
        expectIdentical(fixture.name, path, find(expectedFixtures, fixture.name));
        // Removed even when expectIdentical returned early on a failed assertion.
        unlink(path.c_str());
    }
}

}  // namespace

TEST(LoadIdentity, FixturesLoadExactlyAsBefore)
{
    expectFixturesIdentical(fixtures());
}

TEST(LoadIdentity, MillionFaceObjectsLoadExactlyAsBefore)
{
    expectFixturesIdentical(millionFaceFixtures());
}

// The same files the real-file test walks; every LWO2 and 3DS one has a row.
TEST(LoadIdentity, RealFilesLoadExactlyAsBefore)
{
    // The model files of the installed packages; an empty list leaves the test nothing to compare.
    const std::vector<fs::path> models = packagedModels();
    if (models.empty())
        GTEST_SKIP() << "assimp-testmodels, glmark2-data and s3d-data not installed";
    int checked = 0;
    for (const fs::path& model : models) {
        std::string name = packagedModelName(model);
        SCOPED_TRACE(name);
        const Expected* expected = find(expectedRealFiles, name);
        // A first load only to see whether the file reads at all; the object is freed at once.
        Object3D* object = loadObjectFile(model.c_str());
        bool read = object != nullptr;
        freeObject(object);
        // A file that does not read must have no row; it is neither compared nor counted.
        if (!read) {
            EXPECT_EQ(expected, nullptr) << name << " no longer loads";
            continue;
        }
        expectIdentical(name, model.string(), expected);
        // Counts every file that read, whether or not it had a row.
        checked++;
    }
    // The total reaches the table size only when every row's file was found and read, so a row
    // whose file is absent leaves it short.
    EXPECT_EQ(size_t(checked), expectedRealFiles.size()) << "a file with a row is missing";
}
