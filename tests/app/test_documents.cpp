/*
 * Tests loading, saving and exporting layer documents through the main window's Ctrl+L, Ctrl+S and
 * Ctrl+E shortcuts. Each test starts with the torus example open. File dialogs are answered
 * through the robot: typeFileName supplies the next file name and cancelDialog a cancel. The tests
 * then check the message boxes the robot recorded, the layer list and the viewport's stack read
 * through its getters. expectListMirrorsStack is the shared check that, after a load, the list,
 * current row, name field and remove button agree with the stack.
 */
#include <set>
#include <utility>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "tests/app/shown_frame.h"
#include "tests/app/stack_access.h"
#include "tests/app/user_actions.h"
#include "tests/app/window_test.h"
#include "tests/support/current_directory.h"
#include "tests/support/images/image_compare.h"

namespace {

// Returns the whole file, or an empty array when it cannot be opened, so a missing file compares
// equal only to an empty one.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper returns only from this helper on failure; the calling test keeps
// running, so a failed write also shows up as a later mismatch.
void writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

class Documents : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Every test begins with an object loaded, so the layer shortcuts and buttons used below
        // act on a live stack.
        openObject(example("torus.3ds"));
    }

    // The file name must be handed to the robot before Ctrl+L, so it is ready when the dialog that
    // shortcut opens asks for it.
    void openLayers(const QString& path)
    {
        robot.typeFileName(path);
        press(QKeySequence("Ctrl+L"));
    }

    // A load is expected to leave row 0 current, the name field showing layer 0's name, and remove
    // enabled only while more than one row exists.
    void expectListMirrorsStack()
    {
        EXPECT_EQ(listNames(), layerNames());
        EXPECT_EQ(form.layerList->currentRow(), 0);
        EXPECT_EQ(form.layerName->text(), form.Viewport->getName(0));
        EXPECT_EQ(form.removeLayerButton->isEnabled(), form.layerList->count() > 1);
    }

    // Scratch directory, removed with the fixture; CancelledDialogsChangeNothing relies on it
    // starting empty.
    QTemporaryDir files;
};

}

TEST_F(Documents, OpenLayersRefillsTheListFromTheDocument)
{
    click(form.addLayerButton);
    click(form.addLayerButton);
    QImage before = shownFrame(form.Viewport);
    openLayers(example("geometry.layer"));
    EXPECT_TRUE(robot.boxes.empty());
    EXPECT_EQ(listNames(), QStringList({"Solid", "Edges", "Points", "Boxes", "Spheres"}));
    // The panel is refilled from the first loaded layer, so the render mode box follows that
    // layer's value rather than the one shown before the load.
    EXPECT_EQ(form.renderMode->currentIndex(), 4);
    EXPECT_TRUE(form.removeLayerButton->isEnabled());
    expectListMirrorsStack();
    // Shown at once, and the frame shown is the new stack's.
    QImage shown = shownFrame(form.Viewport);
    // More than 1000 changed pixels rules out the old picture staying up; the forced repaint must
    // then give the same image, so the frame already shown was the new stack's and not a stale
    // one.
    EXPECT_GT(differingPixels(shown, before), 1000);
    form.Viewport->update();
    EXPECT_TRUE(imagesEqual(shownFrame(form.Viewport), shown));

    // The next new layer is named after the loaded count.
    click(form.addLayerButton);
    // Five layers were loaded, so the next added row is Layer 6, counted from the document rather
    // than from the two layers added before the load.
    EXPECT_EQ(form.layerList->item(5)->text(), "Layer 6");
}

TEST_F(Documents, ADocumentOfOneLayerDisablesRemove)
{
    click(form.addLayerButton);
    click(form.addLayerButton);
    QString single = files.filePath("single.layer");
    // One brace-delimited record with CRLF line ends and tab-indented keys.
    writeText(single, "{\r\n\tname Alone\r\n\teffect 0\r\n\trendermode 1\r\n}\r\n");
    openLayers(single);
    EXPECT_EQ(listNames(), QStringList({"Alone"}));
    EXPECT_FALSE(form.removeLayerButton->isEnabled());
    expectListMirrorsStack();
}

TEST_F(Documents, ADocumentThatCannotBeOpenedKeepsTheStackAndTheList)
{
    click(form.addLayerButton);
    click(form.addLayerButton);
    typeText(form.layerName, "Kept", true);
    QString vanishing = files.filePath("vanishing.layer");
    writeText(vanishing, "{\r\n\tname Never\r\n}\r\n");
    // The file exists when it is chosen, but the callback removes it, so the failure comes from
    // opening rather than from parsing.
    robot.typeFileName(vanishing, [&] { QFile::remove(vanishing); });
    press(QKeySequence("Ctrl+L"));
    // Exactly one box reports the failure. The stack, the typed name and the serial for new names
    // all survive, as the Layer 4 check below shows.
    EXPECT_EQ(robot.boxes.size(), 1u);
    EXPECT_EQ(listNames(), QStringList({"Layer 1", "Layer 2", "Kept"}));
    expectListMirrorsStack();
    click(form.addLayerButton);
    EXPECT_EQ(form.layerList->item(3)->text(), "Layer 4");
}

// An object picked in the document dialog by mistake: one box, nothing lost.
TEST_F(Documents, AnObjectOpenedAsLayersIsRefusedAndTheStackStays)
{
    click(form.addLayerButton);
    click(form.addLayerButton);
    typeText(form.layerName, "Kept", true);
    // Render mode 6 on the third layer is checked afterwards, to prove the whole record survived
    // and not just its name.
    pickItem(form.renderMode, 6);
    openLayers(example("torus.3ds"));
    ASSERT_EQ(robot.boxes.size(), 1u);
    EXPECT_EQ(robot.boxes[0].caption, "Warning");
    EXPECT_EQ(robot.boxes[0].text, QString("File '%1' is not a layer document").arg(example("torus.3ds")));
    EXPECT_EQ(listNames(), QStringList({"Layer 1", "Layer 2", "Kept"}));
    EXPECT_EQ(form.Viewport->getRenderMode(2), 6);
    expectListMirrorsStack();
    click(form.addLayerButton);
    EXPECT_EQ(form.layerList->item(3)->text(), "Layer 4");
}

TEST_F(Documents, CancelledDialogsChangeNothing)
{
    click(form.addLayerButton);
    // Each cancel is set up before the shortcut whose dialog it answers: first Ctrl+L, then
    // Ctrl+S.
    robot.cancelDialog();
    press(QKeySequence("Ctrl+L"));
    robot.cancelDialog();
    press(QKeySequence("Ctrl+S"));
    EXPECT_EQ(listNames(), QStringList({"Layer 1", "Layer 2"}));
    EXPECT_EQ(form.layerList->currentRow(), 1);
    // A cancelled save must leave the scratch directory without any file.
    EXPECT_TRUE(QDir(files.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(Documents, SaveWritesTheStackUnderTheNameTypedWithoutAddingAnExtension)
{
    // Loading the sample first makes the saved bytes comparable with that sample's own file.
    openLayers(example("geometry.layer"));
    QString saved = files.filePath("stack");
    robot.typeFileName(saved);
    press(QKeySequence("Ctrl+S"));
    EXPECT_TRUE(robot.boxes.empty());
    // The name is written exactly as typed, so neither a .layer file may appear nor the typed name
    // be changed.
    EXPECT_FALSE(QFile::exists(saved + ".layer"));
    // The sample was written in the editor's own form, so it comes back whole.
    EXPECT_EQ(contents(saved), contents(example("geometry.layer")));
}

TEST_F(Documents, ExportWritesBothFilesAndSaysSo)
{
    openLayers(example("glow.layer"));
    // The working directory is the scratch directory for this scope; the export files are then
    // looked for there.
    CurrentDirectory here(files.path());
    press(QKeySequence("Ctrl+E"));
    ASSERT_EQ(robot.boxes.size(), 1u);
    EXPECT_EQ(robot.boxes[0].caption, "Zarnek");
    EXPECT_EQ(robot.boxes[0].text, "Export files have been generated");
    EXPECT_EQ(robot.boxes[0].icon, QMessageBox::Information);
    EXPECT_FALSE(contents(files.filePath("object.layer")).isEmpty());
    EXPECT_FALSE(contents(files.filePath("effects.zrk")).isEmpty());
}

TEST_F(Documents, AFailedExportIsNotReportedAsDone)
{
    CurrentDirectory here(files.path());
    // A directory where the export's first file goes.
    ASSERT_TRUE(QDir(files.path()).mkdir("object.layer"));
    press(QKeySequence("Ctrl+E"));
    ASSERT_EQ(robot.boxes.size(), 1u);
    EXPECT_EQ(robot.boxes[0].caption, "Warning");
    EXPECT_TRUE(robot.boxes[0].text.contains("object.layer"));
}

TEST_F(Documents, EveryExampleLoadsWithoutWarningAndTogetherTheyUseEveryModeAndFilter)
{
    // Pairs of (effect mode, mode): the render mode when the effect is 0, otherwise the filter
    // mode, so one set records coverage of both lists.
    std::set<std::pair<int, int>> used;
    for (const char* object : {"torus.3ds", "vase.lwo"}) {
        openObject(example(object));
        // Object Info shows one information box per object, which is why exactly two boxes are
        // expected at the end; any warning from a load would raise the count.
        form.toolsObject_InformationAction->trigger();
        for (const char* document :
             {"tiles.layer", "geometry.layer", "normals.layer", "glow.layer", "photograph.layer", "etching.layer"}) {
            SCOPED_TRACE(document);
            openLayers(example(document));
            expectListMirrorsStack();
            // Iterates over the stack's layers in use, not the list rows, so layers the list does
            // not show would still be counted.
            for (int layer = 0; layer < StackAccess::layersInUse(form.Viewport); layer++) {
                int effect = form.Viewport->getEffectMode(layer);
                used.insert({effect, effect == 0 ? form.Viewport->getRenderMode(layer)
                                                 : form.Viewport->getFilterMode(layer)});
            }
        }
    }
    ASSERT_EQ(robot.boxes.size(), 2u);
    for (const ShownBox& box : robot.boxes) {
        EXPECT_EQ(box.caption, "Object Info");
        EXPECT_EQ(box.icon, QMessageBox::Information) << box.text.toStdString();
    }
    // Over all twelve loads, each of the 13 render modes and each of the 9 filters must appear in
    // at least one layer.
    for (int mode = 0; mode < 13; mode++)
        EXPECT_TRUE(used.count({0, mode})) << "render mode " << mode;
    for (int filter = 0; filter < 9; filter++)
        EXPECT_TRUE(used.count({1, filter})) << "filter " << filter;
}

// Each layer of a sample document shows on both sample objects: turning it
// off with its check box changes the picture, and turning it on again brings
// the same picture back.
TEST_F(Documents, EveryLayerOfTheExamplesShows)
{
    for (const char* object : {"torus.3ds", "vase.lwo"}) {
        openObject(example(object));
        for (const char* document :
             {"tiles.layer", "geometry.layer", "normals.layer", "glow.layer", "photograph.layer", "etching.layer"}) {
            openLayers(example(document));
            // Reference frame with every layer of the document switched on.
            const QImage whole = shownFrame(form.Viewport);
            for (int row = 0; row < form.layerList->count(); row++) {
                SCOPED_TRACE(testing::Message() << object << ", " << document << ", layer "
                                                << form.layerList->item(row)->text().toStdString());
                clickRow(form.layerList, row);
                clickCheckBox(form.disabledCheck);
                ASSERT_TRUE(form.Viewport->getDisabled(row));
                // More than 100 pixels must change, so a layer that draws nothing fails. Switching
                // it back on must restore the exact reference frame.
                EXPECT_GT(differingPixels(shownFrame(form.Viewport), whole), 100);
                clickCheckBox(form.disabledCheck);
                ASSERT_FALSE(form.Viewport->getDisabled(row));
                EXPECT_TRUE(imagesEqual(shownFrame(form.Viewport), whole));
            }
        }
    }
    EXPECT_TRUE(robot.boxes.empty());
}
