/*
 * Carries out the menu commands. It asks for files or colours through Qt's own dialogs, shows
 * information boxes and runs the benchmark, handing each result to the viewport. Commands that
 * change what is drawn end with Viewport->update(). A cancelled dialog, which gives an empty name
 * or an invalid colour, returns at once with nothing changed.
 */
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QGroupBox>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

#include "app/benchmark_text.h"
#include "app/mainform.h"
#include "viewport/glmain.h"

// Qt's own dialogs on every desktop, so that every run behaves alike and a
// test can drive them as a person does.
QString MainForm::askOpenFileName(const QString& filter)
{
    return QFileDialog::getOpenFileName(this, QString(), QString(), filter, nullptr,
                                        QFileDialog::DontUseNativeDialog);
}

QString MainForm::askSaveFileName(const QString& filter)
{
    return QFileDialog::getSaveFileName(this, QString(), QString(), filter, nullptr,
                                        QFileDialog::DontUseNativeDialog);
}

void MainForm::openObject()
{
    QString fileName = askOpenFileName(tr("All files (*.3ds *.lwo);;3DStudio files (*.3ds);;LightWave files (*.lwo)"));
    // An empty name means the dialog was cancelled.
    if (fileName.isEmpty())
        return;
    // A failed load leaves every control as it was.
    if (!Viewport->loadObject(fileName))
        return;
    enableControls();
}

void MainForm::enableControls()
{
    for (QAction* action : actionsNeedingAnObject())
        action->setEnabled(true);
    layerFrame->setEnabled(true);
    // A row is selected only when none is current. If a row is already current, that layer stays
    // selected and shown.
    if (layerList->currentRow() < 0)
        selectRow(0);
    currentGroup->setEnabled(true);
    Viewport->update();
}

void MainForm::loadLayers()
{
    QString fileName = askOpenFileName(tr("Layers files (*.layer)"));
    if (fileName.isEmpty())
        return;
    Viewport->setUpdates(false);
    // The list is rebuilt from the viewport's own count and names after the load. Row i then names
    // layer i, whatever the file held.
    Viewport->loadLayers(fileName);
    layerList->clear();
    for (int i = 0; i < Viewport->getLayerCount(); i++)
        layerList->addItem(Viewport->getName(i));
    // selectRow fills the panel even when row 0 was already current.
    selectRow(0);
    setRemoveEnabledByCount();
    Viewport->setUpdates(true);
    Viewport->update();
}

void MainForm::saveLayers()
{
    QString fileName = askSaveFileName(tr("Layers files (*.layer)"));
    if (fileName.isEmpty())
        return;
    Viewport->saveLayers(fileName);
}

void MainForm::exportLayers()
{
    // The viewport names a file it could not write itself.
    if (Viewport->exportLayers())
        QMessageBox::information(this, tr("Zarnek"), tr("Export files have been generated"));
}

void MainForm::setBackgroundColor()
{
    QColor color = QColorDialog::getColor(Viewport->getBackgroundColor(), this, QString(),
                                          QColorDialog::DontUseNativeDialog);
    // getColor returns an invalid colour when the dialog is cancelled.
    if (!color.isValid())
        return;
    Viewport->setBackgroundColor(color);
    Viewport->update();
}

void MainForm::openglInfo()
{
    QMessageBox::information(this, tr("OpenGL Info"), Viewport->getExtensionsInfo());
}

void MainForm::objectInfo()
{
    bool warn = false;
    QString text = Viewport->getInfo(&warn);
    // The viewport's flag picks a warning box over an information box for the same text.
    if (warn)
        QMessageBox::warning(this, tr("Object Info"), text);
    else
        QMessageBox::information(this, tr("Object Info"), text);
}

void MainForm::viewInfo()
{
    QMessageBox::information(this, tr("View Info"), Viewport->getViewInfo());
}

void MainForm::toggleDisplayOrigins(bool value)
{
    Viewport->toggleDisplayOrigins(value);
    Viewport->update();
}

void MainForm::toggleRotateOrigin(bool value)
{
    Viewport->toggleRotateOrigin(value);
    Viewport->update();
}

void MainForm::benchmark()
{
    // The wait cursor covers only the blocking measurement. It is restored before the result box
    // opens.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    float framesPerSecond = Viewport->benchmark();
    QApplication::restoreOverrideCursor();
    QMessageBox::information(this, tr("Benchmark"), benchmarkText(framesPerSecond));
    Viewport->update();
}

void MainForm::aboutDialog()
{
    QMessageBox::information(this, tr("Zarnek"),
                             tr("Veltrane\n"
                                "Copyright (C) 2003-2025 the Veltrane authors\n"
                                "\n"
                                "Questions and reports: the Veltrane authors, through the project's issue tracker"));
}
