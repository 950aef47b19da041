/*
 * Checks the main window as the fixture first shows it, before any object is opened: which actions
 * are enabled or checkable, their texts, shortcuts and status tips, the menu order, the panel's
 * texts, combo items and slider ranges, how the viewport keeps its size while the window is
 * resized, that a reshown window keeps its size, and the Tab focus order. actionTable drives the
 * first two tests row by row. comboItems and menuEntries turn widgets into QStringLists, so one
 * EXPECT_EQ compares a whole list and its failure message shows every entry.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "tests/app/user_actions.h"
#include "tests/app/window_test.h"
#include "viewport/glmain.h"

namespace {

// One expected QAction, found by its object name. enabledAtStart is the enabled state right after
// the window is shown. toggle says whether the action is checkable. An empty shortcut means the
// action has none.
struct ActionRow {
    const char* name;
    const char* text;
    const char* shortcut;
    bool enabledAtStart;
    bool toggle;
};

// The About row's empty shortcut is the one case where the status tip is expected to be the text
// alone.
const ActionRow actionTable[] = {
    {"fileOpenAction", "Open Object", "Ctrl+O", true, false},
    {"fileOpenLayersAction", "Open Layers", "Ctrl+L", false, false},
    {"fileSaveLayersAction", "Save Layers", "Ctrl+S", false, false},
    {"fileExportAction", "Export To Engine", "Ctrl+E", false, false},
    {"fileExitAction", "Exit", "Ctrl+Q", true, false},
    {"toolsChoose_Clear_ColorAction", "Choose Clear Color", "Ctrl+C", true, false},
    {"toolsOpengl_InformationAction", "OpenGL Information", "Ctrl+G", true, false},
    {"toolsObject_InformationAction", "Object Information", "Ctrl+I", false, false},
    {"toolsView_InformationAction", "View Information", "Ctrl+V", false, false},
    {"toolsOrigin_DisplayAction", "Display Origins", "Ctrl+D", false, true},
    {"toolsOrigin_RotateAction", "Rotate Over Object Origin", "Ctrl+R", false, true},
    {"toolsBench_Action", "Benchmark", "Ctrl+B", false, false},
    {"aboutAboutAction", "About", "", true, false},
};

// Reads the item texts in index order, so both the items and their order are compared. An empty
// combo gives an empty list.
QStringList comboItems(QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); i++)
        items << combo->itemText(i);
    return items;
}

// A menu's entries top to bottom, a separator as "|".
QStringList menuEntries(QMenu* menu)
{
    QStringList entries;
    // Entries are compared by object name, not by visible text, so the order check holds apart
    // from the labels.
    for (QAction* action : menu->actions())
        entries << (action->isSeparator() ? QStringLiteral("|") : action->objectName());
    return entries;
}

}

using Startup = WindowTest;

TEST_F(Startup, OnlyTheCommandsThatNeedNoObjectAreUsable)
{
    for (const ActionRow& row : actionTable) {
        SCOPED_TRACE(row.name);
        QAction* action = form.findChild<QAction*>(row.name);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->isEnabled(), row.enabledAtStart);
        EXPECT_EQ(action->isCheckable(), row.toggle);
        EXPECT_FALSE(action->isChecked());
    }
    // Both containers must be disabled themselves, not only their contents.
    EXPECT_FALSE(form.layerFrame->isEnabled());
    EXPECT_FALSE(form.currentGroup->isEnabled());
    // findChildren searches recursively, so controls nested inside inner layouts and frames are
    // checked too.
    for (QWidget* control : form.layerFrame->findChildren<QWidget*>())
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    for (QWidget* control : form.currentGroup->findChildren<QWidget*>())
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    // isEnabledTo ignores the frame's own disabled state, so this passes only if the button is
    // disabled in its own right. It then stays disabled when the frame is enabled with one layer.
    EXPECT_FALSE(form.removeLayerButton->isEnabledTo(form.layerFrame));
}

TEST_F(Startup, ActionsCarryTheirTextsShortcutsAndStatusTexts)
{
    for (const ActionRow& row : actionTable) {
        SCOPED_TRACE(row.name);
        QAction* action = form.findChild<QAction*>(row.name);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), row.text);
        EXPECT_EQ(action->shortcut(), QKeySequence(row.shortcut));
        // Builds "text (shortcut)" when the shortcut is non-empty, for example "Open Object
        // (Ctrl+O)". When it is empty, as for About, the status tip is just "About".
        QString status = *row.shortcut ? QString("%1 (%2)").arg(row.text, row.shortcut) : QString(row.text);
        EXPECT_EQ(action->statusTip(), status);
        // Accepts either an empty tooltip or one equal to the action's text.
        EXPECT_TRUE(action->toolTip().isEmpty() || action->toolTip() == row.text);
    }
}

TEST_F(Startup, ThreeMenusHoldTheActionsInOrder)
{
    // The bar must hold exactly the three titles in order, each bound to its own QMenu.
    QList<QAction*> titles = form.MenuBarEditor->actions();
    ASSERT_EQ(titles.size(), 3);
    EXPECT_EQ(titles[0]->text(), "File");
    EXPECT_EQ(titles[0]->menu(), form.fileMenu);
    EXPECT_EQ(titles[1]->text(), "Tools");
    EXPECT_EQ(titles[1]->menu(), form.toolsMenu);
    EXPECT_EQ(titles[2]->text(), "About");
    EXPECT_EQ(titles[2]->menu(), form.aboutMenu);
    EXPECT_EQ(form.menuBar(), form.MenuBarEditor);

    // "|" marks a separator, so these lists check both the grouping and the order of the entries.
    EXPECT_EQ(menuEntries(form.fileMenu),
              QStringList({"fileOpenAction", "|", "fileOpenLayersAction", "fileSaveLayersAction", "|",
                           "fileExportAction", "|", "fileExitAction"}));
    EXPECT_EQ(menuEntries(form.toolsMenu),
              QStringList({"toolsChoose_Clear_ColorAction", "toolsOpengl_InformationAction", "|",
                           "toolsObject_InformationAction", "toolsView_InformationAction", "|",
                           "toolsOrigin_DisplayAction", "toolsOrigin_RotateAction", "|", "toolsBench_Action"}));
    EXPECT_EQ(menuEntries(form.aboutMenu), QStringList({"aboutAboutAction"}));
}

TEST_F(Startup, WindowAndPanelShowTheirTextsAndANewLayersValues)
{
    EXPECT_EQ(form.windowTitle(), "Veltrane - 0.1.12dev");
    ASSERT_EQ(form.layerList->count(), 1);
    EXPECT_EQ(form.layerList->item(0)->text(), "Layer 1");
    // The single layer is listed, but no row is selected yet.
    EXPECT_EQ(form.layerList->currentRow(), -1);
    EXPECT_EQ(form.addLayerButton->text(), "Add");
    EXPECT_EQ(form.removeLayerButton->text(), "Remove");
    EXPECT_EQ(form.upLayerButton->text(), "Up");
    EXPECT_EQ(form.downLayerButton->text(), "Down");
    EXPECT_EQ(form.currentGroup->title(), "Layer properties");
    EXPECT_EQ(form.colorButton->text(), "Color");
    EXPECT_EQ(form.textureButton->text(), "Texture");
    EXPECT_EQ(form.disabledCheck->text(), "Disabled");
    EXPECT_EQ(form.smooth->text(), "Smooth");
    EXPECT_EQ(form.recursive->text(), "Recursive");
    EXPECT_EQ(form.widthLabel->text(), "Width");
    EXPECT_EQ(form.cullLabel->text(), "Cull");
    EXPECT_EQ(form.radiusLabel->text(), "Radius");
    EXPECT_EQ(form.accumLabel->text(), "Accum 1");
    EXPECT_EQ(form.accum2Label->text(), "Accum 2");
    EXPECT_EQ(form.effectWidget->tabText(0), "Render");
    EXPECT_EQ(form.effectWidget->tabText(1), "Filter");
    EXPECT_EQ(form.effectWidget->currentIndex(), 0);

    // Both blend combos hold the same ten factor names. The source starts at index 1 ("One") and
    // the destination at index 0 ("Zero").
    const QStringList factors = {"Zero", "One", "Dst Color", "1 - Dst Color", "Src Alpha", "1 - Src Alpha",
                                 "Dst Alpha", "1 - Dst Alpha", "Src Color", "1 - Src Color"};
    EXPECT_EQ(comboItems(form.srcBlend), factors);
    EXPECT_EQ(comboItems(form.dstBlend), factors);
    EXPECT_EQ(form.srcBlend->currentIndex(), 1);
    EXPECT_EQ(form.dstBlend->currentIndex(), 0);
    EXPECT_EQ(comboItems(form.renderMode),
              QStringList({"Vertexes", "Wireframe", "Bounding boxes", "Bounding spheres", "Color", "Flat", "Shaded",
                           "Face normals", "Vertex normals", "All vertex normals", "Texture", "Environment", "Bump"}));
    EXPECT_EQ(form.renderMode->currentIndex(), 0);
    // At least 13 visible items lets all thirteen render modes show in the pop-up without
    // scrolling.
    EXPECT_GE(form.renderMode->maxVisibleItems(), 13);
    // The first cull entry has empty text and is the default.
    EXPECT_EQ(comboItems(form.cull), QStringList({"", "Back", "Front"}));
    EXPECT_EQ(form.cull->currentIndex(), 0);
    EXPECT_EQ(comboItems(form.filterMode),
              QStringList({"Black and white", "Invert", "Color", "Accumulate", "High pass filter", "Box blur", "Glow",
                           "Radial blur", "Radial glow"}));
    EXPECT_EQ(form.filterMode->currentIndex(), 0);
    for (QComboBox* combo : {form.srcBlend, form.dstBlend, form.renderMode, form.cull, form.filterMode})
        EXPECT_FALSE(combo->isEditable());

    struct SliderRow {
        QSlider* slider;
        int minimum, maximum, value;
    };
    // Each row gives a slider's minimum, maximum and starting value. The colour sliders start at
    // 191, 191, 191, 255, the same as DocumentRecord's defaults.
    for (const SliderRow& row : {SliderRow{form.width, 10, 100, 10}, SliderRow{form.radius, 0, 64, 0},
                                 SliderRow{form.accum, 0, 50, 0}, SliderRow{form.accum2, 0, 50, 0},
                                 SliderRow{form.red, 0, 255, 191}, SliderRow{form.green, 0, 255, 191},
                                 SliderRow{form.blue, 0, 255, 191}, SliderRow{form.alpha, 0, 255, 255}}) {
        SCOPED_TRACE(row.slider->objectName().toStdString());
        EXPECT_EQ(row.slider->minimum(), row.minimum);
        EXPECT_EQ(row.slider->maximum(), row.maximum);
        EXPECT_EQ(row.slider->value(), row.value);
        EXPECT_EQ(row.slider->orientation(), Qt::Horizontal);
        // With tracking on, the value changes while the handle is dragged, not only when it is
        // released.
        EXPECT_TRUE(row.slider->hasTracking());
    }
    for (QCheckBox* check : {form.disabledCheck, form.smooth, form.recursive})
        EXPECT_FALSE(check->isChecked());
    // autoFillBackground is required for the Window colour, white here, to be painted behind the
    // alpha preview.
    EXPECT_EQ(form.alphaPixmap->palette().color(QPalette::Window), QColor(255, 255, 255));
    EXPECT_TRUE(form.alphaPixmap->autoFillBackground());
}

TEST_F(Startup, ViewportKeepsItsSizeWhateverTheWindowsSize)
{
    // The viewport's size is fixed at 512 x 512, and the window's layouts must not stretch or
    // shrink it.
    EXPECT_EQ(form.Viewport->size(), QSize(512, 512));
    EXPECT_EQ(form.Viewport->objectName(), "Viewport");
    EXPECT_EQ(form.Viewport->cursor().shape(), Qt::CrossCursor);
    QSize start = form.size();
    // Only a screen that holds the layouts' size opens the window at it.
    const QSize available = form.screen()->availableGeometry().size();
    // boundedTo leaves the hint unchanged only if it fits in both directions. For example, a hint
    // of 1200 x 900 on a 1280 x 720 area gives 1200 x 720, and the opening size goes unchecked.
    const bool screenHoldsWindow = form.sizeHint().boundedTo(available) == form.sizeHint();
    if (screenHoldsWindow) {
        EXPECT_EQ(start, form.sizeHint());
    }

    // Grows the window by 300 x 200. qWait lets the resize and layout events run before the sizes
    // are read.
    form.resize(start + QSize(300, 200));
    QTest::qWait(50);
    EXPECT_EQ(form.size(), start + QSize(300, 200));
    EXPECT_EQ(form.Viewport->size(), QSize(512, 512));
    // The texture preview also keeps its fixed 70 x 70 size.
    EXPECT_EQ(form.texturePixmap->size(), QSize(70, 70));

    // A request below the minimum is clamped, so the window ends at its minimum size hint while
    // the viewport stays 512 x 512.
    form.resize(100, 100);
    QTest::qWait(50);
    EXPECT_EQ(form.size(), form.minimumSizeHint());
    EXPECT_EQ(form.Viewport->size(), QSize(512, 512));

    // The skip comes last, so the resize checks still run and any of their failures still count.
    // The skip only reports that the opening size was left unchecked.
    if (!screenHoldsWindow)
        GTEST_SKIP() << "opening size not checked: the screen's available area, " << available.width() << " x "
                     << available.height() << ", is smaller than the window's size hint, "
                     << form.sizeHint().width() << " x " << form.sizeHint().height();
}

TEST_F(Startup, ShownAgainTheWindowKeepsTheSizeItWasGiven)
{
    // Adding 40 x 30 to the hint makes the given size differ from the hint, which a reshown window
    // could otherwise fall back to.
    const QSize given = form.sizeHint() + QSize(40, 30);
    form.resize(given);
    QTest::qWait(50);
    form.hide();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.size(), given);
}

TEST_F(Startup, TabWalksTheFocusChain)
{
    // Enabling the controls and adding a second layer makes the layer buttons enabled, so they
    // join the Tab chain.
    form.enableControls();
    click(form.addLayerButton);
    form.layerList->setFocus();
    // setFocus can take effect only after events are processed, so the test waits until the list
    // has the focus.
    ASSERT_TRUE(QTest::qWaitFor([this] { return form.layerList->hasFocus(); }));

    // Presses Tab on whatever widget has the focus and records the object name after each press. A
    // null focus is recorded as an empty string.
    auto walk = [](int steps) {
        QStringList names;
        for (int i = 0; i < steps; i++) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            // The tab widget's own focus goes to its tab bar.
            if (qobject_cast<QTabBar*>(focus))
                focus = focus->parentWidget();
            names << (focus ? focus->objectName() : QString());
        }
        return names;
    };
    // Starting from the list, 19 presses pass the layer buttons, the properties and the Render
    // page's controls, ending at textureButton.
    EXPECT_EQ(walk(19),
              QStringList({"addLayerButton", "removeLayerButton", "upLayerButton", "downLayerButton", "layerName",
                           "disabledCheck", "srcBlend", "dstBlend", "red", "green", "blue", "alpha", "colorButton",
                           "effectWidget", "renderMode", "width", "smooth", "cull", "textureButton"}));

    // With the Filter page shown, the next five presses from its tab bar reach only the Filter
    // page's controls, skipping the hidden Render page.
    clickTab(form.effectWidget, 1);
    form.effectWidget->tabBar()->setFocus();
    EXPECT_EQ(walk(5), QStringList({"filterMode", "radius", "accum", "accum2", "recursive"}));
}
