#include "viewport/glmain.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "model/load_object.h"
#include "model/object3d.h"
#include "viewport/image/image_file.h"
#include "viewport/texture_lookup.h"

// Loading an object with its material textures, framing the camera on it,
// drag and drop, and the mouse navigation.

namespace {

const float degreesToRadians = 0.017453292f;

// Why a read shows nothing, for the error box; empty when the object is shown.
QString refusalText(const Object3D* loaded, bool stoppedEarly, bool outOfMemory, const QString& fileName)
{
    // Part of an object that did not fit is not shown as if it were whole.
    if (outOfMemory)
        return QStringLiteral("Not enough memory to load '%1'").arg(fileName);
    if (!loaded)
        return QStringLiteral("Unable to load file\nOnly 3DS and LWO2 are supported");
    if (loaded->vertexCount == 0)
        return (stoppedEarly ? QStringLiteral("File '%1' is damaged or cut short: nothing could be read")
                             : QStringLiteral("File '%1' holds no vertex: there is nothing to show"))
            .arg(fileName);
    return {};
}

}

int GLMain::loadObject(QString s)
{
    const int slash = s.lastIndexOf(QLatin1Char('/'));
    const QString directory = s.left(slash + 1);
    const QString fileName = s.mid(slash + 1);

    // The file system's encoding, so that any path the dialog or a drop gives opens.
    bool stoppedEarly = false;
    bool outOfMemory = false;
    Object3D* loaded = loadObjectFile(QFile::encodeName(s).constData(), &stoppedEarly, &outOfMemory);
    const QString refusal = refusalText(loaded, stoppedEarly, outOfMemory, fileName);
    if (!refusal.isEmpty()) {
        freeObject(loaded);
        QMessageBox::critical(this, QStringLiteral("Error"), refusal);
        return 0;
    }
    loadMaterialTextures(loaded, directory);
    frameCamera(loaded);

    deleteMaterialTextures(object);
    freeObject(object);
    object = loaded;
    objectFileName = fileName;
    // Part of a damaged file is shown, so the user must not take it for the
    // whole; the warning waits until the caller has shown the new object.
    damagedFileWarning.clear();
    if (stoppedEarly) {
        damagedFileWarning =
            QStringLiteral("File '%1' is damaged or cut short: what is shown is what could be read").arg(fileName);
        QTimer::singleShot(0, this, &GLMain::showDamagedFileWarning);
    }
    return 1;
}

void GLMain::showDamagedFileWarning()
{
    if (damagedFileWarning.isEmpty())
        return;
    const QString text = damagedFileWarning;
    damagedFileWarning.clear();
    // The object the warning speaks of is drawn behind it, whoever called the load.
    repaintNow();
    QMessageBox::warning(this, QStringLiteral("Warning"), text);
}

void GLMain::loadMaterialTextures(Object3D* loaded, const QString& directory)
{
    deferredMaterialTextures.clear();
    for (Material* material = loaded->materials; material; material = material->next) {
        if (!material->texture)
            continue;
        const QString name = QFile::decodeName(material->textureFile);
        const QImage image = readImageFile(findFileIgnoringCase(directory + name));
        material->texture = 0;
        if (image.isNull()) {
            QMessageBox::warning(this, QStringLiteral("Warning"), QStringLiteral("Texture '%1' not found").arg(name));
            continue;
        }
        // A message box's event loop may have left another context current.
        if (context()) {
            makeCurrent();
            material->texture = createTexture(image);
        } else {
            deferredMaterialTextures.push_back({material, image});
        }
    }
}

void GLMain::frameCamera(const Object3D* loaded)
{
    const BoundingSphere& sphere = loaded->sphere;
    // The frame mirrors an LWO2 object in x, so its centre is not negated in x.
    center[0] = loaded->format == ObjectFormatLwo2 ? sphere.center.x : -sphere.center.x;
    center[1] = -sphere.center.y;
    center[2] = -sphere.center.z;
    rotation[0] = rotation[1] = rotation[2] = 0;
    distance = static_cast<float>(-static_cast<double>(sphere.radius) /
                                  std::tan(static_cast<double>(fov) * 0.5 * static_cast<double>(degreesToRadians)));
    scalingFactor = sphere.radius * scalingFactorPerRadius;
    // The pace of the z extent, but never under a tenth of the largest
    // extent's: an object flat in z would otherwise not zoom at all.
    const Vector3& low = loaded->bounds.min;
    const Vector3& high = loaded->bounds.max;
    const float depth = high.z - low.z;
    const float largest = std::max({high.x - low.x, high.y - low.y, depth});
    zoomStep = std::max(depth, largest / 10) * 0.005f;
}

void GLMain::dragEnterEvent(QDragEnterEvent* e)
{
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void GLMain::dropEvent(QDropEvent* e)
{
    for (const QUrl& url : e->mimeData()->urls()) {
        if (!url.isLocalFile())
            continue;
        e->acceptProposedAction();
        if (loadObject(url.toLocalFile()))
            emit newDraggedFile();
        return;
    }
}

void GLMain::mousePressEvent(QMouseEvent* e)
{
    const QPoint position = e->position().toPoint();
    lastMousePos[0] = position.x();
    lastMousePos[1] = position.y();
    if (e->button() == Qt::LeftButton)
        leftButtonDown = true;
    else if (e->button() == Qt::RightButton)
        rightButtonDown = true;
}

void GLMain::mouseReleaseEvent(QMouseEvent*)
{
    leftButtonDown = false;
    rightButtonDown = false;
}

void GLMain::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint position = e->position().toPoint();
    const int dx = position.x() - lastMousePos[0];
    const int dy = position.y() - lastMousePos[1];
    if (leftButtonDown) {
        rotation[1] += dx * 0.5f;
        rotation[0] += dy * 0.5f;
    }
    if (rightButtonDown) {
        distance += dy * zoomStep;
        if (distance > 0)
            distance = 0;
    }
    lastMousePos[0] = position.x();
    lastMousePos[1] = position.y();
    repaintNow();
}
