#include "viewport/glmain.h"

#include <QSurfaceFormat>

#include "model/object3d.h"
#include "render/gl_headers.h"

GLMain::GLMain(QWidget* parent, const char* name)
    : QOpenGLWidget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    // Fixed-function GL 2.1 drawing into a frame without alpha, whose
    // colour copies must match the screen exactly: no multisampling.
    QSurfaceFormat surface;
    surface.setRenderableType(QSurfaceFormat::OpenGL);
    surface.setVersion(2, 1);
    surface.setProfile(QSurfaceFormat::CompatibilityProfile);
    surface.setDepthBufferSize(24);
    surface.setAlphaBufferSize(0);
    surface.setSamples(0);
    setFormat(surface);
    setTextureFormat(GL_RGB8);
    resetLayerRecord(layers[0], QStringLiteral("Layer 1"));
    setAcceptDrops(true);
}

GLMain::~GLMain()
{
    freeObject(object);
}

// Placeholders until the viewport's frame, loading and navigation land.
int GLMain::loadObject(QString) { return 0; }
QString GLMain::getInfo(bool* warn) { *warn = true; return QStringLiteral("No object loaded"); }
bool GLMain::getExtensions() { return false; }
QString GLMain::getExtensionsInfo() { return QString(); }
QString GLMain::getViewInfo() { return QString(); }
void GLMain::setBackgroundColor(QColor color)
{
    backgroundColor[0] = color.red();
    backgroundColor[1] = color.green();
    backgroundColor[2] = color.blue();
}
QColor GLMain::getBackgroundColor() { return QColor(backgroundColor[0], backgroundColor[1], backgroundColor[2]); }
void GLMain::toggleDisplayOrigins(bool value) { displayOrigins = value; }
void GLMain::toggleRotateOrigin(bool value) { rotateOverOrigin = value; }
float GLMain::benchmark() { return 0; }
void GLMain::mousePressEvent(QMouseEvent*) {}
void GLMain::mouseReleaseEvent(QMouseEvent*) {}
void GLMain::mouseMoveEvent(QMouseEvent*) {}
void GLMain::setUpdates(bool update) { updatesEnabled = update; }
void GLMain::update()
{
    if (updatesEnabled)
        QOpenGLWidget::update();
}
void GLMain::loadTexture(int layer, QImage tex, const QString& file)
{
    layers[layer].textureImage = tex;
    layers[layer].textureFile = file.section(QLatin1Char('/'), -1);
}
void GLMain::dragEnterEvent(QDragEnterEvent*) {}
void GLMain::dropEvent(QDropEvent*) {}
void GLMain::initializeGL() {}
void GLMain::resizeGL(int w, int h)
{
    viewportWidth = w;
    viewportHeight = h;
}
void GLMain::paintGL() {}
unsigned int GLMain::createTexture(QImage) { return 0; }
void GLMain::setTextureParameters(int) {}
void GLMain::drawOrigins() {}
