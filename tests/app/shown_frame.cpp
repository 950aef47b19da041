/*
 * Provides test helpers that compare what the viewport shows. shownFrame reads the viewport's own
 * framebuffer as it stands. differingPixels counts the pixels whose colours differ, ignoring
 * alpha.
 */
#include "tests/app/shown_frame.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include "viewport/glmain.h"

QImage shownFrame(GLMain* viewport)
{
    viewport->makeCurrent();
    QImage frame(viewport->size(), QImage::Format_RGBA8888);
    QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
    gl->glBindFramebuffer(GL_FRAMEBUFFER, viewport->defaultFramebufferObject());
    // GL returns rows from the bottom up; mirrored() flips them so that row 0 is the top, as
    // QImage expects.
    gl->glReadPixels(0, 0, frame.width(), frame.height(), GL_RGBA, GL_UNSIGNED_BYTE, frame.bits());
    viewport->doneCurrent();
    return frame.mirrored();
}

int differingPixels(const QImage& a, const QImage& b)
{
    // Frames of different sizes count as differing in every pixel of the first frame.
    if (a.size() != b.size())
        return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); y++)
        for (int x = 0; x < a.width(); x++)
            count += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF);
    return count;
}
