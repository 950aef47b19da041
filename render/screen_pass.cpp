/*
 * Provides helpers for full-screen passes. Between beginScreenPass and endScreenPass, the unit
 * square covers the viewport. Quads drawn over it can sample a copy of the frame that grabScreen
 * took into the bound work texture.
 */
#include "render/screen_pass.h"

namespace {

// Reaches past the unit square so rounding never leaves an edge row uncovered.
const GLfloat overshoot = 0.005f;

}

const GLfloat screenSquareCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

void beginScreenPass()
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // This maps x and y from 0..1 onto the whole viewport, so with screenSize 512 a coordinate
    // step of 1/512 moves one pixel.
    glOrtho(0, 1, 0, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void endScreenPass()
{
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

void drawScreenQuad()
{
    glBegin(GL_QUADS);
    glVertex2f(-overshoot, -overshoot);
    glVertex2f(1 + overshoot, -overshoot);
    glVertex2f(1 + overshoot, 1 + overshoot);
    glVertex2f(-overshoot, 1 + overshoot);
    glEnd();
}

void drawTexturedScreenQuad()
{
    glBegin(GL_QUADS);
    emitScreenSquare(0, 0);
    glEnd();
}

void emitScreenSquare(float du, float dv)
{
    for (const GLfloat* corner : screenSquareCorners) {
        // A shift of 1.0f / screenSize in du samples the texel one pixel to the right of the one
        // under each corner. Drawing the same square with several shifts offsets the copies
        // against each other.
        glTexCoord2f(corner[0] + du, corner[1] + dv);
        glVertex2f(corner[0], corner[1]);
    }
}

void grabScreen()
{
    // This copies the screenSize-square region at the lower-left corner of the frame into level 0
    // at offset (0, 0). The bound texture must already have storage at least that large.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, screenSize, screenSize);
}

void useScreenTexture(GLuint texture, GLint envMode)
{
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, envMode);
}
