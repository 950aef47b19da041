#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include <dirent.h>

#include "model/load_object.h"
#include "model/load_workers.h"
#include "model/mesh_parts.h"
#include "tests/support/mesh_builder.h"
#include "tests/support/object_builder.h"

// How the processing after loading cuts an object among the load's threads:
// every mesh in exactly one run or cut into consecutive ranges that cover
// it, small objects in one part (so they start no thread), and never more
// parts than fit.

namespace {

// Work as the parts count it: here the vertex count, which no mesh of these
// objects backs with records.
size_t countedWork(const Mesh& mesh)
{
    return size_t(mesh.vertexCount);
}

const size_t partSize = 1000;

struct Sizes {
    std::string name;
    std::vector<int> meshes;
};

Object3D* objectOfSizes(const std::vector<int>& sizes)
{
    Object3D* object = newEmptyObject();
    object->meshes = static_cast<Mesh*>(calloc(sizes.size() + 1, sizeof(Mesh)));
    object->meshCount = int(sizes.size());
    for (size_t m = 0; m < sizes.size(); m++)
        object->meshes[m].vertexCount = sizes[m];
    return object;
}

void release(Object3D* object)
{
    for (int m = 0; m < object->meshCount; m++)
        object->meshes[m].vertexCount = 0;
    destroyObject(object);
}

// The parts cover the meshes in order: runs of whole meshes, each large mesh
// as ranges 0 to ranges - 1, nothing twice and nothing left out.
void expectCoverInOrder(const MeshParts& parts, const Object3D* object)
{
    int nextMesh = 0;
    for (int p = 0; p < parts.count(); p++) {
        const MeshPart& part = parts[p];
        ASSERT_EQ(part.mesh, nextMesh) << "part " << p;
        ASSERT_LT(part.mesh, part.meshEnd) << "part " << p;
        ASSERT_GE(part.ranges, 1);
        ASSERT_LE(part.ranges, MeshParts::mostRanges);
        if (part.ranges == 1) {
            EXPECT_EQ(part.range, 0);
            nextMesh = part.meshEnd;
            continue;
        }
        ASSERT_EQ(part.meshEnd, part.mesh + 1) << "a mesh cut into ranges is alone in its parts";
        ASSERT_EQ(part.range, p > 0 && parts[p - 1].mesh == part.mesh ? parts[p - 1].range + 1 : 0);
        if (part.range == part.ranges - 1)
            nextMesh = part.meshEnd;
    }
    EXPECT_EQ(nextMesh, object->meshCount);
}

TEST(MeshParts, CoverEveryMeshOnceAndInOrder)
{
    const Sizes cases[] = {
        {"no meshes", {}},
        {"one empty mesh", {0}},
        {"below twice the part size", {1999}},
        {"small meshes below twice the part size", {700, 0, 600, 699}},
        {"one large mesh", {100000}},
        {"large meshes among small ones", {10, 5000, 300, 300, 1200, 64000, 1, 2}},
        {"a short run at the end", {1500, 1500, 10}},
        {"many tiny meshes", std::vector<int>(100000, 3)},
        {"many large meshes", std::vector<int>(500, 20000)},
        {"alternating", {3000, 5, 3000, 5, 3000, 5, 3000, 5}},
    };
    for (const Sizes& c : cases) {
        SCOPED_TRACE(c.name);
        Object3D* object = objectOfSizes(c.meshes);
        MeshParts parts(object, countedWork, partSize);
        EXPECT_LE(parts.count(), MeshParts::mostParts);
        expectCoverInOrder(parts, object);
        release(object);
    }
}

TEST(MeshParts, SmallObjectsStayInOnePartAndLargeMeshesAreCut)
{
    for (const std::vector<int>& small : {std::vector<int>{1999}, {700, 0, 600, 699}, {1000, 999}}) {
        Object3D* object = objectOfSizes(small);
        EXPECT_EQ(MeshParts(object, countedWork, partSize).count(), 1);
        release(object);
    }
    // On one thread a large object is one part too: a cut mesh costs work
    // that only threads side by side pay back.
    for (const std::vector<int>& large : {std::vector<int>{2000}, {100000}, {600, 600, 600, 600, 100}}) {
        Object3D* object = objectOfSizes(large);
        EXPECT_EQ(MeshParts(object, countedWork, partSize, 1).count(), 1);
        release(object);
    }
    if (LoadWorkers::threadLimit() == 1)
        GTEST_SKIP() << "one processor: every object is one part";
    Object3D* object = objectOfSizes({2000});
    MeshParts parts(object, countedWork, partSize);
    ASSERT_EQ(parts.count(), 2);
    EXPECT_EQ(parts[1].ranges, 2);
    release(object);
    // Runs close at the part size; a short last one joins the one before.
    object = objectOfSizes({600, 600, 600, 600, 100});
    MeshParts runs(object, countedWork, partSize);
    ASSERT_EQ(runs.count(), 2);
    EXPECT_EQ(runs[0].meshEnd, 2);
    EXPECT_EQ(runs[1].meshEnd, 5);
    release(object);
}

int threadsOfThisProcess()
{
    int count = 0;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return -1;
    while (const dirent* entry = readdir(tasks))
        count += entry->d_name[0] != '.';
    closedir(tasks);
    return count;
}

// A textured grid of two triangles per cell, as the readers leave it.
Object3D* texturedGrid(int width, int height)
{
    MeshSpec mesh;
    mesh.textured = true;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            mesh.positions.push_back({float(x), float(y), float((x * y) % 7)});
    for (int y = 0; y + 1 < height; y++)
        for (int x = 0; x + 1 < width; x++) {
            int a = y * width + x, b = a + 1, c = a + width, d = c + 1;
            mesh.faces.push_back({{a, c, b}, {{0, 0}, {0, 1}, {1, 0}}});
            mesh.faces.push_back({{b, c, d}, {{1, 0}, {0, 1}, {1, 1}}});
        }
    return buildObject({mesh});
}

// Starting threads costs more than the processing of 10 K faces; 100 K
// faces are worth them.
TEST(MeshParts, TenThousandFacesStartNoThread)
{
    // The sanitizers may run threads of their own.
    const int before = threadsOfThisProcess();
    ASSERT_GE(before, 1);
    struct Case {
        int width, height;
        bool threads;
    } cases[] = {{51, 101, false}, {251, 201, LoadWorkers::threadLimit() > 1}};
    for (const Case& c : cases) {
        Object3D* object = texturedGrid(c.width, c.height);
        SCOPED_TRACE(object->faceCount);
        {
            LoadWorkers workers;
            processAfterLoading(object, workers);
            EXPECT_EQ(threadsOfThisProcess() > before, c.threads);
        }
        destroyObject(object);
    }
}

// Ranges follow one another without gap or overlap, and RangeFinder names
// the range of rangeOf that holds an item, at every border.
TEST(MeshParts, RangeFinderAgreesWithTheRanges)
{
    for (int count : {1, 2, 7, 8, 9, 1000, 65535, 65536, 16777216, INT_MAX - 3, INT_MAX}) {
        for (int ranges = 1; ranges <= MeshParts::mostRanges; ranges++) {
            RangeFinder finder(count, ranges);
            int expectedBegin = 0;
            for (int r = 0; r < ranges; r++) {
                int begin, end;
                rangeOf(count, r, ranges, begin, end);
                ASSERT_EQ(begin, expectedBegin) << count << " in " << ranges;
                ASSERT_LE(begin, end);
                expectedBegin = end;
                for (long long item : {(long long)begin, (long long)begin + 1, (long long)end - 1}) {
                    if (item < begin || item >= end)
                        continue;
                    ASSERT_EQ(finder(uint32_t(item)), uint32_t(r)) << item << " of " << count << " in " << ranges;
                }
            }
            ASSERT_EQ(expectedBegin, count);
        }
    }
}

}
