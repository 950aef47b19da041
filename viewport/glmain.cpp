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
    // The context goes with the widget; the textures go first, while it can
    // still be made current.
    if (context()) {
        makeCurrent();
        deleteMaterialTextures(object);
        layerCount = 0;
        for (const Layer& layer : layers)
            releaseLayerTexture(layer.textureId);
        const GLuint work[] = {screenTexture, saveTexture, luminanceTexture, cubeMapTexture};
        glDeleteTextures(4, work);
        doneCurrent();
    }
    freeObject(object);
}
