#include <QScreen>
#include <QTest>

#include "tests/support/images/image_compare.h"
#include "tests/viewport/fixture_objects.h"
#include "tests/viewport/viewport_fixture.h"

// What the X server shows of the viewport. An immediate repaint draws the
// frame itself and lets Qt's own paint event show it without drawing again;
// these tests read the screen, so they run alone (no other window on top).

namespace {

class ShownFrameTest : public ViewportTest {
protected:
    QImage screen() { return view.screen()->grabWindow(view.winId()).toImage().convertToFormat(QImage::Format_RGBA8888); }

    // Waits until Qt has shown the last frame drawn; if it never does, where
    // the screen read last differs from it.
    ::testing::AssertionResult shows(const QImage& drawn)
    {
        ::testing::AssertionResult last = ::testing::AssertionFailure();
        if (QTest::qWaitFor([&] { return bool(last = imagesEqual(screen(), drawn)); }, 2000))
            return ::testing::AssertionSuccess();
        return last;
    }
};

}

TEST_F(ShownFrameTest, UpdateAndDragShowTheFrameTheyDrew)
{
    ASSERT_EQ(load(writeFile("triangle.3ds", triangle3ds())), 1);
    view.setRenderMode(0, 4);
    int paints = view.paints;
    view.update();
    EXPECT_TRUE(shows(frame()));
    EXPECT_EQ(view.paints, paints + 1);

    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(100, 100));
    paints = view.paints;
    QTest::mouseMove(&view, QPoint(160, 120));
    EXPECT_TRUE(shows(frame()));
    EXPECT_EQ(view.paints, paints + 1);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(160, 120));
}
