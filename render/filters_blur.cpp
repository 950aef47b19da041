#include "render/filters_blur.h"

#include "render/gl_extensions.h"
#include "render/screen_pass.h"

namespace {

// Each sub-pass copies the frame first, so it blurs what the one before left.
using BlurSubPass = void (*)(float du, float dv);

// Doubling the step from 1 up to the radius spreads a pixel over the whole
// radius in about log2(radius) steps instead of one per texel.
void runBlurSteps(float radius, BlurSubPass subPass)
{
    float step = 1;
    for (;;) {
        float offset = step / screenSize;
        subPass(offset, 0);
        subPass(0, offset);
        if (!(step < radius))
            break;
        step = 2 * step > radius ? radius : 2 * step;
    }
}

// Half of one neighbour over the pixel, then a third of the other neighbour
// over that.
void singleUnitSubPass(float du, float dv)
{
    grabScreen();
    glBegin(GL_QUADS);
    drawShiftedQuad(-du, -dv, 0.5f);
    drawShiftedQuad(du, dv, 0.33f);
    glEnd();
}

void twoUnitSubPass(float du, float dv)
{
    grabScreen();
    glBegin(GL_QUADS);
    drawShiftedQuadPair(du, dv);
    glEnd();
}

}

void drawShiftedQuad(float du, float dv, float alpha)
{
    glColor4f(0, 0, 0, alpha);
    emitScreenSquare(du, dv);
}

void drawShiftedQuadPair(float du, float dv)
{
    for (const GLfloat* corner : screenSquareCorners) {
        glext::glMultiTexCoord2fARB(GL_TEXTURE0_ARB, corner[0] + du, corner[1] + dv);
        glext::glMultiTexCoord2fARB(GL_TEXTURE1_ARB, corner[0] - du, corner[1] - dv);
        glVertex2f(corner[0], corner[1]);
    }
}

void boxBlurSingle(GLuint texture, float radius)
{
    useScreenTexture(texture, GL_REPLACE);
    runBlurSteps(radius, singleUnitSubPass);
    glDisable(GL_TEXTURE_2D);
}

void boxBlurMulti(GLuint texture, float radius)
{
    enableTextureUnit(GL_TEXTURE0_ARB);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);

    // Unit 1 averages unit 0's sample with its own: the constant's alpha 0.5
    // weights the interpolation and becomes the fragment's alpha.
    enableTextureUnit(GL_TEXTURE1_ARB);
    glBindTexture(GL_TEXTURE_2D, texture);
    const GLfloat half[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, half);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB_ARB, GL_PREVIOUS_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA_ARB, GL_CONSTANT_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB_ARB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_RGB_ARB, GL_CONSTANT_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, GL_INTERPOLATE_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_ARB, GL_REPLACE);

    runBlurSteps(radius, twoUnitSubPass);

    disableTextureUnit(GL_TEXTURE1_ARB);
    disableTextureUnit(GL_TEXTURE0_ARB);
}

void efxBoxBlur(GLuint texture, float radius)
{
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (extensionsAvailable)
        boxBlurMulti(texture, radius);
    else
        boxBlurSingle(texture, radius);
}
