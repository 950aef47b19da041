/*
 * Drives the viewport with QTest mouse events and hand-built drag-and-drop events, then checks
 * rotation, camera distance, the button flags, the paints counter and which file was loaded. The
 * fixture loads a triangle and handles pending events before each test, so counts start from a
 * settled state. moveThrough handles events after its moves, so paints that Qt delivers later are
 * counted too. Drops go through dragAndDrop, which sends the drop only after the enter has been
 * accepted.
 */
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include "tests/support/images/image_compare.h"
#include "tests/viewport/fixture_objects.h"
#include "tests/viewport/viewport_fixture.h"

// Mouse navigation and dropped files, through real events.

namespace {

class InputTest : public ViewportTest {
protected:
    void SetUp() override
    {
        ViewportTest::SetUp();
        ASSERT_EQ(load(writeFile("triangle.3ds", triangle3ds())), 1);
        // Events the load left pending are handled here, before any test reads paints.
        QCoreApplication::processEvents();
    }

    // Moves to each point in turn with the buttons pressed before; the
    // paints each move made, also after Qt has shown the frame.
    int moveThrough(const std::vector<QPoint>& points)
    {
        const int before = view.paints;
        for (const QPoint& point : points)
            QTest::mouseMove(&view, point);
        QCoreApplication::processEvents();
        return view.paints - before;
    }
};

}

// From (100,100) to (110,104) is 10 pixels across and 4 down. At half a degree per pixel,
// rotation[1] ends at 5 and rotation[0] at 2, and the distance is untouched. Updates are off, yet
// each move still paints once.
TEST_F(InputTest, LeftDragTurnsHalfADegreePerPixelAndRepaintsOncePerMove)
{
    view.setUpdates(false);
    const float distance = view.distance;
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(moveThrough({QPoint(104, 101), QPoint(110, 104)}), 2);
    EXPECT_FLOAT_EQ(view.rotation[1], 5);
    EXPECT_FLOAT_EQ(view.rotation[0], 2);
    EXPECT_EQ(view.rotation[2], 0);
    EXPECT_EQ(view.distance, distance);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(110, 104));
    EXPECT_FALSE(view.leftButtonDown);
}

// Distance moves by zoomStep per pixel of downward motion. 10 down takes -10 to -6, 20 up takes it
// to -14, and 110 down would reach +30 but stops at 0. Horizontal motion changes nothing.
TEST_F(InputTest, RightDragMovesTheCameraAndStopsAtZero)
{
    view.zoomStep = 0.4f;
    view.distance = -10;
    const float turned = view.rotation[1];
    QTest::mousePress(&view, Qt::RightButton, {}, QPoint(200, 100));
    moveThrough({QPoint(230, 110)});
    EXPECT_FLOAT_EQ(view.distance, -6);
    EXPECT_EQ(view.rotation[1], turned);
    moveThrough({QPoint(230, 90)});
    EXPECT_FLOAT_EQ(view.distance, -14);
    moveThrough({QPoint(230, 200)});
    EXPECT_EQ(view.distance, 0.0f);
    QTest::mouseRelease(&view, Qt::RightButton, {}, QPoint(230, 200));
}

// The step follows the z extent, but never falls under a tenth of the
// largest extent's: an object flat in z zooms too.
TEST_F(InputTest, RightDragMovesEveryObjectAtThePaceOfItsSize)
{
    struct Case {
        const char* name;
        std::vector<Vector3> corners;
        float step;
    };
    // The steps fit 0.005 times the larger of the z extent and a tenth of the largest extent. The
    // flat square gives max(0, 1) = 1, so 0.005. The 2 x 100 x 0 plate gives max(0, 10) = 10, so
    // 0.05. The box, 80 deep, gives 0.4.
    const Case cases[] = {
        {"flat square 10 x 10", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, 0.005f},
        {"plate 100 x 60 x 2", {{0, 0, 0}, {100, 0, 0}, {100, 60, 2}, {0, 60, 2}}, 0.05f},
        {"plate 2 x 100 x 0", {{0, 0, 0}, {2, 0, 0}, {2, 100, 0}, {0, 100, 0}}, 0.05f},
        {"cube of 10", {{0, 0, 0}, {10, 0, 0}, {10, 10, 10}, {0, 10, 10}}, 0.05f},
        {"box 80 deep, 40 wide", {{0, 0, -20}, {40, 0, 60}, {0, 30, 10}}, 0.4f},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(load(writeFile("object.3ds", object3ds(c.corners))), 1) << c.name;
        EXPECT_FLOAT_EQ(view.zoomStep, c.step) << c.name;
        const float framed = view.distance;
        QTest::mousePress(&view, Qt::RightButton, {}, QPoint(200, 100));
        moveThrough({QPoint(200, 200)});
        QTest::mouseRelease(&view, Qt::RightButton, {}, QPoint(200, 200));
        // A drag of 100 pixels down adds 100 steps to the distance the load set.
        EXPECT_NEAR(view.distance - framed, 100 * c.step, 1e-4f) << c.name;
    }
}

TEST_F(InputTest, MiddleDragOnlyRepaints)
{
    const float distance = view.distance;
    QTest::mousePress(&view, Qt::MiddleButton, {}, QPoint(50, 50));
    EXPECT_EQ(moveThrough({QPoint(90, 80)}), 1);
    EXPECT_EQ(view.rotation[0], 0);
    EXPECT_EQ(view.rotation[1], 0);
    EXPECT_EQ(view.distance, distance);
    QTest::mouseRelease(&view, Qt::MiddleButton, {}, QPoint(90, 80));
}

// Releasing either button clears both flags. The move after it therefore neither turns nor zooms,
// although left was never released, and the closing left release finds the flags already clear.
TEST_F(InputTest, AnyReleaseClearsBothButtons)
{
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mousePress(&view, Qt::RightButton, {}, QPoint(50, 50));
    EXPECT_TRUE(view.leftButtonDown);
    EXPECT_TRUE(view.rightButtonDown);
    QTest::mouseRelease(&view, Qt::RightButton, {}, QPoint(50, 50));
    EXPECT_FALSE(view.leftButtonDown);
    EXPECT_FALSE(view.rightButtonDown);

    const float distance = view.distance;
    EXPECT_EQ(moveThrough({QPoint(70, 90)}), 1);
    EXPECT_EQ(view.rotation[1], 0);
    EXPECT_EQ(view.distance, distance);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(70, 90));
}

TEST_F(InputTest, DragDrawsTheNewFrame)
{
    // The baseline frame is taken after an update. A 60-pixel move turns the object by 30 degrees,
    // so the next frame must differ.
    view.setRenderMode(0, 4);
    view.update();
    const QImage before = frame();
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(moveThrough({QPoint(160, 100)}), 1);
    EXPECT_FALSE(imagesEqual(frame(), before));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(160, 100));
}

namespace {

// Sends a drag entering with the data, then the drop when it was accepted;
// whether the drag was accepted.
bool dragAndDrop(QWidget& target, QMimeData* data)
{
    const QPoint at(256, 256);
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &enter);
    // Without an accepted enter no drop is sent, since Qt would send none either.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &drop);
    return true;
}

QMimeData* urls(const QList<QUrl>& list)
{
    // The QMimeData is newly created and the caller owns it; the tests hold it in a unique_ptr
    // across both events.
    auto* data = new QMimeData;
    data->setUrls(list);
    return data;
}

}

TEST_F(InputTest, DropLoadsTheFirstLocalFileAndSignalsOnce)
{
    const QString first = writeFile("first.lwo", triangleLwo2());
    const QString second = writeFile("second.3ds", triangle3ds());
    QSignalSpy dragged(&view, &GLMain::newDraggedFile);
    // The remote URL is passed over and only the first local file, the LWO one, is loaded. The 3ds
    // file after it is not loaded, and the signal fires once.
    std::unique_ptr<QMimeData> data(
        urls({QUrl("https://example.org/remote.3ds"), QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)}));
    EXPECT_TRUE(dragAndDrop(view, data.get()));
    EXPECT_EQ(dragged.count(), 1);
    EXPECT_EQ(view.objectFileName, "first.lwo");
    EXPECT_EQ(view.object->format, ObjectFormatLwo2);
}

TEST_F(InputTest, DropsThatLoadNothingDoNotSignal)
{
    // Plain text is refused at the enter. A remote-only list is accepted but loads nothing. A
    // local text file is accepted and brings one Error box. None of them signals, and the triangle
    // from setup stays loaded.
    QSignalSpy dragged(&view, &GLMain::newDraggedFile);
    std::unique_ptr<QMimeData> text(new QMimeData);
    text->setText("/tmp/some.3ds");
    EXPECT_FALSE(dragAndDrop(view, text.get()));

    std::unique_ptr<QMimeData> remote(urls({QUrl("https://example.org/remote.3ds")}));
    EXPECT_TRUE(dragAndDrop(view, remote.get()));

    MessageBoxWatcher watcher;
    std::unique_ptr<QMimeData> notObject(urls({QUrl::fromLocalFile(writeFile("notes.txt", {'a', 'b'}))}));
    EXPECT_TRUE(dragAndDrop(view, notObject.get()));
    ASSERT_EQ(watcher.boxes.size(), 1u);
    EXPECT_EQ(watcher.boxes[0].caption, "Error");

    EXPECT_EQ(dragged.count(), 0);
    EXPECT_EQ(view.objectFileName, "triangle.3ds");
}
