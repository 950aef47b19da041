#include "viewport/frame_loop.h"

#include "model/object3d.h"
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
#include "viewport/document/layer_values.h"

const GLenum blendFactorTable[blendFactorCount] = {
    GL_ZERO,         GL_ONE,
    GL_DST_COLOR,    GL_ONE_MINUS_DST_COLOR,
    GL_SRC_ALPHA,    GL_ONE_MINUS_SRC_ALPHA,
    GL_DST_ALPHA,    GL_ONE_MINUS_DST_ALPHA,
    GL_SRC_COLOR,    GL_ONE_MINUS_SRC_COLOR,
};

namespace {

// Where a fill, an edge and a point of the same faces meet, the fill lies
// deepest, the edge over it and the point over both. A line or point takes its
// depths from its own rasterisation, a face from its triangle's plane, so an
// edge strays from its faces' depths by about their slope across a pixel and a
// wide point, over its own faces, by up to its width times that slope (half its
// width in x and in y). Every filling layer pushes its faces back by (3, 3),
// the line modes push their polygons' edges back by half that and points keep
// their depths; layers of one kind still find each other's depths equal.
// Measured on the sample torus and vase and an ellipsoid, framed and closer:
// edges over fills lose under 0.1 % of their pixels; points of width 3 show on
// 98 % to 99 % of their squares over fills (most of the rest lie over faces
// that do not hold their vertex), and over edges on 86 % (smoothed edges, which
// are wider) to 97 % of what they show over fills; under 1 % of the edges and
// points behind the object show. Fills at (2, 2) with edges at (1, 1) leave a
// fifth of the points under smoothed edges; fills at (5, 5) let more than 1 %
// of the points behind the torus show. The other side of it: a fill or an edge
// layer drawn after the layers above it in this order no longer covers them, it
// lies just behind them.
constexpr GLfloat fillOffset = 3;
constexpr GLfloat edgeOffset = 1.5f;

void beginLines(float width)
{
    glLineWidth(width);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glPolygonOffset(edgeOffset, edgeOffset);
    glEnable(GL_POLYGON_OFFSET_LINE);
}

void endLines()
{
    glDisable(GL_POLYGON_OFFSET_LINE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glLineWidth(1);
}

// The GL's initial material: faces without a material before the first one
// that has one are lit by it, never by the last material an earlier layer or
// frame applied.
void applyInitialMaterial()
{
    const GLfloat ambient[] = {0.2f, 0.2f, 0.2f, 1};
    const GLfloat diffuse[] = {0.8f, 0.8f, 0.8f, 1};
    const GLfloat black[] = {0, 0, 0, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, black);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0);
}

// Light 0 in the layer's colour, at GL's initial position (along the
// viewer's z axis); the layer's alpha stays out of the light.
void beginLighting(const Layer& layer, GLenum shadeModel)
{
    const GLfloat ambient[] = {0, 0, 0, 1};
    const GLfloat colour[] = {layer.red * byteToUnit, layer.green * byteToUnit, layer.blue * byteToUnit, 1};
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, colour);
    glLightfv(GL_LIGHT0, GL_SPECULAR, colour);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glShadeModel(shadeModel);
    applyInitialMaterial();
}

void endLighting()
{
    glDisable(GL_LIGHT0);
    glDisable(GL_LIGHTING);
}

// The object's box or sphere, then each mesh's that has vertexes.
template <typename DrawBound>
void drawBounds(const Object3D* object, DrawBound drawBound)
{
    drawBound(*object);
    for (int m = 0; m < object->meshCount; m++)
        if (object->meshes[m].vertexCount > 0)
            drawBound(object->meshes[m]);
}

void drawNormalLines(void (*drawNormals)(const Object3D*, float), const Object3D* object, float width,
                     float length)
{
    glLineWidth(width);
    drawNormals(object, length);
    glLineWidth(1);
}

void drawEnvironmentLayer(Object3D* object, GLuint texture)
{
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glTexGenf(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGenf(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    drawEnvironment(object);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_2D);
}

void drawRenderMode(Object3D* object, const Layer& layer, const WorkTextures& textures, float scalingFactor)
{
    switch (layer.renderMode) {
    case RenderVertexes:
        glPointSize(layer.width);
        glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
        drawVertexes(object);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glPointSize(1);
        break;
    case RenderWireframe:
        beginLines(layer.width);
        drawFaces(object);
        endLines();
        break;
    case RenderBoundingBoxes:
        beginLines(layer.width);
        drawBounds(object, [](const auto& owner) { drawBox(owner.bounds); });
        endLines();
        break;
    case RenderBoundingSpheres:
        beginLines(layer.width);
        drawBounds(object, [](const auto& owner) { drawSphere(owner.sphere); });
        endLines();
        break;
    case RenderColor:
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        drawFaces(object);
        break;
    case RenderFlat:
        beginLighting(layer, GL_FLAT);
        drawFlat(object);
        endLighting();
        break;
    case RenderShaded:
        beginLighting(layer, GL_SMOOTH);
        drawShaded(object);
        glShadeModel(GL_FLAT);
        endLighting();
        break;
    case RenderFaceNormals:
        drawNormalLines(drawFaceNormals, object, layer.width, scalingFactor);
        break;
    case RenderVertexNormals:
        drawNormalLines(drawVertexNormals, object, layer.width, scalingFactor);
        break;
    case RenderAllVertexNormals:
        drawNormalLines(drawAllVertexNormals, object, layer.width, scalingFactor);
        break;
    case RenderTexture:
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        drawTextured(object);
        glDisable(GL_TEXTURE_2D);
        break;
    case RenderEnvironment:
        if (layer.textureId)
            drawEnvironmentLayer(object, layer.textureId);
        break;
    case RenderBump:
        if (layer.textureId && extensionsAvailable)
            drawBump(object, layer.textureId, textures.cubeMap);
        break;
    default:
        break;
    }
}

// Culling set here stays for the later layers of the frame until one sets it
// again; every frame starts with it off.
void setCulling(int cull)
{
    switch (cull) {
    case CullNone:
        glDisable(GL_CULL_FACE);
        break;
    case CullBack:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        break;
    case CullFront:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        break;
    default:
        break;
    }
}

bool fillsFaces(int renderMode)
{
    switch (renderMode) {
    case RenderColor:
    case RenderFlat:
    case RenderShaded:
    case RenderTexture:
    case RenderEnvironment:
    case RenderBump:
        return true;
    default:
        return false;
    }
}

// A layer smooths only what its mode draws. Point and line smoothing never
// touch a triangle on a conformant driver, but with either on, Mesa's
// llvmpipe (22.3) sends triangles down its anti-aliasing stages, which apply
// the polygon offset otherwise than its own set-up: a smoothed fill would no
// longer meet an unsmoothed one of the same faces.
GLenum smoothingOf(int renderMode)
{
    if (renderMode == RenderVertexes)
        return GL_POINT_SMOOTH;
    return fillsFaces(renderMode) ? GL_POLYGON_SMOOTH : GL_LINE_SMOOTH;
}

// Mesa's llvmpipe (22.3) carries the rasteriser state of smoothed points or
// lines into the next draw whose state differs, unless a draw came between:
// a filled layer after them, in that frame or the next, would lose its
// polygon offset or its smooth shading. One point drawn with every write
// masked, right after smoothing goes off, is that draw; it changes no pixel
// and no depth on any driver.
void settleSmoothing()
{
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    glBegin(GL_POINTS);
    glVertex3f(0, 0, 0);
    glEnd();
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void drawRenderLayer(Object3D* object, const Layer& layer, const WorkTextures& textures, float scalingFactor)
{
    const GLenum smoothing = smoothingOf(layer.renderMode);
    if (layer.smooth)
        glEnable(smoothing);
    setCulling(layer.cull);
    glDisable(GL_TEXTURE_2D);
    const bool fills = fillsFaces(layer.renderMode);
    if (fills) {
        glPolygonOffset(fillOffset, fillOffset);
        glEnable(GL_POLYGON_OFFSET_FILL);
    }
    drawRenderMode(object, layer, textures, scalingFactor);
    if (fills)
        glDisable(GL_POLYGON_OFFSET_FILL);
    if (layer.smooth) {
        glDisable(smoothing);
        if (smoothing != GL_POLYGON_SMOOTH)
            settleSmoothing();
    }
}

void runFilter(const Layer& layer, const WorkTextures& textures)
{
    const float r = layer.red * byteToUnit;
    const float g = layer.green * byteToUnit;
    const float b = layer.blue * byteToUnit;
    const float a = layer.alpha * byteToUnit;
    const float scale = layer.radius * 0.005f;
    const float centre = 0.5f;
    switch (layer.filterMode) {
    case FilterBlackAndWhite:
        efxBlackWhite(textures.luminance);
        break;
    case FilterInvert:
        efxInverse();
        break;
    case FilterColor:
        efxColor();
        break;
    case FilterAccumulate:
        efxAccumulate(textures.screen, layer.accum);
        break;
    case FilterHighPass:
        efxHighPassFilter(textures.screen, 1 - r, 1 - g, 1 - b, layer.accum);
        break;
    case FilterBoxBlur:
        efxBoxBlur(textures.screen, layer.radius);
        break;
    case FilterGlow:
        efxGlow(textures.screen, textures.save, 1 - r, 1 - g, 1 - b, layer.accum, layer.radius);
        break;
    case FilterRadialBlur:
        efxRadialBlur(textures.screen, layer.accum2, layer.recursive, a, scale, centre, centre);
        break;
    case FilterRadialGlow:
        efxRadialGlow(textures.screen, textures.save, 1 - r, 1 - g, 1 - b, layer.accum, layer.accum2,
                      layer.recursive, a, scale, centre, centre, blendFactorTable[layer.srcBlend],
                      blendFactorTable[layer.dstBlend]);
        break;
    default:
        break;
    }
}

void drawFilterLayer(const Layer& layer, const WorkTextures& textures)
{
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    beginScreenPass();
    runFilter(layer, textures);
    endScreenPass();
    glEnable(GL_DEPTH_TEST);
}

}

void setCamera(float fov, float aspect, float zNear, float zFar, float distance, const float rotation[3])
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(fov, aspect, zNear, zFar);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0, 0, distance);
    glRotatef(rotation[0], 1, 0, 0);
    glRotatef(rotation[1], 0, 1, 0);
    glRotatef(rotation[2], 0, 0, 1);
}

void mirrorObject(const Object3D* object)
{
    // The mirror turns every polygon's winding round: without the matching
    // front face, culling back faces would hide the side LightWave shows.
    const bool mirrored = object->format == ObjectFormatLwo2;
    if (mirrored)
        glScalef(-1, 1, 1);
    glFrontFace(mirrored ? GL_CW : GL_CCW);
}

void drawLayers(Object3D* object, const Layer* layers, int count, const WorkTextures& textures,
                float scalingFactor)
{
    // Culling stays from layer to layer within a frame, never from the last
    // frame: a layer with a cull mode outside 0..2 draws the same every time.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    for (int i = 0; i < count; i++)
        drawLayer(object, layers[i], textures, scalingFactor);
    glDisable(GL_BLEND);
}

void drawLayer(Object3D* object, const Layer& layer, const WorkTextures& textures, float scalingFactor)
{
    if (layer.disabled)
        return;
    glBlendFunc(blendFactorTable[layer.srcBlend], blendFactorTable[layer.dstBlend]);
    glColor4f(layer.red * byteToUnit, layer.green * byteToUnit, layer.blue * byteToUnit,
              layer.alpha * byteToUnit);
    if (layer.effectMode == EffectRender)
        drawRenderLayer(object, layer, textures, scalingFactor);
    else if (layer.effectMode == EffectFilter)
        drawFilterLayer(layer, textures);
}
