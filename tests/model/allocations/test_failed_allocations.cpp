#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

#include "tests/model/load_outcome.h"
#include "tests/support/allocations/allocation_counter.h"
#include "tests/support/byte_writer.h"
#include "tests/support/writer_3ds.h"
#include "tests/support/writer_lwo2.h"

// Loads in which the readers' and the processing's allocations fail, each on
// its own and each with all that follow it, as when memory runs out at that
// point: the load reports it, or gives the very object a load with memory
// to spare gives.

namespace {

// Loads the file with the allocation of this number failing (and with
// onward every later one); a negative number fails none. *allocations, when
// given, takes the number of allocations the load made.
LoadOutcome load(const std::string& path, int failing, bool onward, int* allocations = nullptr)
{
    if (failing < 0)
        startCountingAllocations();
    else
        startFailingAllocations(failing, onward);
    int made = 0;
    LoadOutcome outcome = loadAndRelease(path, [&] { made = stopCountingAllocations(); });
    stopCountingAllocations();
    if (allocations)
        *allocations = made;
    return outcome;
}

struct SmallObject {
    const char* name;
    std::vector<uint8_t> bytes;
};

// Loads the object with memory to spare, then with each of its allocations
// failing alone and with all that follow it, and hands check each outcome
// beside the whole one.
template <typename Check>
void failEachAllocation(const SmallObject& small, Check check)
{
    SCOPED_TRACE(small.name);
    std::string path = writeTempFile(small.bytes, ".object");
    int allocations = 0;
    LoadOutcome whole = load(path, -1, false, &allocations);
    ASSERT_TRUE(whole.object);
    ASSERT_FALSE(whole.outOfMemory);
    ASSERT_GT(allocations, 5) << "the allocations are not seen";
    for (bool onward : {false, true}) {
        for (int failing = 0; failing < allocations; failing++) {
            SCOPED_TRACE(testing::Message() << "allocation " << failing << (onward ? " and on" : " alone") << " of "
                                            << allocations << " failing");
            check(load(path, failing, onward), whole);
        }
    }
    unlink(path.c_str());
}

// A layer of two triangles.
void twoTriangles(Lwo2Writer& w)
{
    w.chunk("LAYR").u2(0).end();
    w.points(4);
    w.faces({{0, 1, 2}, {0, 2, 3}});
}

// A "TXUV" map over points 0 to count - 1, point i at (step * i, step * i).
void perVertexMap(Lwo2Writer& w, uint32_t count, float step)
{
    w.chunk("VMAP").id4("TXUV").u2(2).s0("uv");
    for (uint32_t v = 0; v < count; v++)
        w.vx(v).f4(step * float(v)).f4(step * float(v));
    w.end();
}

}  // namespace

// Objects that reach every allocation: names, materials, meshes, face and
// vertex arrays, maps and the transparent split ("every chunk" 3DS); tags,
// clips, surfaces, layers, per-vertex and per-polygon maps, the linking and
// texture-coordinate tables and the record of missing vertexes (LWO2);
// arrays of more than 1 MB, which take the huge-page path (the grids). A
// load that lets an exception out fails the test too.
TEST(FailedAllocations, EveryFailureIsReportedOrLosesNothing)
{
    const SmallObject objects[] = {
        {"3DS every chunk", every3dsChunkFile()},
        {"LWO2 every chunk", everyLwo2ChunkFile()},
        {"3DS grid", synthetic3dsGrid(30000)},
        {"LWO2 layers", syntheticLwo2Object(30000)},
    };
    for (const SmallObject& small : objects) {
        int reports = 0;
        failEachAllocation(small, [&](const LoadOutcome& outcome, const LoadOutcome& whole) {
            expectWholeOrReported(outcome, whole);
            reports += outcome.outOfMemory;
        });
        EXPECT_GT(reports, 0) << small.name;
    }
}

// The other direction: a load reported as out of memory lacks something, so
// that the viewport refuses no whole object. What would cost nothing if it
// failed is not allocated: the texture-coordinate tables of an object
// without maps, the polygon groups of a layer whose maps are all per-vertex
// (nor cursors that fall back on them), the linking lookups where no link
// can come of them, the record of a 3DS walk (the camera object's walk skips
// all it holds).
TEST(FailedAllocations, EveryReportedFailureLosesSomething)
{
    const SmallObject objects[] = {
        {"LWO2 without maps", syntheticLwo2ObjectWithoutMaps(200)},
        {"LWO2 with maps", syntheticLwo2Object(200)},
        {"LWO2 every chunk", everyLwo2ChunkFile()},
        // The second layer's map puts every point at (0, 0), where the reader
        // leaves corners, so that memory for that layer alone costs nothing
        // when it fails; the first layer's map makes the tables worth having.
        {"LWO2 per-vertex maps alone", lwo2Form([](Lwo2Writer& w) {
            twoTriangles(w);
            perVertexMap(w, 4, 0.25f);
            twoTriangles(w);
            perVertexMap(w, 4, 0);
        })},
        {"LWO2 surfaces and a clip without tags or images", lwo2Form([](Lwo2Writer& w) {
            w.chunk("CLIP").u4(7).subChunk("STIL").s0("red.png").end().end();
            w.chunk("SURF").s0("Red").s0("").subChunk("COLR").f4(1).f4(0).f4(0).vx(0).end().end();
            twoTriangles(w);
        })},
        {"LWO2 tags without surfaces", lwo2Form([](Lwo2Writer& w) {
            w.tags({"Red"});
            twoTriangles(w);
            w.polygonTags({{0, 0}, {1, 0}});
        })},
        {"LWO2 faces without tags", lwo2Form([](Lwo2Writer& w) {
            w.tags({"Red"});
            w.chunk("SURF").s0("Red").s0("").subChunk("COLR").f4(1).f4(0).f4(0).vx(0).end().end();
            twoTriangles(w);
        })},
        {"3DS every chunk", every3dsChunkFile()},
    };
    for (const SmallObject& small : objects) {
        failEachAllocation(small, [](const LoadOutcome& outcome, const LoadOutcome& whole) {
            if (outcome.outOfMemory && outcome.object) {
                EXPECT_NE(outcome.checksum, whole.checksum) << "the whole object reported as out of memory";
            }
        });
    }
}

// With no memory at all, a file of either format is recognised and reported
// as out of memory; any other file is no object, not a want of memory (the
// 3DS reader looks at its first six bytes before it allocates anything).
TEST(FailedAllocations, WithoutMemoryOnlyObjectFilesReportIt)
{
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        bool outOfMemory;
    } files[] = {
        {"3DS main chunk alone", {0x4D, 0x4D, 6, 0, 0, 0}, true},
        {"LWO2 form alone", {'F', 'O', 'R', 'M', 0, 0, 0, 4, 'L', 'W', 'O', '2'}, true},
        {"text", {'n', 'o', ' ', 'o', 'b', 'j', 'e', 'c', 't', '\n'}, false},
        {"other form", {'F', 'O', 'R', 'M', 0, 0, 0, 4, 'I', 'L', 'B', 'M'}, false},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        std::string path = writeTempFile(file.bytes, ".object");
        LoadOutcome outcome = load(path, 0, true);
        EXPECT_FALSE(outcome.object);
        EXPECT_EQ(outcome.outOfMemory, file.outOfMemory);
        EXPECT_FALSE(outcome.stoppedEarly);
        unlink(path.c_str());
    }
}
