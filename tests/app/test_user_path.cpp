/*
 * Drives the window as a person would. A robot types the torus example's file name into the file
 * dialog, and the File menu's Open entry is clicked. Then a table of steps is run, checking after
 * each one whether the viewport repainted and whether the layer list still matches the viewport's
 * layer stack. Before each step, markNextRepaint changes the clear colour without drawing, so any
 * repaint produces a frame unlike the one captured before. The values stored per layer in the
 * viewport are checked at the end.
 */
#include <functional>

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>

#include "tests/app/shown_frame.h"
#include "tests/app/stack_access.h"
#include "tests/app/user_actions.h"
#include "tests/app/window_test.h"
#include "tests/support/images/image_compare.h"

namespace {

// Picks an entry of a menu of the menu bar with the mouse.
void chooseFromMenu(QMenuBar* bar, QMenu* menu, QAction* entry)
{
    // Clicks the menu's title at the centre of its place in the bar and waits for the menu to show
    // before clicking the entry. The ASSERT returns from this helper only, not from the test.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
}

// The fixture adds repaint detection through shown frames and a check that the layer list matches
// the viewport's layer stack.
class UserPath : public WindowTest {
protected:
    // Gives the next frame a clear colour no frame had before, without
    // drawing it, so the frame shown tells whether a step repainted.
    QImage markNextRepaint()
    {
        // Each call gives a new colour. For example, marks 1 gives (0, 70, 2) and marks 2 gives
        // (0, 0, 4). Blue grows by 2 each call, so every mark in this test's 24 steps differs from
        // those before it.
        marks++;
        form.Viewport->setBackgroundColor(QColor(0, marks % 2 ? 70 : 0, 2 * marks));
        // Returns the frame still on screen, because the new colour is set without being drawn.
        return shownFrame(form.Viewport);
    }

    // The step repainted: the frame changed, and it is the frame of the
    // stack as it now stands.
    void expectRepainted(const QImage& before)
    {
        QImage now = shownFrame(form.Viewport);
        // A changed pixel shows that something was drawn after the mark.
        EXPECT_GT(differingPixels(now, before), 0) << "no repaint";
        // Forces one more paint. If the result matches the frame read just now, that frame already
        // showed the current stack rather than a stale one.
        form.Viewport->update();
        EXPECT_TRUE(imagesEqual(shownFrame(form.Viewport), now)) << "an older frame shown";
    }

    void expectListMirrorsStack()
    {
        // The list's rows must name the viewport's layers in order. The panel must show the
        // current layer's name and render mode.
        EXPECT_EQ(listNames(), layerNames());
        int current = form.layerList->currentRow();
        ASSERT_GE(current, 0);
        EXPECT_EQ(form.layerName->text(), form.Viewport->getName(current));
        EXPECT_EQ(form.renderMode->currentIndex(), form.Viewport->getRenderMode(current));
        // Remove is enabled only while more than one layer exists.
        EXPECT_EQ(form.removeLayerButton->isEnabled(), form.layerList->count() > 1);
    }

    // Counts the marks, so each one gets a colour not used before.
    int marks = 0;
};

}

TEST_F(UserPath, OpenAnExampleAndBuildAStack)
{
    // The file name is queued before the menu is used, so the robot can answer the file dialog as
    // soon as it opens.
    robot.typeFileName(example("torus.3ds"));
    chooseFromMenu(form.MenuBarEditor, form.fileMenu, form.fileOpenAction);
    ASSERT_TRUE(form.currentGroup->isEnabled());
    EXPECT_EQ(form.layerList->currentRow(), 0);
    EXPECT_EQ(form.layerName->text(), "Layer 1");
    expectListMirrorsStack();

    struct Step {
        const char* what;
        std::function<void()> act;
        bool repaints;
    };
    // Selecting a row and renaming a layer are expected to leave the frame unchanged. Every other
    // step must repaint.
    const Step steps[] = {
        {"add", [&] { click(form.addLayerButton); }, true},
        {"add", [&] { click(form.addLayerButton); }, true},
        {"add", [&] { click(form.addLayerButton); }, true},
        {"select", [&] { clickRow(form.layerList, 2); }, false},
        {"rename", [&] { typeText(form.layerName, "Outline", true); }, false},
        {"render mode", [&] { pickItem(form.renderMode, 1); }, true},
        {"width", [&] { slideTo(form.width, 40); }, true},
        {"red", [&] { slideTo(form.red, 250); }, true},
        {"green", [&] { slideTo(form.green, 60); }, true},
        {"blue", [&] { slideTo(form.blue, 20); }, true},
        {"source factor", [&] { pickItem(form.srcBlend, 4); }, true},
        {"destination factor", [&] { pickItem(form.dstBlend, 1); }, true},
        {"select", [&] { clickRow(form.layerList, 1); }, false},
        {"remove", [&] { click(form.removeLayerButton); }, true},
        {"select", [&] { clickRow(form.layerList, 0); }, false},
        {"solid colour", [&] { pickItem(form.renderMode, 4); }, true},
        {"down", [&] { click(form.downLayerButton); }, true},
        {"up", [&] { click(form.upLayerButton); }, true},
        {"select", [&] { clickRow(form.layerList, 2); }, false},
        {"filter page", [&] { clickTab(form.effectWidget, 1); }, true},
        {"box blur", [&] { pickItem(form.filterMode, 5); }, true},
        {"radius", [&] { slideTo(form.radius, 4); }, true},
        {"accumulate", [&] { pickItem(form.filterMode, 3); }, true},
        {"accum", [&] { slideTo(form.accum, 3); }, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        QImage before = markNextRepaint();
        step.act();
        if (step.repaints)
            expectRepainted(before);
        else
            EXPECT_TRUE(imagesEqual(shownFrame(form.Viewport), before)) << "repainted";
        expectListMirrorsStack();
    }

    // Trace: three adds give Layer 1 to 4. Row 2, Layer 3, is renamed Outline and styled. Removing
    // row 1, Layer 2, leaves Layer 1, Outline, Layer 4. Moving row 0 down and then up restores
    // that order.
    EXPECT_EQ(listNames(), QStringList({"Layer 1", "Outline", "Layer 4"}));
    GLMain* view = form.Viewport;
    EXPECT_EQ(view->getRenderMode(0), 4);
    EXPECT_EQ(view->getRenderMode(1), 1);
    EXPECT_EQ(view->getWidth(1), 40);
    EXPECT_EQ(view->getColor(1), qRgba(250, 60, 20, 255));
    EXPECT_EQ(view->getSrcBlend(1), 4);
    EXPECT_EQ(view->getDstBlend(1), 1);
    // Clicking the Filter tab set the effect mode of layer 2 to 1.
    EXPECT_EQ(view->getEffectMode(2), 1);
    EXPECT_EQ(view->getFilterMode(2), 3);
    EXPECT_EQ(view->getRadius(2), 4);
    EXPECT_EQ(view->getAccum(2), 3);
}
