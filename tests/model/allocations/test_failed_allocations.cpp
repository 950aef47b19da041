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

}  // namespace

// Objects that reach every allocation: names, materials, meshes, face and
// vertex arrays, maps, the 3DS walks' chunks and the transparent split
// ("every chunk" 3DS); tags, clips, surfaces, layers, per-vertex and
// per-polygon maps, the linking and texture-coordinate tables and the
// record of missing vertexes (LWO2); arrays of more than 1 MB, which take
// the huge-page path (the grids). A load that lets an exception out fails
// the test too.
TEST(FailedAllocations, EveryFailureIsReportedOrLosesNothing)
{
    const SmallObject objects[] = {
        {"3DS every chunk", every3dsChunkFile()},
        {"LWO2 every chunk", everyLwo2ChunkFile()},
        {"3DS grid", synthetic3dsGrid(30000)},
        {"LWO2 layers", syntheticLwo2Object(30000)},
    };
    for (const SmallObject& small : objects) {
        SCOPED_TRACE(small.name);
        std::string path = writeTempFile(small.bytes, ".object");
        int allocations = 0;
        LoadOutcome whole = load(path, -1, false, &allocations);
        ASSERT_TRUE(whole.object);
        ASSERT_FALSE(whole.outOfMemory);
        ASSERT_GT(allocations, 5) << "the allocations are not seen";
        int reports = 0;
        for (bool onward : {false, true}) {
            for (int failing = 0; failing < allocations; failing++) {
                SCOPED_TRACE(testing::Message() << "allocation " << failing << (onward ? " and on" : " alone")
                                                << " of " << allocations << " failing");
                LoadOutcome outcome = load(path, failing, onward);
                expectWholeOrReported(outcome, whole);
                reports += outcome.outOfMemory;
            }
        }
        EXPECT_GT(reports, 0);
        unlink(path.c_str());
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
