/*
 * Keeps the layer list and the property panel in step with the viewport's layer stack. Each edit
 * slot reads the current row and stores one property of that layer. The move and remove slots
 * change the viewport's stack first, then the list, then reselect a row. changeLayer fills the
 * panel back from the viewport when the current row changes. Edits are made between
 * setUpdates(false) and setUpdates(true) on the viewport.
 */
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>

#include "app/mainform.h"
#include "viewport/glmain.h"
#include "viewport/image/image_file.h"

void MainForm::selectRow(int row)
{
    // setCurrentRow emits currentRowChanged, and so calls changeLayer, only when the row actually
    // changes. An unchanged row is therefore filled by a direct call.
    if (layerList->currentRow() == row)
        changeLayer();
    else
        layerList->setCurrentRow(row);
    // Scrolls so the selected row stays in view.
    layerList->scrollToItem(layerList->currentItem());
}

void MainForm::setRemoveEnabledByCount()
{
    // Needs at least two rows: with 1 the button is off, with 2 it is on.
    removeLayerButton->setEnabled(layerList->count() > 1);
}

void MainForm::paintColorSwatch(QColor color)
{
    QPalette palette = colorPixmap->palette();
    // The alpha is dropped, so the swatch shows the colour as opaque. Alpha has its own swatch.
    palette.setColor(QPalette::Window, QColor(color.red(), color.green(), color.blue()));
    colorPixmap->setPalette(palette);
    // A label fills its Window role only when auto-fill is on.
    colorPixmap->setAutoFillBackground(true);
}

void MainForm::paintAlphaSwatch(int level)
{
    QPalette palette = alphaPixmap->palette();
    // A grey level from 0, black, to 255, white.
    palette.setColor(QPalette::Window, QColor(level, level, level));
    alphaPixmap->setPalette(palette);
    alphaPixmap->setAutoFillBackground(true);
}

// The controls' signals are held while they are filled: a layer from a
// document may hold values the controls cannot show (a colour above 255, a
// width between tenths, a mode outside the lists), and selecting it must not
// store the shown value back. A combo box shows no item for a value it lacks.
void MainForm::changeLayer()
{
    int i = layerList->currentRow();
    // The row is -1 when the list is empty or was just cleared.
    if (i < 0)
        return;
    Viewport->setUpdates(false);
    // Each blocker releases its widget when the function returns, which is after setUpdates(true).
    // The combo boxes need no blocker because they are connected through activated. setText does
    // not emit returnPressed, so the name field needs none either.
    const QSignalBlocker blockers[] = {
        QSignalBlocker(disabledCheck), QSignalBlocker(red), QSignalBlocker(green), QSignalBlocker(blue),
        QSignalBlocker(alpha), QSignalBlocker(effectWidget), QSignalBlocker(width), QSignalBlocker(smooth),
        QSignalBlocker(radius), QSignalBlocker(accum), QSignalBlocker(accum2), QSignalBlocker(recursive),
    };
    layerName->setText(Viewport->getName(i));
    disabledCheck->setChecked(Viewport->getDisabled(i));
    srcBlend->setCurrentIndex(Viewport->getSrcBlend(i));
    dstBlend->setCurrentIndex(Viewport->getDstBlend(i));
    // A packed ARGB value; qRed, qGreen, qBlue and qAlpha take its components apart.
    QRgb c = Viewport->getColor(i);
    red->setValue(qRed(c));
    green->setValue(qGreen(c));
    blue->setValue(qBlue(c));
    alpha->setValue(qAlpha(c));
    paintColorSwatch(QColor::fromRgb(c));
    paintAlphaSwatch(qAlpha(c));
    effectWidget->setCurrentIndex(Viewport->getEffectMode(i));
    renderMode->setCurrentIndex(Viewport->getRenderMode(i));
    width->setValue(Viewport->getWidth(i));
    smooth->setChecked(Viewport->getSmooth(i));
    cull->setCurrentIndex(Viewport->getCull(i));
    texturePixmap->setPixmap(QPixmap::fromImage(Viewport->getTexture(i)));
    filterMode->setCurrentIndex(Viewport->getFilterMode(i));
    radius->setValue(Viewport->getRadius(i));
    accum->setValue(Viewport->getAccum(i));
    accum2->setValue(Viewport->getAccum2(i));
    recursive->setChecked(Viewport->getRecursive(i));
    Viewport->setUpdates(true);
}

void MainForm::addLayer()
{
    // The default name counts from one: with three layers the new one is "Layer 4".
    QString name = tr("Layer %1").arg(Viewport->getLayerCount() + 1);
    // If the viewport refuses the layer, the list is left unchanged.
    if (!Viewport->addLayer(name))
        return;
    Viewport->setUpdates(false);
    layerList->addItem(name);
    // The new item is the last row, and it becomes current.
    selectRow(layerList->count() - 1);
    if (layerList->count() > 1)
        removeLayerButton->setEnabled(true);
    Viewport->setUpdates(true);
    Viewport->update();
}

void MainForm::removeLayer()
{
    int a = layerList->currentRow();
    Viewport->setUpdates(false);
    // The viewport removes the layer before the list item goes, so row i and layer i still match
    // afterwards.
    Viewport->removeLayer(a);
    // takeItem hands ownership of the item back to the caller, so it is deleted here.
    delete layerList->takeItem(a);
    // The following row moves into the freed index and is selected. If the last row was removed,
    // the one before it is selected instead. For example, with three rows, removing row 2 leaves
    // two rows; 2 < 2 is false, so row 1 is selected.
    selectRow(a < layerList->count() ? a : a - 1);
    if (layerList->count() == 1)
        removeLayerButton->setEnabled(false);
    Viewport->setUpdates(true);
    Viewport->update();
}

void MainForm::upLayer()
{
    int a = layerList->currentRow();
    // Covers both the top row and no selection (-1).
    if (a <= 0)
        return;
    Viewport->setUpdates(false);
    Viewport->upLayer(a);
    // Moves the item itself, keeping its text. For example, with a = 2 the item goes to row 1.
    layerList->insertItem(a - 1, layerList->takeItem(a));
    selectRow(a - 1);
    Viewport->setUpdates(true);
    Viewport->update();
}

void MainForm::downLayer()
{
    int a = layerList->currentRow();
    // The last row is count - 1, which cannot move down. -1 means no row is current.
    if (a < 0 || a >= layerList->count() - 1)
        return;
    Viewport->setUpdates(false);
    Viewport->downLayer(a);
    layerList->insertItem(a + 1, layerList->takeItem(a));
    selectRow(a + 1);
    Viewport->setUpdates(true);
    Viewport->update();
}

void MainForm::setLayerName()
{
    int a = layerList->currentRow();
    // Return and focus-out both land here, even when no layer exists.
    if (a < 0)
        return;
    Viewport->setUpdates(false);
    QString text = layerName->text();
    Viewport->setName(a, text);
    // The list item gets the same text, so the row shows the new name.
    layerList->item(a)->setText(text);
    Viewport->setUpdates(true);
}

void MainForm::setLayerDisabled(bool flag)
{
    Viewport->setDisabled(layerList->currentRow(), flag);
    Viewport->update();
}

void MainForm::setSrcBlend(int mode)
{
    Viewport->setSrcBlend(layerList->currentRow(), mode);
    Viewport->update();
}

void MainForm::setDstBlend(int mode)
{
    Viewport->setDstBlend(layerList->currentRow(), mode);
    Viewport->update();
}

// Takes a GLMain setter through a member pointer, so the red, green and blue slots share one body.
void MainForm::storeColorComponent(void (GLMain::*store)(int, int), int color)
{
    int i = layerList->currentRow();
    (Viewport->*store)(i, color);
    // The swatch is painted from the colour the viewport now holds, which combines the new
    // component with the other two stored ones.
    paintColorSwatch(QColor::fromRgb(Viewport->getColor(i)));
    Viewport->update();
}

void MainForm::setRed(int color)
{
    storeColorComponent(&GLMain::setRed, color);
}

void MainForm::setGreen(int color)
{
    storeColorComponent(&GLMain::setGreen, color);
}

void MainForm::setBlue(int color)
{
    storeColorComponent(&GLMain::setBlue, color);
}

void MainForm::setAlpha(int color)
{
    Viewport->setAlpha(layerList->currentRow(), color);
    // Only the alpha swatch changes; the colour swatch ignores alpha.
    paintAlphaSwatch(color);
    Viewport->update();
}

void MainForm::setEffectMode()
{
    int i = layerList->currentRow();
    if (i < 0)
        return;
    // The index of the current tab page, 0 or 1, is the mode given to the viewport.
    Viewport->setEffectMode(i, effectWidget->currentIndex());
    Viewport->update();
}

void MainForm::setRenderMode(int mode)
{
    Viewport->setRenderMode(layerList->currentRow(), mode);
    Viewport->update();
}

void MainForm::setWidth(int tenths)
{
    // The slider value, between 10 and 100, is passed on unchanged.
    Viewport->setWidth(layerList->currentRow(), tenths);
    Viewport->update();
}

void MainForm::setSmooth(bool flag)
{
    Viewport->setSmooth(layerList->currentRow(), flag);
    Viewport->update();
}

void MainForm::setCull(int mode)
{
    Viewport->setCull(layerList->currentRow(), mode);
    Viewport->update();
}

void MainForm::setFilterMode(int mode)
{
    Viewport->setFilterMode(layerList->currentRow(), mode);
    Viewport->update();
}

void MainForm::setRadius(int value)
{
    Viewport->setRadius(layerList->currentRow(), value);
    Viewport->update();
}

void MainForm::setAccum(int value)
{
    Viewport->setAccum(layerList->currentRow(), value);
    Viewport->update();
}

void MainForm::setAccum2(int value)
{
    Viewport->setAccum2(layerList->currentRow(), value);
    Viewport->update();
}

void MainForm::setRecursive(bool flag)
{
    Viewport->setRecursive(layerList->currentRow(), flag);
    Viewport->update();
}

void MainForm::setColor()
{
    int i = layerList->currentRow();
    QColor chosen = QColorDialog::getColor(QColor::fromRgba(Viewport->getColor(i)), this, QString(),
                                           QColorDialog::ShowAlphaChannel | QColorDialog::DontUseNativeDialog);
    if (!chosen.isValid())
        return;
    QRgb c = chosen.rgba();
    // These sliders are not blocked. Each one whose value changes emits valueChanged, which stores
    // that component. setColor then stores the whole colour.
    red->setValue(qRed(c));
    green->setValue(qGreen(c));
    blue->setValue(qBlue(c));
    alpha->setValue(qAlpha(c));
    paintColorSwatch(chosen);
    paintAlphaSwatch(qAlpha(c));
    Viewport->setColor(i, c);
    Viewport->update();
}

void MainForm::openTexture()
{
    QString fileName = askOpenFileName(tr("Image files (*.jpg *.png);;JPEG files (*.jpg);;PNG files (*.png)"));
    if (fileName.isEmpty())
        return;
    const QImage image = readImageFile(fileName);
    // An unreadable image leaves both the preview and the layer's texture unchanged.
    if (image.isNull())
        return;
    texturePixmap->setPixmap(QPixmap::fromImage(image));
    Viewport->loadTexture(layerList->currentRow(), image, fileName);
    Viewport->update();
}
