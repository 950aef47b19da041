/*
 * Builds the texts for the information panels from the loaded object's counters, the driver
 * strings and the camera state. It also stores the background colour as bytes and applies it right
 * away when a context exists. It keeps the two view flags that paintGL reads, and it times a full
 * turn of the object for the benchmark.
 */
#include "viewport/glmain.h"

#include <QElapsedTimer>
#include <limits>

#include "model/object3d.h"
#include "render/gl_extensions.h"
#include "viewport/number_text.h"

// The information texts, the clear colour, the view toggles and the benchmark.

namespace {

QString driverString(GLenum name)
{
    // glGetString answers only with a current context, which getExtensionsInfo makes current
    // first.
    return QString::fromLatin1(reinterpret_cast<const char*>(glGetString(name)));
}

}

QString GLMain::getInfo(bool* warn)
{
    // warn must point somewhere; every path writes it.
    if (!object) {
        *warn = true;
        return QStringLiteral("No object loaded");
    }
    QString text = objectFileName + QStringLiteral("\nMeshes: %1\nFaces: %2\nVertexes: %3")
                                        .arg(QString::number(object->meshCount), QString::number(object->faceCount),
                                             QString::number(object->vertexCount));
    QString warnings;
    // Each flag adds one line. The extra "\n" below puts an empty line between the counts and the
    // warnings, for example "...Vertexes: 8\n\nUnknown polygons\nNot only triangles".
    if (object->unknownPolygons)
        warnings += QStringLiteral("\nUnknown polygons");
    if (object->notOnlyTriangles)
        warnings += QStringLiteral("\nNot only triangles");
    if (object->unknownTextureMaps)
        warnings += QStringLiteral("\nUnknown texture maps");
    *warn = !warnings.isEmpty();
    if (*warn)
        text += QStringLiteral("\n") + warnings;
    return text;
}

bool GLMain::getExtensions()
{
    // extensionsAvailable is set by initializeGL.
    return extensionsAvailable != 0;
}

QString GLMain::getExtensionsInfo()
{
    // Before the widget has its context there is no driver to ask.
    QString vendor, renderer, version;
    if (context()) {
        makeCurrent();
        vendor = driverString(GL_VENDOR);
        renderer = driverString(GL_RENDERER);
        version = driverString(GL_VERSION);
    }
    return QStringLiteral("Vendor: %1\nRenderer: %2\nVersion: %3").arg(vendor, renderer, version) +
           (extensionsAvailable ? QStringLiteral("\n\nAll needed extensions are available")
                                : QStringLiteral("\n\nNOT using extensions"));
}

QString GLMain::getViewInfo()
{
    // distance is kept at zero or below, so it is negated to show as a positive number.
    return QStringLiteral("Distance: %1\n").arg(numberText(-distance)) +
           QStringLiteral("Scaling Factor: %1\n\n").arg(numberText(scalingFactor)) +
           QStringLiteral("Center X: %1\nCenter Y: %2\nCenter Z: %3\n\n")
               .arg(numberText(center[0]), numberText(center[1]), numberText(center[2])) +
           QStringLiteral("Rotation X: %1\nRotation Y: %2\nRotation Z: %3")
               .arg(numberText(rotation[0]), numberText(rotation[1]), numberText(rotation[2]));
}

void GLMain::setBackgroundColor(QColor color)
{
    backgroundColor[0] = color.red();
    backgroundColor[1] = color.green();
    backgroundColor[2] = color.blue();
    // Without a context yet, initializeGL applies the colour.
    if (context()) {
        makeCurrent();
        applyClearColor();
    }
}

QColor GLMain::getBackgroundColor()
{
    return QColor(backgroundColor[0], backgroundColor[1], backgroundColor[2]);
}

void GLMain::toggleDisplayOrigins(bool value)
{
    displayOrigins = value;
}

void GLMain::toggleRotateOrigin(bool value)
{
    rotateOverOrigin = value;
}

float GLMain::benchmark()
{
    // The Y rotation is saved so the view looks the same after the run.
    const float keptAngle = rotation[1];
    QElapsedTimer clock;
    clock.start();
    // The angles are 0, 2, …, 360, which makes 181 frames. 181000 / ms is therefore frames per
    // second: 181 frames in 905 ms gives 200.
    for (float angle = 0; angle <= 360.0f; angle += 2.0f) {
        rotation[1] = keptAngle + angle;
        // repaintNow draws even while updates are off.
        repaintNow();
    }
    // The frames are queued in the driver: the last must be done before the clock stops.
    if (context())
        glFinish();
    const qint64 milliseconds = clock.elapsed();
    rotation[1] = keptAngle;
    // A run shorter than the clock's resolution: the limit of the quotient.
    if (milliseconds <= 0)
        return std::numeric_limits<float>::infinity();
    return 181000.0f / milliseconds;
}
