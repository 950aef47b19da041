#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <malloc.h>
#include <random>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "model/lwo2_decode.h"
#include "tests/model/load_outcome.h"
#include "tests/support/writer_lwo2.h"

// LWO2 objects large enough that the reader decodes their layers in
// stretches side by side and assigns their texture coordinates over ranges
// of faces, with the hard cases spread all through them, so that wherever a
// stretch or a range begins and ends some of them lie across it: polygon
// tags repeated far apart in one chunk, out of order and out of range;
// per-polygon maps in polygon order and out of it, several of each kind of
// map overlapping, faces with many per-polygon entries; polygons of one,
// two, three, four and up to 1023 corners, some naming points the layer
// lacks; points and polygons replaced by later chunks; tiny and empty
// layers between large ones; files that end inside the last polygon tag.
// Each load must give the very object the reader gave when it read
// everything in order on one thread (the rows below were taken from it),
// also when every block the allocator hands out is filled with junk. And a
// file that holds fewer items than the walk counted, as when it changes
// under the reader, still gives whole records and the report.

namespace {

using Polygons = std::vector<std::vector<uint32_t>>;

constexpr uint32_t tagCount = 5;

// The fixtures' numbers: std::mt19937 gives the same sequence everywhere.
class Numbers {
public:
    explicit Numbers(uint32_t seed) : engine(seed) {}
    uint32_t below(uint32_t limit) { return engine() % limit; }
    float any() { return float(int32_t(engine() % 4000001u) - 2000000) / 997.0f; }

private:
    std::mt19937 engine;
};

void points(Lwo2Writer& w, uint32_t count, Numbers& numbers)
{
    w.chunk("PNTS");
    for (uint32_t p = 0; p < count; p++)
        w.f4(numbers.any()).f4(numbers.any()).f4(numbers.any());
    w.end();
}

// Mostly triangles and quads over nearby points, with polygons of one, two,
// 200 and 1023 corners and polygons naming a point past the layer's.
Polygons polygonsOver(int count, uint32_t pointCount, Numbers& numbers)
{
    Polygons polygons;
    for (int i = 0; i < count; i++) {
        size_t corners = i % 97 == 5 ? 1 : i % 89 == 7 ? 2 : i % 1999 == 11 ? 200 : i % 60013 == 13 ? 1023 : i % 3 == 0 ? 4 : 3;
        uint32_t base = numbers.below(pointCount);
        std::vector<uint32_t> polygon;
        for (size_t c = 0; c < corners; c++)
            polygon.push_back((base + uint32_t(c) * 7) % pointCount);
        if (i % 331 == 17)
            polygon[numbers.below(uint32_t(corners))] = pointCount + numbers.below(5000);
        polygons.push_back(polygon);
    }
    return polygons;
}

// Polygons whose corner counts carry flag bits now and then, and indexes in
// the four-byte form now and then, whatever their size.
void polygonChunk(Lwo2Writer& w, const Polygons& polygons)
{
    w.chunk("POLS").id4("FACE");
    for (size_t i = 0; i < polygons.size(); i++) {
        w.u2(uint16_t(polygons[i].size() | (i % 7 == 3 ? 0x8400 : 0)));
        for (uint32_t vertex : polygons[i]) {
            if ((i + vertex) % 23 == 0)
                w.vx4(vertex);
            else
                w.vx(vertex);
        }
    }
    w.end();
}

// Tags for most polygons in order, then pairs anywhere (some naming no
// polygon or no tag), then later pairs for polygons named before, which win.
void polygonTags(Lwo2Writer& w, uint32_t faceCount, Numbers& numbers)
{
    w.chunk("PTAG").id4("SURF");
    for (uint32_t p = 0; p < faceCount; p++)
        if (p % 13 != 0)
            w.vx(p).vx(p % tagCount);
    for (int k = 0; k < 3000; k++)
        w.vx(numbers.below(faceCount + 500)).vx(numbers.below(tagCount + 3));
    for (uint32_t p = faceCount; p-- > 0;)
        if (p % 7 == 0)
            w.vx4(p).vx((p / 7) % tagCount);
    w.end();
}

// A second tag chunk for the same polygons: it comes later, so it wins.
void laterPolygonTags(Lwo2Writer& w, uint32_t faceCount)
{
    w.chunk("PTAG").id4("SURF");
    for (uint32_t p = faceCount; p-- > 0;)
        if (p % 3 == 1)
            w.vx(p).vx((p / 3 + 1) % tagCount);
    w.end();
}

// Entries for every step-th point from first, in stretches of reversed
// order, each point's first entry winning over a later one in the map, and
// entries for points the layer lacks.
void perVertexMap(Lwo2Writer& w, uint32_t pointCount, uint32_t first, uint32_t step, Numbers& numbers)
{
    w.chunk("VMAP").id4("TXUV").u2(2).s0("shared");
    for (uint32_t block = first; block < pointCount; block += 64 * step)
        for (uint32_t k = 64; k-- > 0;)
            if (block + k * step < pointCount)
                w.vx(block + k * step).f4(numbers.any()).f4(numbers.any());
    for (uint32_t p = first; p < pointCount; p += 5 * step)
        w.vx(p).f4(numbers.any()).f4(numbers.any());
    w.vx(pointCount + 1).f4(1).f4(2).vx4(pointCount + 70000).f4(3).f4(4);
    w.end();
}

void perPolygonEntries(Lwo2Writer& w, const Polygons& polygons, uint32_t polygon, Numbers& numbers)
{
    const std::vector<uint32_t>& corners = polygons[polygon];
    // Some faces have many entries: other points first, then their own.
    if (polygon % 2003 == 9)
        for (int k = 0; k < 40; k++)
            w.vx(numbers.below(70000)).vx(polygon).f4(numbers.any()).f4(numbers.any());
    for (uint32_t vertex : corners)
        w.vx(vertex).vx(polygon).f4(numbers.any()).f4(numbers.any());
    // A second entry for a corner: the first in the map wins.
    if (polygon % 5 == 1 || corners.size() > 100)
        for (uint32_t vertex : corners)
            w.vx(vertex).vx(polygon).f4(numbers.any()).f4(numbers.any());
}

// Entries for every step-th polygon from first, in polygon order, and
// entries for polygons past the list at the end.
void perPolygonMapInOrder(Lwo2Writer& w, const Polygons& polygons, uint32_t first, uint32_t step, Numbers& numbers)
{
    w.chunk("VMAD").id4("TXUV").u2(2).s0("seams");
    for (uint32_t p = first; p < polygons.size(); p += step)
        perPolygonEntries(w, polygons, p, numbers);
    w.vx(0).vx(uint32_t(polygons.size())).f4(1).f4(1).vx(2).vx4(uint32_t(polygons.size()) + 9000).f4(1).f4(1);
    w.end();
}

// The same, polygons in stretches of descending order.
void perPolygonMapOutOfOrder(Lwo2Writer& w, const Polygons& polygons, uint32_t first, uint32_t step, Numbers& numbers)
{
    w.chunk("VMAD").id4("TXUV").u2(2).s0("patches");
    for (uint32_t block = first; block < polygons.size(); block += 50 * step)
        for (uint32_t k = 50; k-- > 0;)
            if (block + k * step < polygons.size())
                perPolygonEntries(w, polygons, block + k * step, numbers);
    w.vx(1).vx(uint32_t(polygons.size()) + 4).f4(1).f4(1);
    w.end();
}

void surfaces(Lwo2Writer& w)
{
    w.tags({"Stone", "Moss", "Glass", "Bark", "Unused"});
    w.chunk("SURF").s0("stone").s0("").subChunk("COLR").f4(0.5f).f4(0.4f).f4(0.3f).vx(0).end().end();
    w.chunk("SURF").s0("Moss").s0("").subChunk("DIFF").f4(0.25f).vx(0).end().end();
    w.chunk("SURF").s0("BARK").s0("").subChunk("GLOS").f4(0.75f).vx(0).end().end();
}

// A layer chunk, its points and its polygons.
Polygons layerGeometry(Lwo2Writer& w, uint16_t layer, uint32_t pointCount, int polygonCount, Numbers& numbers)
{
    w.chunk("LAYR").u2(layer).end();
    points(w, pointCount, numbers);
    Polygons polygons = polygonsOver(polygonCount, pointCount, numbers);
    polygonChunk(w, polygons);
    return polygons;
}

// A large layer whose per-polygon maps are few and in polygon order.
void orderedLayer(Lwo2Writer& w, Numbers& numbers)
{
    const uint32_t pointCount = 70000;
    Polygons polygons = layerGeometry(w, 0, pointCount, 110000, numbers);
    polygonTags(w, uint32_t(polygons.size()), numbers);
    perVertexMap(w, pointCount, 0, 2, numbers);
    perPolygonMapInOrder(w, polygons, 0, 3, numbers);
    perVertexMap(w, pointCount, 1, 3, numbers);
    perPolygonMapInOrder(w, polygons, 1, 4, numbers);
    perPolygonMapInOrder(w, polygons, 5, 11, numbers);
    laterPolygonTags(w, uint32_t(polygons.size()));
}

// A large layer with more per-polygon maps than a few, one out of order.
void unorderedLayer(Lwo2Writer& w, Numbers& numbers)
{
    const uint32_t pointCount = 66000;
    Polygons polygons = layerGeometry(w, 3, pointCount, 105000, numbers);
    perPolygonMapOutOfOrder(w, polygons, 0, 3, numbers);
    perVertexMap(w, pointCount, 0, 1, numbers);
    for (uint32_t map = 0; map < 4; map++)
        perPolygonMapInOrder(w, polygons, map, 6 + map, numbers);
    polygonTags(w, uint32_t(polygons.size()), numbers);
}

// A layer whose points and polygons are replaced by later chunks: the tags
// given to the first polygons are lost with them, the map stays.
void replacedLayer(Lwo2Writer& w, Numbers& numbers)
{
    Polygons first = layerGeometry(w, 5, 52000, 100000, numbers);
    polygonTags(w, uint32_t(first.size()), numbers);
    perPolygonMapInOrder(w, first, 0, 2, numbers);
    points(w, 41000, numbers);
    Polygons second = polygonsOver(101000, 41000, numbers);
    polygonChunk(w, second);
    polygonTags(w, uint32_t(second.size()), numbers);
    perVertexMap(w, 41000, 0, 1, numbers);
}

std::vector<uint8_t> layersSideBySide()
{
    return lwo2Form([](Lwo2Writer& w) {
        Numbers numbers(11);
        surfaces(w);
        orderedLayer(w, numbers);
        // A tiny layer, an empty one, and one whose tags come before its polygons.
        w.chunk("LAYR").u2(1).end();
        points(w, 3, numbers);
        w.faces({{0, 1, 2}});
        perVertexMap(w, 3, 0, 1, numbers);
        w.chunk("LAYR").u2(2).end();
        unorderedLayer(w, numbers);
        w.chunk("LAYR").u2(4).end();
        w.polygonTags({{0, 1}});
        points(w, 4, numbers);
        w.faces({{0, 1, 2, 3}, {3, 2, 1}});
        replacedLayer(w, numbers);
    });
}

// Two large layers, the second ending the file inside its last polygon tag:
// the chunk and the form end within that pair, so only the read of the pair
// finds the file short. The last pair's polygon index is in the four-byte
// form when longIndex, cut after its first two bytes; else whole, with the
// tag index missing.
std::vector<uint8_t> cutInsideLastTag(bool longIndex)
{
    Numbers numbers(longIndex ? 23 : 29);
    Lwo2Writer w;
    w.form();
    surfaces(w);
    size_t lastTagLength = 0;
    for (uint16_t layer = 0; layer < 2; layer++) {
        const uint32_t pointCount = 60000;
        Polygons polygons = layerGeometry(w, layer, pointCount, 60000, numbers);
        perVertexMap(w, pointCount, 0, 1, numbers);
        if (layer == 0) {
            polygonTags(w, uint32_t(polygons.size()), numbers);
            continue;
        }
        lastTagLength = w.size() + 4;
        w.chunk("PTAG").id4("SURF");
        for (uint32_t p = 0; p < polygons.size(); p++)
            w.vx(p).vx(p % tagCount);
        if (longIndex)
            w.vx4(17).vx(2);
        else
            w.vx(17).vx(2);
        w.end();
    }
    w.end();
    std::vector<uint8_t> bytes = w.bytes();
    // The tag index goes, and with a long polygon index half of that too.
    const size_t cut = longIndex ? 4 : 2;
    bytes.resize(bytes.size() - cut);
    auto patchLength = [&](size_t at, uint32_t shorter) {
        uint32_t length = uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
        length -= shorter;
        for (int b = 0; b < 4; b++)
            bytes[at + size_t(b)] = uint8_t(length >> (24 - 8 * b));
    };
    patchLength(4, uint32_t(cut));
    patchLength(lastTagLength, uint32_t(cut));
    return bytes;
}

struct Expected {
    const char* name;
    std::function<std::vector<uint8_t>()> bytes;
    int faces;
    uint64_t checksum;
    bool stoppedEarly;
};

struct JunkFilledBlocks {
    JunkFilledBlocks() { mallopt(M_PERTURB, 0x5A); }
    ~JunkFilledBlocks() { mallopt(M_PERTURB, 0); }
};

}  // namespace

TEST(SplitLayerIdentity, LargeLayersLoadExactlyAsWhenReadInOrder)
{
    const Expected table[] = {
        {"layers side by side", layersSideBySide, 315046, 0xc8fd1f545d9aafc3ull, false},
        {"cut inside the last tag's tag index", [] { return cutInsideLastTag(false); }, 119636, 0x687014c397216de5ull, true},
        {"cut inside the last tag's polygon index", [] { return cutInsideLastTag(true); }, 119636, 0x82601927f62343f6ull, true},
    };
    for (const Expected& row : table) {
        SCOPED_TRACE(row.name);
        std::string path = writeTempFile(row.bytes(), ".lwo");
        LoadOutcome first = loadAndRelease(path);
        LoadOutcome second;
        {
            JunkFilledBlocks junk;
            second = loadAndRelease(path);
        }
        unlink(path.c_str());
        ASSERT_TRUE(first.object);
        EXPECT_FALSE(first.outOfMemory);
        char asLoaded[160];
        snprintf(asLoaded, sizeof asLoaded, "as loaded: %d, 0x%016" PRIx64 "ull, %s", first.faces, first.checksum,
                 first.stoppedEarly ? "true" : "false");
        EXPECT_EQ(first.faces, row.faces) << asLoaded;
        EXPECT_EQ(first.checksum, row.checksum) << asLoaded;
        EXPECT_EQ(first.stoppedEarly, row.stoppedEarly) << asLoaded;
        EXPECT_EQ(second.checksum, first.checksum) << "a load into junk-filled blocks differs";
        EXPECT_EQ(second.stoppedEarly, first.stoppedEarly);
    }
}

namespace {

// Arrays of a job for count items, one record more, all filled with junk:
// the last must stay as it is.
template <typename Record>
std::vector<Record> junkRecords(int count)
{
    std::vector<Record> records(size_t(count) + 1);
    memset(static_cast<void*>(records.data()), 0xA5, records.size() * sizeof(Record));
    return records;
}

template <typename Record>
bool untouched(const Record& record)
{
    Record junk;
    memset(static_cast<void*>(&junk), 0xA5, sizeof junk);
    return memcmp(&junk, &record, sizeof junk) == 0;
}

}  // namespace

// Each file holds two whole items and a third cut short of the six that the
// job was made for (of polygon tag pairs, as many); a second stretch starts
// past its end.
TEST(Lwo2Stretches, AFileShorterThanCountedGivesZeroRecordsAndTheReport)
{
    std::vector<std::string> paths;
    std::vector<int> descriptors;
    auto fileOf = [&](const std::function<void(Lwo2Writer&)>& items) {
        Lwo2Writer w;
        items(w);
        std::vector<uint8_t> bytes = w.bytes();
        bytes.pop_back();
        paths.push_back(writeTempFile(bytes, ".lwo"));
        descriptors.push_back(open(paths.back().c_str(), O_RDONLY));
        return descriptors.back();
    };
    const int count = 6;
    auto decodeBoth = [&](LwoJobKind kind, int descriptor, auto fill) {
        LwoJob job{};
        job.kind = kind;
        job.count = count;
        job.marks.start(0);
        job.marks.note(1000, 4, 12);
        fill(job);
        decodeLwoStretch(descriptor, job, 0);
        decodeLwoStretch(descriptor, job, 1);
        EXPECT_TRUE(job.marks[0].cutShort);
        EXPECT_TRUE(job.marks[1].cutShort);
        return job;
    };

    std::vector<Vertex> vertexes = junkRecords<Vertex>(count);
    int points = fileOf([](Lwo2Writer& w) {
        for (int p = 0; p < 3; p++)
            w.f4(float(p)).f4(0.5f).f4(-1.0f);
    });
    decodeBoth(LwoJobKind::points, points, [&](LwoJob& job) { job.vertexes = vertexes.data(); });
    for (int i = 0; i < count; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(vertexes[size_t(i)].position.x, i < 2 ? float(i) : 0.0f);
        EXPECT_EQ(vertexes[size_t(i)].position.y, i < 2 ? 0.5f : 0.0f);
        EXPECT_EQ(vertexes[size_t(i)].normal.z, 0.0f);
        EXPECT_EQ(vertexes[size_t(i)].faceWeight, 0.0f);
    }
    EXPECT_TRUE(untouched(vertexes[count]));

    std::vector<Face> faces = junkRecords<Face>(count);
    std::vector<FaceCorner> corners = junkRecords<FaceCorner>(3 * count);
    int polygonFile = fileOf([](Lwo2Writer& w) {
        for (uint32_t p = 0; p < 3; p++)
            w.u2(3).vx(p).vx(0x10000 + p).vx(2);
    });
    LwoJob polygons = decodeBoth(LwoJobKind::polygons, polygonFile, [&](LwoJob& job) {
        job.faces = faces.data();
        job.corners = corners.data();
        job.cornerCount = 3 * count;
    });
    for (int i = 0; i < count; i++) {
        SCOPED_TRACE(i);
        const Face& face = faces[size_t(i)];
        ASSERT_EQ(face.cornerCount, i < 2 ? 3 : 0);
        EXPECT_EQ(face.corners, i < 2 ? &corners[size_t(3 * i)] : nullptr);
        EXPECT_EQ(face.material, nullptr);
        EXPECT_EQ(face.flags, 0);
        EXPECT_EQ(face.surfaceTag, -1);
        for (int c = 0; c < face.cornerCount; c++)
            EXPECT_EQ(face.corners[c].vertex, c == 0 ? uint32_t(i) : c == 1 ? 0x10000u + uint32_t(i) : 2u);
    }
    for (size_t c = 6; c < size_t(3 * count); c++)
        EXPECT_EQ(corners[c].vertex, 0u) << c;
    EXPECT_EQ(polygons.marks[0].largest, 0x10001u);
    EXPECT_TRUE(untouched(faces[count]));
    EXPECT_TRUE(untouched(corners[3 * count]));

    std::vector<UVEntry> entries = junkRecords<UVEntry>(count);
    int entryFile = fileOf([](Lwo2Writer& w) {
        for (uint32_t e = 0; e < 3; e++)
            w.vx(e).vx(0x20000).f4(0.25f).f4(0.75f);
    });
    decodeBoth(LwoJobKind::polygonMap, entryFile, [&](LwoJob& job) { job.entries = entries.data(); });
    for (int i = 0; i < count; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[size_t(i)].vertex, i < 2 ? i : 0);
        EXPECT_EQ(entries[size_t(i)].polygon, i < 2 ? 0x20000 : 0);
        EXPECT_EQ(entries[size_t(i)].v, i < 2 ? 0.75f : 0.0f);
    }
    EXPECT_TRUE(untouched(entries[count]));

    LwoJob tags{};
    tags.kind = LwoJobKind::polygonTags;
    tags.marks.start(0);
    tags.end = 100;
    tags.faces = faces.data();
    tags.faceCount = 3;
    decodeLwoPolygonTags(fileOf([](Lwo2Writer& w) { w.vx(0).vx(1).vx(2).vx(3).vx(1).vx4(0x123456); }), tags);
    EXPECT_TRUE(tags.marks[0].cutShort);
    EXPECT_EQ(faces[0].surfaceTag, 1);
    EXPECT_EQ(faces[2].surfaceTag, 3);
    EXPECT_EQ(faces[1].surfaceTag, -1);

    for (size_t f = 0; f < paths.size(); f++) {
        close(descriptors[f]);
        unlink(paths[f].c_str());
    }
}
