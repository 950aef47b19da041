#include <QTest>
#include <cstddef>

#include "tests/support/images/image_compare.h"
#include "tests/viewport/fixture_objects.h"
#include "tests/viewport/viewport_fixture.h"

// This executable links with allocateRecords and allocateRecordsToFill
// wrapped, so that a load can be made to run out of memory on its record
// arrays.

namespace {
bool refuseRecords = false;
}

extern "C" void* __real__Z15allocateRecordsmm(size_t count, size_t size);

extern "C" void* __wrap__Z15allocateRecordsmm(size_t count, size_t size)
{
    return refuseRecords ? nullptr : __real__Z15allocateRecordsmm(count, size);
}

extern "C" void* __real__Z21allocateRecordsToFillmm(size_t count, size_t size);

extern "C" void* __wrap__Z21allocateRecordsToFillmm(size_t count, size_t size)
{
    return refuseRecords ? nullptr : __real__Z21allocateRecordsToFillmm(count, size);
}

namespace {

class OutOfMemoryTest : public ViewportTest {};

}

// What was read before memory ran out is not shown as the object: the load
// is refused with the reason, and the object shown stays.
TEST_F(OutOfMemoryTest, LoadThatRunsOutOfMemoryIsRefusedAndChangesNothing)
{
    ASSERT_EQ(load(writeFile("triangle.3ds", triangle3ds())), 1);
    view.rotation[1] = 30;
    view.update();
    const QImage shown = frame();
    Object3D* before = view.object;

    for (const char* name : {"fan.3ds", "fan.lwo"}) {
        SCOPED_TRACE(name);
        const std::vector<Vector3> fan = {{0, 0, 0}, {50, 0, 0}, {50, 50, 0}, {0, 50, 0}};
        const QString path = writeFile(name, QString(name).endsWith(".3ds") ? object3ds(fan) : objectLwo2(fan));
        MessageBoxWatcher watcher;
        refuseRecords = true;
        const int loaded = view.loadObject(path);
        refuseRecords = false;
        QTest::qWait(20);
        EXPECT_EQ(loaded, 0);
        ASSERT_EQ(watcher.boxes.size(), 1u);
        EXPECT_EQ(watcher.boxes[0].caption, "Error");
        EXPECT_EQ(watcher.boxes[0].icon, QMessageBox::Critical);
        EXPECT_EQ(watcher.boxes[0].parent, &view);
        EXPECT_EQ(watcher.boxes[0].text.toStdString(), QString("Not enough memory to load '%1'").arg(name).toStdString());
        EXPECT_EQ(view.object, before);
        EXPECT_EQ(view.objectFileName, "triangle.3ds");
        EXPECT_EQ(view.rotation[1], 30);
        view.update();
        EXPECT_TRUE(imagesEqual(frame(), shown));

        // With memory to spare the same file loads.
        ASSERT_EQ(load(path), 1);
        EXPECT_EQ(view.object->vertexCount, 4);
        ASSERT_EQ(load(writeFile("triangle.3ds", triangle3ds())), 1);
        view.rotation[1] = 30;
        before = view.object;
    }
}
