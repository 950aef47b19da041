/*
 * Builds the glow filter. A high pass subtracts a threshold colour from the frame and amplifies
 * what remains by drawing it back repeatedly. A blur then spreads it, and the frame saved before
 * any of this is added back. saveScreen must run before the high pass, which overwrites the frame.
 */
#include "render/filters_threshold.h"

#include "render/filters_blur.h"
#include "render/filters_simple.h"
#include "render/gl_extensions.h"
#include "render/screen_pass.h"

namespace {

void invertScreen()
{
    // A source factor of 1 - dst with white and zero destination gives 1 - old in every channel.
    glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ZERO);
    glColor4f(1, 1, 1, 1);
    drawScreenQuad();
}

}

void subtractColorByInversion(float r, float g, float b)
{
    // 1 - (min(1, (1 - old) + c)) is max(0, old - c).
    invertScreen();
    // Example: old 0.8, c 0.3: invert 0.2, add 0.5, invert 0.5. Old 0.2: invert 0.8, add 1.1
    // clamps to 1, invert 0.
    glBlendFunc(GL_ONE, GL_ONE);
    glColor4f(r, g, b, 1);
    drawScreenQuad();
    invertScreen();
}

void subtractColorByBlending(float r, float g, float b)
{
    glBlendFunc(GL_ONE, GL_ONE);
    glext::glBlendEquationEXT(GL_FUNC_REVERSE_SUBTRACT_EXT);
    // Reverse subtract gives dst - src; with source alpha 0 the destination alpha stays as it was.
    glColor4f(r, g, b, 0);
    drawScreenQuad();
    glext::glBlendEquationEXT(GL_FUNC_ADD_EXT);
}

void efxHighPassFilter(GLuint texture, float r, float g, float b, int accum)
{
    // The subtraction quads are untextured; efxAccumulate turns texturing on again.
    glDisable(GL_TEXTURE_2D);
    if (extensionsAvailable)
        subtractColorByBlending(r, g, b);
    else
        subtractColorByInversion(r, g, b);
    // Example: accum 2 adds two copies of a remaining x onto the frame's x, giving 3x, clamped at
    // 1.
    glBlendFunc(GL_ONE, GL_ONE);
    glColor4f(1, 1, 1, 1);
    efxAccumulate(texture, accum);
}

void efxGlow(GLuint texture, GLuint saveTexture, float r, float g, float b, int accum, float radius)
{
    saveScreen(saveTexture);
    efxHighPassFilter(texture, r, g, b, accum);
    efxBoxBlur(texture, radius);
    addSavedScreen(saveTexture);
}

void saveScreen(GLuint saveTexture)
{
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, saveTexture);
    grabScreen();
}

void addSavedScreen(GLuint saveTexture)
{
    // Draws with the environment that unit 0 already holds: GL_REPLACE or
    // GL_MODULATE, which under a white colour both give the texture.
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, saveTexture);
    glBlendFunc(GL_ONE, GL_ONE);
    glColor4f(1, 1, 1, 1);
    drawTexturedScreenQuad();
    glDisable(GL_TEXTURE_2D);
}
