/*
 * Tests the layer list and its buttons: adding, removing, reordering and renaming layers, and how
 * the current row and the property panel follow the viewport's stack. The fixture emits the
 * viewport's newDraggedFile signal, leaving the editor as after a first drop, with one layer named
 * Layer 1. buildLayers gives each layer a red value equal to its index, so the panel's red slider
 * shows which layer filled it. expectListMirrorsStack checks that the list, stack, name field, red
 * slider and remove button agree. RemoveLayer runs one removal test over three rows of a
 * four-layer stack.
 */
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include "tests/app/stack_access.h"
#include "tests/app/user_actions.h"
#include "tests/app/window_test.h"
#include "tests/support/current_directory.h"

namespace {

class LayerList : public WindowTest {
protected:
    // The editor as it is after the first object came in by a drop.
    void SetUp() override
    {
        WindowTest::SetUp();
        emit form.Viewport->newDraggedFile();
    }

    // Adds layers until the list holds count rows, giving layer i the red i
    // so that the panel shows which layer it was filled from.
    void buildLayers(int count)
    {
        // Adds only the rows that are missing, so the one layer from setup counts toward the
        // total.
        while (form.layerList->count() < count)
            click(form.addLayerButton);
        for (int i = 0; i < count; i++)
            form.Viewport->setRed(i, i);
        clickRow(form.layerList, 0);
    }

    // The list mirrors the stack: one row per layer in use, same names, the
    // panel filled from the current row's layer.
    void expectListMirrorsStack()
    {
        EXPECT_EQ(listNames(), layerNames());
        int current = form.layerList->currentRow();
        // Stops this helper when no row is current, before getName and getColor are called with
        // -1.
        ASSERT_GE(current, 0);
        EXPECT_EQ(form.layerName->text(), form.Viewport->getName(current));
        // With buildLayers' red values, this catches a panel filled from the wrong layer even when
        // names coincide.
        EXPECT_EQ(form.red->value(), qRed(form.Viewport->getColor(current)));
        EXPECT_EQ(form.removeLayerButton->isEnabled(), form.layerList->count() > 1);
    }
};

}

TEST_F(LayerList, FirstObjectEnablesTheEditorWithTheFirstLayerCurrent)
{
    for (QAction* action : form.findChildren<QAction*>())
        EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
    EXPECT_TRUE(form.layerFrame->isEnabled());
    EXPECT_TRUE(form.currentGroup->isEnabled());
    EXPECT_EQ(form.layerList->currentRow(), 0);
    EXPECT_EQ(form.layerName->text(), "Layer 1");
    EXPECT_FALSE(form.removeLayerButton->isEnabled());
    expectListMirrorsStack();

    click(form.addLayerButton);
    EXPECT_EQ(listNames(), QStringList({"Layer 1", "Layer 2"}));
    EXPECT_EQ(form.layerList->currentRow(), 1);
    EXPECT_TRUE(form.removeLayerButton->isEnabled());
    expectListMirrorsStack();
}

TEST_F(LayerList, ALaterLoadKeepsTheCurrentLayerAndThePanel)
{
    buildLayers(4);
    clickRow(form.layerList, 3);
    // Layer 3's red is changed behind the panel. The slider still showing 3 after another load
    // means a later load neither moves the current row nor refills the panel.
    form.Viewport->setRed(3, 99);

    emit form.Viewport->newDraggedFile();
    EXPECT_EQ(form.layerList->currentRow(), 3);
    EXPECT_EQ(form.red->value(), 3);
}

TEST_F(LayerList, NewLayersAreNamedByTheSerialNotTheCount)
{
    click(form.addLayerButton);
    click(form.addLayerButton);
    click(form.removeLayerButton);
    click(form.addLayerButton);
    // Setup gives Layer 1; two adds give Layers 2 and 3, with 3 current; remove drops Layer 3; the
    // next add takes serial 4, not the count plus one, which would be 3.
    EXPECT_EQ(listNames(), QStringList({"Layer 1", "Layer 2", "Layer 4"}));
    EXPECT_EQ(form.layerList->currentRow(), 2);
    expectListMirrorsStack();
}

TEST_F(LayerList, AddDoesNothingWithThirtyTwoLayers)
{
    // At 32 layers the add button stays enabled but does nothing: the row count, the stack count
    // and current row 5 all stay as they were.
    buildLayers(32);
    clickRow(form.layerList, 5);
    click(form.addLayerButton);
    EXPECT_EQ(form.layerList->count(), 32);
    EXPECT_EQ(StackAccess::layersInUse(form.Viewport), 32);
    EXPECT_EQ(form.layerList->currentRow(), 5);
    EXPECT_TRUE(form.addLayerButton->isEnabled());
    expectListMirrorsStack();
}

// removed is the row made current before remove, current the row expected to be current
// afterwards, and names the list expected.
struct RemoveCase {
    int removed;
    int current;
    QStringList names;
};

// Gives gtest a readable description of the parameter in failure output.
void PrintTo(const RemoveCase& c, std::ostream* out)
{
    *out << "removing row " << c.removed << " of four";
}

class RemoveLayer : public LayerList, public ::testing::WithParamInterface<RemoveCase> {};

TEST_P(RemoveLayer, MakesTheFollowerOrElseThePredecessorCurrent)
{
    buildLayers(4);
    clickRow(form.layerList, GetParam().removed);
    click(form.removeLayerButton);
    EXPECT_EQ(listNames(), GetParam().names);
    EXPECT_EQ(form.layerList->currentRow(), GetParam().current);
    expectListMirrorsStack();
}

// Removing the last row makes its predecessor current; removing any other row leaves the follower
// current at the same index.
INSTANTIATE_TEST_SUITE_P(OfFour, RemoveLayer,
                         ::testing::Values(RemoveCase{3, 2, {"Layer 1", "Layer 2", "Layer 3"}},
                                           RemoveCase{1, 1, {"Layer 1", "Layer 3", "Layer 4"}},
                                           RemoveCase{0, 0, {"Layer 2", "Layer 3", "Layer 4"}}),
                         [](const ::testing::TestParamInfo<RemoveCase>& param) {
                             // Test names end in the removed row, for example Row3.
                             return "Row" + std::to_string(param.param.removed);
                         });

TEST_F(LayerList, RemovingDownToOneLayerDisablesRemove)
{
    buildLayers(3);
    clickRow(form.layerList, 1);
    click(form.removeLayerButton);
    // Going from three to two layers keeps remove enabled; going from two to one disables it.
    EXPECT_TRUE(form.removeLayerButton->isEnabled());
    click(form.removeLayerButton);
    EXPECT_FALSE(form.removeLayerButton->isEnabled());
    EXPECT_EQ(form.layerList->count(), 1);
    EXPECT_EQ(StackAccess::layersInUse(form.Viewport), 1);
    expectListMirrorsStack();
}

TEST_F(LayerList, UpAndDownMoveTheLayerWithItsRow)
{
    buildLayers(4);
    clickRow(form.layerList, 2);
    // Row 2, with red 2, moves to row 1; the slider still reading 2 shows the panel followed the
    // moved layer.
    click(form.upLayerButton);
    EXPECT_EQ(listNames(), QStringList({"Layer 1", "Layer 3", "Layer 2", "Layer 4"}));
    EXPECT_EQ(form.layerList->currentRow(), 1);
    EXPECT_EQ(form.red->value(), 2);
    expectListMirrorsStack();

    click(form.downLayerButton);
    // Two downs take that layer from row 1 to row 3, past Layer 2 and Layer 4.
    click(form.downLayerButton);
    EXPECT_EQ(listNames(), QStringList({"Layer 1", "Layer 2", "Layer 4", "Layer 3"}));
    EXPECT_EQ(form.layerList->currentRow(), 3);
    EXPECT_EQ(form.red->value(), 2);
    expectListMirrorsStack();
    // Every layer kept its values through the moves.
    EXPECT_EQ(qRed(form.Viewport->getColor(0)), 0);
    EXPECT_EQ(qRed(form.Viewport->getColor(1)), 1);
    EXPECT_EQ(qRed(form.Viewport->getColor(2)), 3);
}

TEST_F(LayerList, UpOnTheFirstAndDownOnTheLastDoNothing)
{
    buildLayers(3);
    clickRow(form.layerList, 0);
    // The first row cannot go up nor the last go down; names and current row stay put.
    click(form.upLayerButton);
    EXPECT_EQ(listNames(), QStringList({"Layer 1", "Layer 2", "Layer 3"}));
    EXPECT_EQ(form.layerList->currentRow(), 0);
    clickRow(form.layerList, 2);
    click(form.downLayerButton);
    EXPECT_EQ(listNames(), QStringList({"Layer 1", "Layer 2", "Layer 3"}));
    EXPECT_EQ(form.layerList->currentRow(), 2);
    expectListMirrorsStack();
}

TEST_F(LayerList, ANameIsStoredOnReturnAndWhenTheFieldLosesFocus)
{
    buildLayers(3);
    clickRow(form.layerList, 1);

    // With false the text is only typed, and the unchanged name shows nothing is stored until
    // Return.
    typeText(form.layerName, "Glow pass", false);
    EXPECT_EQ(form.Viewport->getName(1), "Layer 2");
    EXPECT_EQ(form.layerList->item(1)->text(), "Layer 2");
    QTest::keyClick(form.layerName, Qt::Key_Return);
    EXPECT_EQ(form.Viewport->getName(1), "Glow pass");
    EXPECT_EQ(form.layerList->item(1)->text(), "Glow pass");

    // Clicking another row takes the focus first, so the name goes into the
    // layer that was current while it was typed.
    typeText(form.layerName, "Base", false);
    clickRow(form.layerList, 2);
    EXPECT_EQ(form.Viewport->getName(1), "Base");
    EXPECT_EQ(form.layerList->item(1)->text(), "Base");
    EXPECT_EQ(form.layerName->text(), "Layer 3");
    EXPECT_EQ(form.layerList->currentRow(), 2);

    // An empty name is stored as it is, not replaced by a default.
    typeText(form.layerName, "", true);
    EXPECT_EQ(form.Viewport->getName(2), "");
    expectListMirrorsStack();
}

// Keys as a person presses them: to whatever has the keyboard focus, the
// window's shortcuts only where the focused widget leaves them.
TEST_F(LayerList, AClickInTheViewportStoresTheNameAndGivesTheShortcutsBack)
{
    buildLayers(2);
    clickRow(form.layerList, 1);
    QGuiApplication::clipboard()->setText("Clip");

    // In the name field the editing keys stay the field's own.
    typeText(form.layerName, "Rays", false);
    // With the field focused, Ctrl+V pastes into the field instead of firing the window's
    // shortcut, so no box appears.
    QTest::keySequence(form.windowHandle(), QKeySequence("Ctrl+V"));
    EXPECT_EQ(form.layerName->text(), "RaysClip");
    EXPECT_TRUE(robot.boxes.empty());
    typeText(form.layerName, "Rays", false);

    // Clicking the viewport takes the focus, and losing it stores the typed name.
    QTest::mouseClick(form.Viewport, Qt::LeftButton, Qt::NoModifier, QPoint(256, 256));
    EXPECT_EQ(QApplication::focusWidget(), form.Viewport);
    EXPECT_EQ(form.Viewport->getName(1), "Rays");
    EXPECT_EQ(form.layerList->item(1)->text(), "Rays");

    // With the viewport focused, the window's shortcuts work again: Ctrl+V now opens the View Info
    // box.
    QTest::keySequence(form.windowHandle(), QKeySequence("Ctrl+V"));
    ASSERT_EQ(robot.boxes.size(), 1u);
    EXPECT_EQ(robot.boxes[0].caption, "View Info");
    activate();
    {
        QTemporaryDir exported;
        CurrentDirectory here(exported.path());
        // The export runs in a temporary working directory, so its effects.zrk lands there and is
        // removed with it.
        QTest::keySequence(form.windowHandle(), QKeySequence("Ctrl+E"));
        ASSERT_EQ(robot.boxes.size(), 2u);
        EXPECT_EQ(robot.boxes[1].text, "Export files have been generated");
        EXPECT_TRUE(QFile::exists(exported.filePath("effects.zrk")));
    }
    activate();
    // A cancel is prepared for a dialog; a pending count of zero afterwards shows that Ctrl+C
    // opened one and consumed it.
    robot.cancelDialog();
    QTest::keySequence(form.windowHandle(), QKeySequence("Ctrl+C"));
    EXPECT_EQ(robot.pendingAnswers(), 0u) << "Choose Clear Color opened no dialog";
    activate();

    // The name went in once: moving on stores the field's text again, unchanged.
    clickRow(form.layerList, 0);
    // Storing the field's text again on leaving the row writes Rays once more, so the name stays
    // Rays.
    EXPECT_EQ(form.Viewport->getName(1), "Rays");
    EXPECT_EQ(form.layerName->text(), "Layer 1");
    expectListMirrorsStack();
}

TEST_F(LayerList, RenamingTheOnlyLayerKeepsOneCurrentRow)
{
    // Renaming the only row must keep it both current and selected.
    typeText(form.layerName, "Only", true);
    EXPECT_EQ(listNames(), QStringList({"Only"}));
    EXPECT_EQ(form.layerList->currentRow(), 0);
    EXPECT_TRUE(form.layerList->item(0)->isSelected());
    expectListMirrorsStack();
}
