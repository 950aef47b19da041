/*
 * Screen-wide filters: each draws a full-screen quad, plain or textured from a grab of the frame,
 * blended onto the frame with the state the caller set.
 */
#include "render/filters_simple.h"

#include "render/screen_pass.h"

void efxBlackWhite(GLuint luminanceTexture)
{
    useScreenTexture(luminanceTexture, GL_REPLACE);
    grabScreen();
    drawTexturedScreenQuad();
    glDisable(GL_TEXTURE_2D);
}

void efxInverse()
{
    glDisable(GL_TEXTURE_2D);
    glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ZERO);
    drawScreenQuad();
}

void efxColor()
{
    glDisable(GL_TEXTURE_2D);
    drawScreenQuad();
}

void efxAccumulate(GLuint texture, int count)
{
    useScreenTexture(texture, GL_MODULATE);
    grabScreen();
    glBegin(GL_QUADS);
    // The copies all come from one grab, and each blends over the copies drawn before it.
    for (int i = 0; i < count; i++)
        emitScreenSquare(0, 0);
    glEnd();
    glDisable(GL_TEXTURE_2D);
}
