#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <malloc.h>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/model/load_outcome.h"
#include "tests/support/writer_3ds.h"

// 3DS objects large enough that their lists are split into ranges and their
// meshes decoded side by side, with the hard cases where ranges and meshes
// meet: face materials out of range and the same face in several lists,
// lists replaced after the lists that depend on them, maps shorter than the
// vertex list, faces naming missing vertexes in the middle of a long list, a
// mesh with faces and no vertexes, more lists than one batch holds, and
// files cut short in the middle of a long list. The expected digests were
// taken from the reader as it stood when it decoded every list on the
// calling thread, as it met it.

namespace {

// A deterministic source of floats of every shape.
class Floats {
public:
    float next(float scale) { return scale * (float(bits() >> 8) / float(1u << 24) - 0.5f); }

private:
    std::mt19937 bits{20240611};
};

std::vector<Point3ds> points(int count, int width, Floats& floats)
{
    std::vector<Point3ds> list;
    for (int p = 0; p < count; p++)
        list.push_back({float(p % width) + floats.next(0.3f), float(p / width) + floats.next(0.3f), floats.next(1.0f)});
    return list;
}

std::vector<MapCoord3ds> coords(int count, Floats& floats)
{
    std::vector<MapCoord3ds> list;
    for (int c = 0; c < count; c++)
        list.push_back({floats.next(2.0f), floats.next(2.0f)});
    return list;
}

// Triangles of a grid width points wide, two per cell, from cell first on.
std::vector<Face3ds> gridFaces(int count, int width, int first = 0)
{
    std::vector<Face3ds> faces;
    for (int i = first * 2; i < first * 2 + count; i++) {
        auto row = uint16_t(i / (2 * (width - 1)));
        auto cell = uint16_t(i % (2 * (width - 1)) / 2);
        auto a = uint16_t(row * width + cell), b = uint16_t(a + 1), c = uint16_t(a + width), d = uint16_t(c + 1);
        faces.push_back(i % 2 == 0 ? Face3ds{a, c, b, uint16_t(i & 7)} : Face3ds{b, c, d, uint16_t(i % 5)});
    }
    return faces;
}

std::vector<uint16_t> faceRun(int first, int end, int step)
{
    std::vector<uint16_t> faces;
    for (int f = first; step > 0 ? f < end : f > end; f += step)
        faces.push_back(uint16_t(f));
    return faces;
}

struct Material3ds {
    std::string name;
    uint16_t transparency;
};

// The main and editor chunks, left open, with the materials.
void openScene(Writer3ds& file, const std::vector<Material3ds>& materials)
{
    file.openScene();
    for (const Material3ds& material : materials) {
        file.open(ID3DS_MATERIAL).stringChunk(ID3DS_MATERIAL_NAME, material.name);
        file.open(ID3DS_DIFFUSE).colorBytes(ID3DS_COLOR_BYTES, uint8_t(material.name.size() * 40), 90, 30).close();
        file.open(ID3DS_TRANSPARENCY).percentWord(material.transparency).close();
        file.close();
    }
}

Writer3ds& openMesh(Writer3ds& file, const std::string& name)
{
    return file.open(ID3DS_NAMED_OBJECT).string(name).open(ID3DS_TRIANGLE_MESH);
}

// Four named objects of 155 K faces in all.
std::vector<uint8_t> hardCases()
{
    Floats floats;
    Writer3ds file;
    openScene(file, {{"Red", 0}, {"Green", 40}, {"Blue", 0}});

    // Two maps shorter than the vertex list, the newer one wins; faces in
    // the middle and at the end name missing vertexes; the same faces in
    // several material lists, named out of range and twice in one list.
    openMesh(file, "Overlaps").vertexList(points(32000, 200, floats));
    file.mapCoords(coords(20000, floats)).mapCoords(coords(25000, floats));
    std::vector<Face3ds> faces = gridFaces(60000, 200);
    faces[0].a = 31999;
    faces[30001].b = 65535;
    faces[30002].c = 32000;
    faces[59999].a = 40000;
    file.openFaceList(faces);
    std::vector<uint16_t> red = faceRun(0, 60000, 1);
    for (uint16_t beyond : {60000, 60001, 65535})
        red.push_back(beyond);
    std::vector<uint16_t> blue = faceRun(1000, 1100, 1);
    for (uint16_t again : faceRun(1000, 1100, 1))
        blue.push_back(again);
    file.faceMaterials("Red", red).faceMaterials("green", faceRun(59999, -1, -3)).faceMaterials("BLUE", blue);
    file.faceMaterials("Red", faceRun(5000, 5200, 1)).faceMaterials("Nothing", faceRun(7, 10, 1));
    file.close().close().close();

    // A face list replaced after its material lists, then the vertex list
    // replaced by a shorter one that the new faces reach past.
    openMesh(file, "Replaced").vertexList(points(40000, 250, floats)).mapCoords(coords(30000, floats));
    file.openFaceList(gridFaces(50000, 250)).faceMaterials("Green", faceRun(0, 50000, 1));
    file.faceMaterials("Blue", faceRun(0, 50000, 2)).close();
    file.openFaceList(gridFaces(45000, 250, 13000)).faceMaterials("Blue", faceRun(1, 45000, 2)).close();
    file.vertexList(points(35000, 250, floats));
    file.open(ID3DS_MESH_COLOR).byte(4).close();
    file.close().close();

    // Faces, materials and a map, but no vertexes: every face is dropped.
    openMesh(file, "No vertexes").mapCoords(coords(10000, floats));
    file.openFaceList(gridFaces(20000, 100)).faceMaterials("Red", faceRun(0, 20000, 1)).close();
    file.close().close();

    openMesh(file, "Plain").vertexList(points(20000, 160, floats)).mapCoords(coords(20000, floats));
    file.openFaceList(gridFaces(30000, 160)).faceMaterials("Blue", faceRun(0, 30000, 1));
    file.open(ID3DS_SMOOTHING_GROUPS);
    for (int f = 0; f < 30000; f++)
        file.dword(uint32_t(f & 3));
    file.close().close().close().close();
    file.close().close();
    return file.bytes();
}

// More lists than one batch holds, of 80 named objects: every fifth has its
// face list replaced after its material lists, every seventh its vertex
// list replaced, every third a second map.
std::vector<uint8_t> manyObjects()
{
    Floats floats;
    Writer3ds file;
    openScene(file, {{"Red", 0}, {"Green", 25}});
    for (int m = 0; m < 80; m++) {
        int faces = 1200 + 13 * m;
        openMesh(file, "Part" + std::to_string(m)).vertexList(points(660 + 7 * m, 30, floats));
        file.mapCoords(coords(600 + m, floats));
        if (m % 3 == 0)
            file.mapCoords(coords(400, floats));
        file.openFaceList(gridFaces(faces, 30, m % 4)).faceMaterials("Red", faceRun(0, faces, 1 + m % 2));
        file.faceMaterials("Green", faceRun(faces + 5, -1, -4)).close();
        if (m % 5 == 0)
            file.openFaceList(gridFaces(faces - 100, 30)).faceMaterials("Green", faceRun(m, faces, 3)).close();
        if (m % 7 == 0)
            file.vertexList(points(650, 30, floats));
        file.close().close();
    }
    file.close().close();
    return file.bytes();
}

// The first part parts-th of the bytes.
std::vector<uint8_t> firstPart(const std::vector<uint8_t>& bytes, size_t part, size_t parts)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(bytes.size() * part / parts));
}

// Named file images: both objects whole, and cut in the middle of long lists.
std::vector<std::pair<std::string, std::vector<uint8_t>>> fixtures()
{
    const std::vector<uint8_t> hard = hardCases();
    const std::vector<uint8_t> many = manyObjects();
    std::vector<std::pair<std::string, std::vector<uint8_t>>> list = {{"hard cases", hard}, {"many objects", many}};
    for (size_t part = 1; part < 7; part++)
        list.push_back({"hard cases cut " + std::to_string(part) + "/7", firstPart(hard, part, 7)});
    list.push_back({"many objects cut 1/2", firstPart(many, 1, 2)});
    return list;
}

struct Expected {
    const char* name;
    int faces;
    uint64_t checksum;
    bool stoppedEarly;
};

const std::vector<Expected> expected = {
    {"hard cases", 133219, 0x65d12a3faad3a2a9ull, false},
    {"many objects", 129637, 0xd66a52fa54daa731ull, false},
    {"hard cases cut 1/7", 0, 0x50c71b4d223e95c2ull, true},
    {"hard cases cut 2/7", 59997, 0xd8215896d83d0b31ull, true},
    {"hard cases cut 3/7", 59997, 0xfd47d460ce896527ull, true},
    {"hard cases cut 4/7", 109997, 0x1df9ceb49b90f09cull, true},
    {"hard cases cut 5/7", 68600, 0xfbe7ac495ca15778ull, true},
    {"hard cases cut 6/7", 103219, 0xf117bcc592765f39ull, true},
    {"many objects cut 1/2", 64137, 0xf3ae45bf73ddc416ull, true},
};

std::string asRow(const std::string& name, const LoadOutcome& outcome)
{
    char row[256];
    snprintf(row, sizeof row, "{\"%s\", %d, 0x%016" PRIx64 "ull, %s},", name.c_str(), outcome.faces,
             outcome.checksum, outcome.stoppedEarly ? "true" : "false");
    return row;
}

const Expected* find(const std::string& name)
{
    for (const Expected& row : expected)
        if (name == row.name)
            return &row;
    return nullptr;
}

// Every block the allocator hands out filled with junk, so that a record a
// decoder left unwritten shows up.
LoadOutcome loadIntoJunk(const std::string& path)
{
    mallopt(M_PERTURB, 0x5A);
    LoadOutcome outcome = loadAndRelease(path);
    mallopt(M_PERTURB, 0);
    return outcome;
}

}  // namespace

TEST(Split3dsIdentity, ListsMeetingAcrossRangesAndMeshesLoadExactlyAsBefore)
{
    for (const auto& [name, bytes] : fixtures()) {
        SCOPED_TRACE(name);
        std::string path = writeTempFile(bytes, ".3ds");
        LoadOutcome first = loadAndRelease(path);
        LoadOutcome junk = loadIntoJunk(path);
        unlink(path.c_str());
        ASSERT_TRUE(first.object);
        const Expected* row = find(name);
        if (!row) {
            ADD_FAILURE() << "no expected row; as loaded:\n    " << asRow(name, first);
            continue;
        }
        EXPECT_EQ(first.faces, row->faces);
        EXPECT_EQ(first.checksum, row->checksum) << "as loaded:\n    " << asRow(name, first);
        EXPECT_EQ(first.stoppedEarly, row->stoppedEarly) << "the report of a damaged file";
        EXPECT_FALSE(first.outOfMemory);
        EXPECT_EQ(junk.checksum, first.checksum) << "a load into junk-filled memory differs";
        EXPECT_EQ(junk.stoppedEarly, first.stoppedEarly);
    }
}
