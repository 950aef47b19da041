/*
 * Draws the viewport with OpenGL and decides when a frame is drawn. initializeGL makes the work
 * textures, turns on depth testing, applies the clear colour and uploads any textures that were
 * queued while there was no context. paintGL clears the frame, places the camera, optionally draws
 * the axes and hands the object and the layer stack to drawLayers. update() draws only while
 * updates are enabled, and repaintNow draws at once. The immediateFrameToShow flag, shared by
 * repaintNow, paintEvent and resizeGL, makes Qt's own paint event skip a frame that repaintNow has
 * already drawn.
 */
#include "viewport/glmain.h"

#include <vector>

#include "model/object3d.h"
#include "render/gl_extensions.h"
#include "render/normalization_cube_map.h"
#include "render/screen_pass.h"
#include "viewport/frame_loop.h"

// GL set-up, the frame and the repaint switch.

void GLMain::initializeGL()
{
    extensionsAvailable = initExtensions();
    // Without the extensions, cubeMapTexture is not set here.
    if (extensionsAvailable)
        cubeMapTexture = createNormalizationCubeMap();
    screenTexture = createWorkTexture(3, GL_RGB);
    saveTexture = createWorkTexture(3, GL_RGB);
    luminanceTexture = createWorkTexture(1, GL_LUMINANCE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    applyClearColor();
    // The context is current inside initializeGL, so layer and material images that were queued
    // without a context get their GL names now.
    uploadDeferredTextures();
}

unsigned int GLMain::createWorkTexture(int components, unsigned int format)
{
    GLuint name;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    setTextureParameters(GL_LINEAR);
    // The texture starts out black. For a side of 512 with 3 components, this is 786432 zero
    // bytes.
    std::vector<GLubyte> zeros(static_cast<size_t>(screenSize) * screenSize * components, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, components, screenSize, screenSize, 0, format, GL_UNSIGNED_BYTE, zeros.data());
    return name;
}

void GLMain::applyClearColor()
{
    // backgroundColor holds 0–255 channels set by setBackgroundColor; byteToUnit scales them for
    // glClearColor.
    glClearColor(backgroundColor[0] * byteToUnit, backgroundColor[1] * byteToUnit, backgroundColor[2] * byteToUnit,
                 0);
}

void GLMain::resizeGL(int w, int h)
{
    // Qt repaints after a resize, so the flag is cleared to make that paint event draw instead of
    // being skipped.
    immediateFrameToShow = false;
    glViewport(0, 0, w, h);
    viewportHeight = h;
    viewportWidth = w;
}

void GLMain::paintGL()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_TEXTURE_2D);
    if (!object)
        return;
    setCamera(fov, static_cast<float>(viewportWidth) / viewportHeight, zNear, zFar, distance, rotation);
    if (displayOrigins)
        drawOrigins();
    // Without rotation over the origin, the model is moved by center so that it turns about its
    // own centre, and the axes are drawn at both the pivot and the moved origin. Otherwise the
    // model stays put, and the axes are drawn at -center between push and pop so the layer drawing
    // keeps its matrix.
    if (!rotateOverOrigin) {
        glTranslatef(center[0], center[1], center[2]);
        if (displayOrigins)
            drawOrigins();
    } else if (displayOrigins) {
        glPushMatrix();
        glTranslatef(-center[0], -center[1], -center[2]);
        drawOrigins();
        glPopMatrix();
    }
    mirrorObject(object);
    const WorkTextures textures{screenTexture, saveTexture, luminanceTexture, cubeMapTexture};
    drawLayers(object, layers, layerCount, textures, scalingFactor);
}

void GLMain::drawOrigins()
{
    const float length = 3 * scalingFactor;
    glBegin(GL_LINES);
    glColor4f(1, 0, 0, 1);
    glVertex3f(0, 0, 0);
    glVertex3f(length, 0, 0);
    glColor4f(0, 1, 0, 1);
    glVertex3f(0, 0, 0);
    glVertex3f(0, length, 0);
    glColor4f(0, 0, 1, 1);
    glVertex3f(0, 0, 0);
    glVertex3f(0, 0, length);
    glEnd();
}

void GLMain::setUpdates(bool update)
{
    updatesEnabled = update;
}

void GLMain::update()
{
    // While updates are off, nothing is drawn, and turning them back on does not draw by itself.
    if (updatesEnabled)
        repaintNow();
}

void GLMain::repaintNow()
{
    // Before initializeGL there is no context, so there is nothing to draw into.
    if (!context())
        return;
    makeCurrent();
    paintGL();
    glFlush();
    // Qt shows the framebuffer by a paint event of its own: that one must
    // not draw the frame again. A hidden widget gets no paint event.
    if (isVisible()) {
        immediateFrameToShow = true;
        QOpenGLWidget::update();
    }
}

// Resizes and exposures that Qt schedules itself draw as usual.
void GLMain::paintEvent(QPaintEvent* e)
{
    if (immediateFrameToShow) {
        immediateFrameToShow = false;
        return;
    }
    QOpenGLWidget::paintEvent(e);
}
