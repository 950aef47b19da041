/*
 * Draws one layer into the current GL context. Both entry points first set the layer's blend
 * function and colour, then pick a routine by mode number. Each render mode turns on the state its
 * routine needs and turns it off again, back to what resetFrame sets. The filters run between
 * beginScreenPass and endScreenPass.
 */
#include "tests/gl/layer_pass.h"

#include "render/draw_bump.h"
#include "render/draw_geometry.h"
#include "render/draw_lit.h"
#include "render/draw_normals.h"
#include "render/draw_textured.h"
#include "render/filters_blur.h"
#include "render/filters_radial.h"
#include "render/filters_simple.h"
#include "render/filters_threshold.h"
#include "render/gl_extensions.h"
#include "render/screen_pass.h"

namespace {

// Only the blend function is set; whether blending is on stays with the caller. The colour, alpha
// included, is the current colour that unlit and modulated drawing uses.
void setLayerBlend(const LayerLook& look)
{
    glBlendFunc(look.srcBlend, look.dstBlend);
    glColor4f(look.red, look.green, look.blue, look.alpha);
}

// lineModeOn and lineModeOff are used in pairs around wire drawing; the off side restores fill
// mode and width 1.
void lineModeOn(float width)
{
    glLineWidth(width);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
}

void lineModeOff()
{
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glLineWidth(1);
}

void lightingOn(const LayerLook& look, GLenum shadeModel)
{
    // The ambient light is black, so shading comes only from GL_LIGHT0, whose diffuse and specular
    // take the layer's colour at full alpha.
    const GLfloat ambient[] = {0, 0, 0, 1};
    const GLfloat colour[] = {look.red, look.green, look.blue, 1};
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, colour);
    glLightfv(GL_LIGHT0, GL_SPECULAR, colour);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glShadeModel(shadeModel);
}

void lightingOff()
{
    glShadeModel(GL_FLAT);
    glDisable(GL_LIGHT0);
    glDisable(GL_LIGHTING);
}

}

void setViewerCamera(float distance)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45, 1, 0.1, 4000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0, 0, -distance);
}

void drawRenderLayer(Object3D* object, int renderMode, const LayerLook& look, const WorkTextures& textures,
                     float scalingFactor)
{
    setLayerBlend(look);
    // Texturing starts off; only modes 10 and 11 enable it, and both disable it again.
    glDisable(GL_TEXTURE_2D);
    switch (renderMode) {
    case 0:
        // Mode 0 draws the vertexes as points of the layer's width, through point polygon mode.
        glPointSize(look.width);
        glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
        drawVertexes(object);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glPointSize(1);
        break;
    case 1:
        lineModeOn(look.width);
        drawFaces(object);
        lineModeOff();
        break;
    case 2:
        lineModeOn(look.width);
        drawBox(object->bounds);
        // Boxes of meshes with no vertexes are skipped; the object's own box is always drawn.
        for (int m = 0; m < object->meshCount; m++)
            if (object->meshes[m].vertexCount > 0)
                drawBox(object->meshes[m].bounds);
        lineModeOff();
        break;
    case 3:
        lineModeOn(look.width);
        drawSphere(object->sphere);
        for (int m = 0; m < object->meshCount; m++)
            if (object->meshes[m].vertexCount > 0)
                drawSphere(object->meshes[m].sphere);
        lineModeOff();
        break;
    case 4:
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        drawFaces(object);
        break;
    case 5:
        lightingOn(look, GL_FLAT);
        drawFlat(object);
        lightingOff();
        break;
    case 6:
        lightingOn(look, GL_SMOOTH);
        drawShaded(object);
        lightingOff();
        break;
    case 7:
    case 8:
    case 9:
        // Modes 7 to 9 share the line width.
        glLineWidth(look.width);
        if (renderMode == 7)
            drawFaceNormals(object, scalingFactor);
        else if (renderMode == 8)
            drawVertexNormals(object, scalingFactor);
        else
            drawAllVertexNormals(object, scalingFactor);
        glLineWidth(1);
        break;
    case 10:
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        drawTextured(object);
        glDisable(GL_TEXTURE_2D);
        break;
    case 11:
        // Without a texture, the environment mode draws nothing.
        if (!look.texture)
            break;
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glBindTexture(GL_TEXTURE_2D, look.texture);
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
        // Sphere-map generation supplies the s and t coordinates from the normals, so the routine
        // needs none of its own.
        glTexGenf(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glTexGenf(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        drawEnvironment(object);
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        glDisable(GL_TEXTURE_2D);
        break;
    case 12:
        // Bump mapping needs both the layer's image and the extension paths; without either,
        // nothing is drawn.
        if (look.texture && extensionsAvailable)
            drawBump(object, look.texture, textures.cubeMap);
        break;
    // Unknown modes draw nothing, though the blend function and colour are already set.
    default:
        break;
    }
}

void drawFilterLayer(int filterMode, const LayerLook& look, const WorkTextures& textures)
{
    setLayerBlend(look);
    // Culling stays off afterwards; only the depth test is turned back on at the end.
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    beginScreenPass();
    // The default radius 8 gives 8 * 0.005 = 0.04.
    float scale = look.radius * 0.005f;
    switch (filterMode) {
    case 0:
        efxBlackWhite(textures.luminance);
        break;
    case 1:
        efxInverse();
        break;
    case 2:
        efxColor();
        break;
    case 3:
        efxAccumulate(textures.screen, look.accum);
        break;
    case 4:
        // The high-pass and glow filters take one minus the colour: the default 191 / 255 gives 64
        // / 255, about 0.25.
        efxHighPassFilter(textures.screen, 1 - look.red, 1 - look.green, 1 - look.blue, look.accum);
        break;
    case 5:
        efxBoxBlur(textures.screen, look.radius);
        break;
    case 6:
        efxGlow(textures.screen, textures.save, 1 - look.red, 1 - look.green, 1 - look.blue, look.accum,
                look.radius);
        break;
    case 7:
        efxRadialBlur(textures.screen, look.accum2, look.recursive, look.alpha, scale, 0.5f, 0.5f);
        break;
    case 8:
        efxRadialGlow(textures.screen, textures.save, 1 - look.red, 1 - look.green, 1 - look.blue, look.accum,
                      look.accum2, look.recursive, look.alpha, scale, 0.5f, 0.5f, look.srcBlend, look.dstBlend);
        break;
    default:
        break;
    }
    endScreenPass();
    glEnable(GL_DEPTH_TEST);
}
