/*
 * Tests the main window's commands end to end. Each test drives the real window through keys,
 * menus, drops and triggered actions. The fixture's robot answers or cancels the dialogs, and the
 * test checks which actions are enabled, which message boxes were shown and the frames the
 * viewport shows. Answers are queued on the robot before the command that opens the dialog.
 */
#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include "app/benchmark_text.h"
#include "tests/app/shown_frame.h"
#include "tests/app/stack_access.h"
#include "tests/app/user_actions.h"
#include "tests/app/window_test.h"
#include "tests/support/byte_writer.h"
#include "tests/support/images/image_compare.h"
#include "tests/support/writer_lwo2.h"

namespace {

class Commands : public WindowTest {
protected:
    QStringList enabledActions()
    {
        QStringList names;
        // Only actions owned directly by the form are counted. The sorted list can be compared
        // with usableWithoutObject as a whole.
        for (QAction* action : form.findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly))
            if (action->isEnabled())
                names << action->objectName();
        names.sort();
        return names;
    }

    bool editorEnabled()
    {
        return form.layerFrame->isEnabled() && form.currentGroup->isEnabled()
            && form.fileOpenLayersAction->isEnabled() && form.toolsBench_Action->isEnabled();
    }

    QString writeFile(const QString& name, const std::vector<uint8_t>& bytes)
    {
        QString path = files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        return path;
    }

    QTemporaryDir files;
};

// This list is kept in sorted order because enabledActions returns sorted names and the two lists
// are compared for equality.
const QStringList usableWithoutObject = {"aboutAboutAction", "fileExitAction", "fileOpenAction",
                                         "toolsChoose_Clear_ColorAction", "toolsOpengl_InformationAction"};

}

TEST_F(Commands, OpenObjectEnablesTheEditorAndShowsTheObject)
{
    QImage empty = shownFrame(form.Viewport);
    openObject(example("torus.3ds"));
    EXPECT_TRUE(robot.boxes.empty());
    EXPECT_TRUE(editorEnabled());
    // Thirteen actions are enabled once an object is loaded: the five usable without one and the
    // eight that need one.
    EXPECT_EQ(enabledActions().size(), 13);
    EXPECT_EQ(form.layerList->currentRow(), 0);
    EXPECT_FALSE(form.removeLayerButton->isEnabled());
    // More than 1000 changed pixels means the object was drawn, not merely a cleared frame.
    EXPECT_GT(differingPixels(shownFrame(form.Viewport), empty), 1000);
}

TEST_F(Commands, CancelledOpenChangesNothing)
{
    // The answer is queued before Ctrl+O, so the robot sends Escape to the file dialog that the
    // press opens.
    robot.cancelDialog();
    press(QKeySequence("Ctrl+O"));
    EXPECT_EQ(enabledActions(), usableWithoutObject);
    EXPECT_FALSE(form.layerFrame->isEnabled());
    EXPECT_FALSE(form.currentGroup->isEnabled());
    EXPECT_EQ(form.layerList->currentRow(), -1);
}

TEST_F(Commands, AnUnreadableObjectShowsTheErrorAndChangesNothing)
{
    // These nine bytes of plain text carry a .3ds name, so the loader tries to read them and must
    // fail.
    QString text = writeFile("notes.3ds", {'j', 'u', 's', 't', ' ', 't', 'e', 'x', 't'});
    openObject(text);
    ASSERT_EQ(robot.boxes.size(), 1u);
    EXPECT_EQ(robot.boxes[0].caption, "Error");
    EXPECT_EQ(robot.boxes[0].text, "Unable to load file\nOnly 3DS and LWO2 are supported");
    EXPECT_EQ(robot.boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(enabledActions(), usableWithoutObject);
    EXPECT_FALSE(form.layerFrame->isEnabled());

    // This second half checks that a failed open keeps the object already loaded. The vase and a
    // second layer stay, with the second layer still selected, and the picture is unchanged once
    // the viewport repaints.
    openObject(example("vase.lwo"));
    click(form.addLayerButton);
    QImage vase = shownFrame(form.Viewport);
    openObject(text);
    EXPECT_EQ(robot.boxes.size(), 2u);
    EXPECT_TRUE(editorEnabled());
    EXPECT_EQ(listNames(), QStringList({"Layer 1", "Layer 2"}));
    EXPECT_EQ(form.layerList->currentRow(), 1);
    form.Viewport->update();
    EXPECT_TRUE(imagesEqual(shownFrame(form.Viewport), vase));
}

TEST_F(Commands, ADroppedObjectEnablesWhatOpenObjectEnables)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(example("vase.lwo"))});
    // The viewport must accept the drag-enter event; otherwise the drop event that follows would
    // be ignored.
    QDragEnterEvent enter(QPoint(256, 256), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.Viewport, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(256, 256), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.Viewport, &drop);

    EXPECT_TRUE(editorEnabled());
    EXPECT_EQ(enabledActions().size(), 13);
    EXPECT_EQ(form.layerList->currentRow(), 0);
    EXPECT_EQ(form.layerName->text(), "Layer 1");
}

TEST_F(Commands, InformationBoxesShowTheViewportsTexts)
{
    // Ctrl+G is pressed before any object is loaded, so the OpenGL box comes first. Opening
    // torus.3ds shows no box, so the boxes recorded are the three presses in order.
    press(QKeySequence("Ctrl+G"));
    openObject(example("torus.3ds"));
    press(QKeySequence("Ctrl+I"));
    press(QKeySequence("Ctrl+V"));
    ASSERT_EQ(robot.boxes.size(), 3u);
    EXPECT_EQ(robot.boxes[0].caption, "OpenGL Info");
    EXPECT_EQ(robot.boxes[0].text, form.Viewport->getExtensionsInfo());
    EXPECT_TRUE(robot.boxes[0].text.startsWith("Vendor: "));
    EXPECT_EQ(robot.boxes[0].icon, QMessageBox::Information);
    // getInfo takes a pointer it can write. The test compares only the returned text here; the
    // warning case is covered by the next test.
    bool warn = true;
    EXPECT_EQ(robot.boxes[1].caption, "Object Info");
    EXPECT_EQ(robot.boxes[1].text, form.Viewport->getInfo(&warn));
    EXPECT_TRUE(robot.boxes[1].text.startsWith("torus.3ds\nMeshes: 2\n"));
    EXPECT_EQ(robot.boxes[1].icon, QMessageBox::Information);
    EXPECT_EQ(robot.boxes[2].caption, "View Info");
    EXPECT_EQ(robot.boxes[2].text, form.Viewport->getViewInfo());
    EXPECT_TRUE(robot.boxes[2].text.startsWith("Distance: "));
    EXPECT_EQ(robot.boxes[2].icon, QMessageBox::Information);
}

TEST_F(Commands, ObjectInfoIsAWarningWhenTheObjectHasWarnings)
{
    // One quadrilateral: "Not only triangles".
    openObject(writeFile("quad.lwo", lwo2Form([](Lwo2Writer& w) {
        // Four points make a 10-unit square in the z = 0 plane.
        w.chunk("PNTS").f4(0).f4(0).f4(0).f4(10).f4(0).f4(0).f4(10).f4(10).f4(0).f4(0).f4(10).f4(0).end();
        // One face uses all four points, so the object has a non-triangle face and the info box
        // must warn.
        w.faces({{0, 1, 2, 3}});
    })));
    press(QKeySequence("Ctrl+I"));
    ASSERT_EQ(robot.boxes.size(), 1u);
    EXPECT_EQ(robot.boxes[0].caption, "Object Info");
    EXPECT_TRUE(robot.boxes[0].text.endsWith("\n\nNot only triangles"));
    EXPECT_EQ(robot.boxes[0].icon, QMessageBox::Warning);
}

TEST_F(Commands, AboutNamesTheProgramInFourLines)
{
    // The action is triggered directly because it has no shortcut, as the last check confirms.
    form.aboutAboutAction->trigger();
    ASSERT_EQ(robot.boxes.size(), 1u);
    EXPECT_EQ(robot.boxes[0].caption, "Zarnek");
    EXPECT_EQ(robot.boxes[0].icon, QMessageBox::Information);
    QStringList lines = robot.boxes[0].text.split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "Veltrane");
    EXPECT_FALSE(lines[1].isEmpty());
    EXPECT_TRUE(lines[2].isEmpty());
    EXPECT_FALSE(lines[3].isEmpty());
    EXPECT_TRUE(form.aboutAboutAction->shortcut().isEmpty());
}

TEST_F(Commands, BenchmarkShowsWholeFramesAndTheNormalFrameAgain)
{
    openObject(example("torus.3ds"));
    QImage before = shownFrame(form.Viewport);
    press(QKeySequence("Ctrl+B"));
    ASSERT_EQ(robot.boxes.size(), 1u);
    EXPECT_EQ(robot.boxes[0].caption, "Benchmark");
    // The regular expression accepts a whole number without leading zeros or a bare 0, followed by
    // the unit. The alternative is text that begins with "Too fast to measure".
    EXPECT_TRUE(QRegularExpression("^([1-9][0-9]*|0) frames per second$|^Too fast to measure")
                    .match(robot.boxes[0].text)
                    .hasMatch())
        << robot.boxes[0].text.toStdString();
    EXPECT_FALSE(QApplication::overrideCursor());
    // After the benchmark, the frame shown must equal the frame from before it, pixel for pixel.
    EXPECT_TRUE(imagesEqual(shownFrame(form.Viewport), before));
}

TEST(BenchmarkText, WholeFramesOrTooFastToMeasure)
{
    // The rate is truncated: 812.9 gives 812 and 0.5 gives 0.
    EXPECT_EQ(benchmarkText(812.9f), "812 frames per second");
    EXPECT_EQ(benchmarkText(0.5f), "0 frames per second");
    EXPECT_EQ(benchmarkText(181000.0f), "181000 frames per second");
    // Beyond an int, still whole and without an exponent.
    EXPECT_EQ(benchmarkText(5e9f), "5000000000 frames per second");
    // Infinite and NaN rates both get the too-fast text instead of a number.
    EXPECT_TRUE(benchmarkText(INFINITY).startsWith("Too fast to measure"));
    EXPECT_TRUE(benchmarkText(NAN).startsWith("Too fast to measure"));
}

TEST_F(Commands, ViewTogglesSwitchAndRepaint)
{
    openObject(example("vase.lwo"));
    QImage plain = shownFrame(form.Viewport);

    // Ctrl+D toggles the origin display. A second press must restore the plain frame exactly.
    press(QKeySequence("Ctrl+D"));
    EXPECT_TRUE(form.toolsOrigin_DisplayAction->isChecked());
    EXPECT_GT(differingPixels(shownFrame(form.Viewport), plain), 0);
    press(QKeySequence("Ctrl+D"));
    EXPECT_FALSE(form.toolsOrigin_DisplayAction->isChecked());
    EXPECT_TRUE(imagesEqual(shownFrame(form.Viewport), plain));

    // The vase stands on its origin: turning about it moves the picture.
    press(QKeySequence("Ctrl+R"));
    EXPECT_TRUE(form.toolsOrigin_RotateAction->isChecked());
    EXPECT_GT(differingPixels(shownFrame(form.Viewport), plain), 1000);
    press(QKeySequence("Ctrl+R"));
    EXPECT_TRUE(imagesEqual(shownFrame(form.Viewport), plain));
}

TEST_F(Commands, ClearColourTakesTheChosenColour)
{
    openObject(example("torus.3ds"));
    // A cancelled colour dialog leaves the background at its default black.
    robot.cancelDialog();
    press(QKeySequence("Ctrl+C"));
    EXPECT_EQ(form.Viewport->getBackgroundColor(), QColor(0, 0, 0));

    robot.pickColor(QColor(20, 40, 200));
    // The action is triggered directly here, without the shortcut, and the picked colour must
    // reach both the getter and the frame.
    form.toolsChoose_Clear_ColorAction->trigger();
    EXPECT_EQ(form.Viewport->getBackgroundColor(), QColor(20, 40, 200));
    // Pixel (2, 2), near a corner, is expected to show the background rather than the torus.
    EXPECT_EQ(shownFrame(form.Viewport).pixelColor(2, 2), QColor(20, 40, 200));
}

TEST_F(Commands, AHighlightedMenuEntryShowsItsStatusText)
{
    openObject(example("torus.3ds"));
    QMenuBar* bar = form.MenuBarEditor;
    // Clicking the centre of the Tools title opens the menu. The wait that follows lets the menu
    // appear before the pointer moves over it.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(form.toolsMenu->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitFor([this] { return form.toolsMenu->isVisible(); }));
    QTest::mouseMove(form.toolsMenu, form.toolsMenu->actionGeometry(form.toolsBench_Action).center());
    // Hovering over the benchmark entry puts its status text, with its shortcut, in the status
    // bar.
    EXPECT_TRUE(QTest::qWaitFor([this] { return form.statusBar()->currentMessage() == "Benchmark (Ctrl+B)"; }));
    QTest::keyClick(form.toolsMenu, Qt::Key_Escape);
    // Closing the menu with Escape must clear the status text again.
    EXPECT_TRUE(QTest::qWaitFor([this] { return form.statusBar()->currentMessage().isEmpty(); }));
}
