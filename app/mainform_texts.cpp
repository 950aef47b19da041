/*
 * Sets every visible text of the main window through tr(), so calling languageChange again picks
 * up a newly loaded translation. It covers the layer list, the buttons and labels, the entries of
 * the blend, render, cull and filter combo boxes, the two effect tab titles, the actions and the
 * menu titles. Lists and combo boxes are cleared and refilled rather than edited. Each call
 * therefore also resets the layer list to one entry and every combo box to its default selection.
 */
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

#include "app/mainform.h"

namespace {
// Index of the "One" entry in the blend factor list below; it must follow that list's order.
constexpr int sourceFactorOne = 1;

// Sets the action's texts and shortcut; the status bar shows the text with
// the shortcut in parentheses while the menu entry is highlighted.
void setActionTexts(QAction* action, const QString& text, const QString& shortcut)
{
    action->setText(text);
    action->setIconText(text);
    // An empty string gives an empty sequence, which clears any earlier shortcut and leaves the
    // status tip as the bare text, as for About.
    QKeySequence keys(shortcut);
    action->setShortcut(keys);
    action->setStatusTip(keys.isEmpty() ? text
                                        : text + QStringLiteral(" (") + keys.toString(QKeySequence::NativeText)
                                              + QStringLiteral(")"));
}

// Clearing first keeps repeated calls from duplicating entries; the refilled combo selects its
// first entry.
void fillCombo(QComboBox* combo, const QStringList& items)
{
    combo->clear();
    combo->addItems(items);
}
}

// Besides the texts, this empties the layer list and leaves the single "Layer 1" entry.
void MainForm::languageChange()
{
    setWindowTitle(tr("Veltrane - 0.1.12dev"));
    layerList->clear();
    layerList->addItem(tr("Layer 1"));
    addLayerButton->setText(tr("Add"));
    removeLayerButton->setText(tr("Remove"));
    upLayerButton->setText(tr("Up"));
    downLayerButton->setText(tr("Down"));
    currentGroup->setTitle(tr("Layer properties"));

    // The entry order fixes the index each blend combo reports, and sourceFactorOne depends on it.
    const QStringList blendFactors = {
        tr("Zero"), tr("One"), tr("Dst Color"), tr("1 - Dst Color"), tr("Src Alpha"),
        tr("1 - Src Alpha"), tr("Dst Alpha"), tr("1 - Dst Alpha"), tr("Src Color"), tr("1 - Src Color"),
    };
    fillCombo(srcBlend, blendFactors);
    // The source factor starts at One; dstBlend keeps its first entry, Zero, after the refill.
    srcBlend->setCurrentIndex(sourceFactorOne);
    fillCombo(dstBlend, blendFactors);
    fillCombo(renderMode, {
        tr("Vertexes"), tr("Wireframe"), tr("Bounding boxes"), tr("Bounding spheres"), tr("Color"),
        tr("Flat"), tr("Shaded"), tr("Face normals"), tr("Vertex normals"), tr("All vertex normals"),
        tr("Texture"), tr("Environment"), tr("Bump"),
    });
    smooth->setText(tr("Smooth"));
    widthLabel->setText(tr("Width"));
    cullLabel->setText(tr("Cull"));
    // The first entry stands for no culling and has no text to translate.
    fillCombo(cull, {QString(), tr("Back"), tr("Front")});
    textureButton->setText(tr("Texture"));
    // The tab is looked up by widget, so the title lands on the right tab even if tabs are
    // reordered.
    effectWidget->setTabText(effectWidget->indexOf(tab), tr("Render"));
    fillCombo(filterMode, {
        tr("Black and white"), tr("Invert"), tr("Color"), tr("Accumulate"), tr("High pass filter"),
        tr("Box blur"), tr("Glow"), tr("Radial blur"), tr("Radial glow"),
    });
    radiusLabel->setText(tr("Radius"));
    accumLabel->setText(tr("Accum 1"));
    accum2Label->setText(tr("Accum 2"));
    recursive->setText(tr("Recursive"));
    effectWidget->setTabText(effectWidget->indexOf(tab_2), tr("Filter"));
    colorButton->setText(tr("Color"));
    disabledCheck->setText(tr("Disabled"));

    // Shortcuts also go through tr() so a translation can change them together with the texts.
    setActionTexts(fileOpenAction, tr("Open Object"), tr("Ctrl+O"));
    setActionTexts(fileOpenLayersAction, tr("Open Layers"), tr("Ctrl+L"));
    setActionTexts(fileSaveLayersAction, tr("Save Layers"), tr("Ctrl+S"));
    setActionTexts(fileExportAction, tr("Export To Engine"), tr("Ctrl+E"));
    setActionTexts(fileExitAction, tr("Exit"), tr("Ctrl+Q"));
    setActionTexts(toolsChoose_Clear_ColorAction, tr("Choose Clear Color"), tr("Ctrl+C"));
    setActionTexts(toolsOpengl_InformationAction, tr("OpenGL Information"), tr("Ctrl+G"));
    setActionTexts(toolsObject_InformationAction, tr("Object Information"), tr("Ctrl+I"));
    setActionTexts(toolsView_InformationAction, tr("View Information"), tr("Ctrl+V"));
    setActionTexts(toolsOrigin_DisplayAction, tr("Display Origins"), tr("Ctrl+D"));
    setActionTexts(toolsOrigin_RotateAction, tr("Rotate Over Object Origin"), tr("Ctrl+R"));
    setActionTexts(toolsBench_Action, tr("Benchmark"), tr("Ctrl+B"));
    setActionTexts(aboutAboutAction, tr("About"), QString());

    fileMenu->setTitle(tr("File"));
    toolsMenu->setTitle(tr("Tools"));
    aboutMenu->setTitle(tr("About"));
}
