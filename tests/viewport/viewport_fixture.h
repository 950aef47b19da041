#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QMessageBox>
#include <QStringList>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/object3d.h"
#include "viewport/glmain.h"

// What the viewport tests share: a GLMain shown at 512 x 512 under the X
// server (./test starts one) with its GL context, fixture files in a
// temporary directory, the frame read back without drawing a new one, and a
// watcher that answers modal message boxes.

// GLMain with its protected state in reach and its paints counted.
class ViewportProbe : public GLMain {
public:
    using GLMain::backgroundColor;
    using GLMain::center;
    using GLMain::createTexture;
    using GLMain::cubeMapTexture;
    using GLMain::distance;
    using GLMain::displayOrigins;
    using GLMain::fov;
    using GLMain::layerCount;
    using GLMain::layerSerial;
    using GLMain::layers;
    using GLMain::leftButtonDown;
    using GLMain::luminanceTexture;
    using GLMain::object;
    using GLMain::objectFileName;
    using GLMain::releaseUnusedLayerTextures;
    using GLMain::rightButtonDown;
    using GLMain::rotateOverOrigin;
    using GLMain::rotation;
    using GLMain::saveTexture;
    using GLMain::scalingFactor;
    using GLMain::screenTexture;
    using GLMain::updatesEnabled;
    using GLMain::zoomStep;

    int paints = 0;

protected:
    void paintGL() override
    {
        paints++;
        GLMain::paintGL();
    }
};

// Answers every modal message box that opens while it lives: records what
// it shows and closes it with OK. The check given runs while each box is
// still open, inside the box's event loop.
class MessageBoxWatcher {
public:
    struct Box {
        QString caption;
        QString text;
        QMessageBox::Icon icon;
        QWidget* parent;
        QMessageBox::StandardButtons buttons;
    };

    explicit MessageBoxWatcher(std::function<void()> whileOpen = {});
    std::vector<Box> boxes;
    QStringList texts() const;

private:
    QTimer poll;
};

class ViewportTest : public ::testing::Test {
protected:
    // Shows the viewport and waits until it is exposed and has its context.
    void SetUp() override;

    // Writes the bytes as a file of the temporary directory; its full path.
    QString writeFile(const QString& name, const std::vector<uint8_t>& bytes);
    QString writeImage(const QString& name, const QImage& image);

    // Loads the file, answering message boxes; loadObject's result.
    int load(const QString& path);

    // The frame as last drawn, read from the widget's framebuffer without a
    // new paint; the top row first, as on the screen.
    QImage frame();

    // Where a point given relative to the camera's turning point lands in
    // frame() while the rotation is zero: the pixel column and row.
    QPointF project(const Vector3& offset);
    // Where a point of the loaded object lands (mirrored for LWO2, moved by
    // the centre translation), rotation zero, rotateOverOrigin off.
    QPointF projectObjectPoint(const Vector3& point);

    ViewportProbe view;
    QTemporaryDir files;
};

// An 8 x 8 image of one colour.
QImage solidImage(QRgb colour);

// Whether the name is a GL texture of the viewport's context.
bool isLiveTexture(GLMain& view, unsigned int name);

// Pixels of the image equal to the colour (alpha ignored).
int countPixels(const QImage& image, QRgb colour);

// Whether a pixel within `reach` pixels of the point has the colour, give or
// take a few steps per channel (lines and points land on either side of a
// pixel edge).
bool colourNear(const QImage& image, const QPointF& point, QRgb colour, int reach = 1);

// Colours within a few steps per channel, for rasteriser rounding.
::testing::AssertionResult closeColour(QRgb actual, QRgb expected, int tolerance = 3);
