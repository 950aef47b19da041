#include "render/filters_radial.h"

#include "render/filters_threshold.h"
#include "render/screen_pass.h"

namespace {

// The texture coordinates span one unit, so the copy shows the whole frame
// magnified by 1 + 2 s.
void emitRadialCopy(int i, int count, float scale, float ox, float oy)
{
    float s = static_cast<float>(i) / count * i * scale;
    float tu = ox * s;
    float tv = oy * s;
    glTexCoord2f(tu, tv + 1);
    glVertex2f(-s, 1 + s);
    glTexCoord2f(tu, tv);
    glVertex2f(-s, -s);
    glTexCoord2f(tu + 1, tv);
    glVertex2f(1 + s, -s);
    glTexCoord2f(tu + 1, tv + 1);
    glVertex2f(1 + s, 1 + s);
}

}

void efxRadialBlur(GLuint texture, int count, int recursive, float alpha, float scale, float cx, float cy)
{
    // No environment of its own: unit 0 holds GL_REPLACE or GL_MODULATE, and
    // with a white colour both draw the texture with this alpha.
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glColor4f(1, 1, 1, alpha);
    float ox = cx - 0.5f;
    float oy = 0.5f - cy;
    if (recursive) {
        for (int i = 0; i < count; i++) {
            grabScreen();
            glBegin(GL_QUADS);
            emitRadialCopy(i, count, scale, ox, oy);
            glEnd();
        }
    } else {
        grabScreen();
        glBegin(GL_QUADS);
        for (int i = 0; i < count; i++)
            emitRadialCopy(i, count, scale, ox, oy);
        glEnd();
    }
    glDisable(GL_TEXTURE_2D);
}

void efxRadialGlow(GLuint texture, GLuint saveTexture, float r, float g, float b, int accum, int count,
                   int recursive, float alpha, float scale, float cx, float cy, GLenum srcFactor,
                   GLenum dstFactor)
{
    saveScreen(saveTexture);
    efxHighPassFilter(texture, r, g, b, accum);
    glBlendFunc(srcFactor, dstFactor);
    efxRadialBlur(texture, count, recursive, alpha, scale, cx, cy);
    addSavedScreen(saveTexture);
}
