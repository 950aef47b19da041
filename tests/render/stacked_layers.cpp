/*
 * Supplies subjects, layer records and pixel counts for tests that draw several layers over one
 * object. Layers start from opaqueLayer and are changed by value through smoothed and inRed. The
 * fixture creates the subject's object in SetUp and destroys it in TearDown; each frame is reset
 * and framed before layers are drawn and read back.
 */
#include "tests/render/stacked_layers.h"

#include <array>

#include "examples/shapes.h"
#include "model/load_object.h"
#include "tests/render/viewport_framing.h"
#include "tests/support/object_builder.h"

namespace {

constexpr int blendZero = 0;
constexpr int blendOne = 1;

}

Object3D* makeEllipsoid()
{
    const TriangleMesh ball = sphere("Ellipsoid", 1, 64, 32);
    MeshSpec mesh;
    for (const Vector3& p : ball.positions)
        mesh.positions.push_back({100 * p.x, 70 * p.y, 45 * p.z});
    for (const std::array<int, 3>& t : ball.triangles)
        mesh.faces.push_back({{t[0], t[1], t[2]}});
    Object3D* object = buildObject({mesh});
    processAfterLoading(object);
    return object;
}

Object3D* loadSampleTorus()
{
    return loadObjectFile(VELTRANE_EXAMPLES "/torus.3ds");
}

Object3D* loadSampleVase()
{
    return loadObjectFile(VELTRANE_EXAMPLES "/vase.lwo");
}

void PrintTo(const Subject& subject, std::ostream* out)
{
    *out << subject.name;
}

Layer opaqueLayer(int renderMode, int grey, float width, int cull)
{
    Layer made;
    resetLayerRecord(made, "Layer");
    made.renderMode = renderMode;
    made.srcBlend = blendOne;
    made.dstBlend = blendZero;
    made.red = made.green = made.blue = grey;
    made.alpha = 255;
    made.width = width;
    made.cull = cull;
    return made;
}

Layer smoothed(Layer made, bool smooth)
{
    made.smooth = smooth;
    return made;
}

Layer inRed(Layer made)
{
    // Keeps only red: white becomes (255, 0, 0).
    made.green = made.blue = 0;
    return made;
}

Layer redLines(bool smooth)
{
    return inRed(smoothed(whiteLines(), smooth));
}

Layer blackFill()
{
    return opaqueLayer(RenderColor, 0, 1, CullNone);
}

Layer whiteLines()
{
    return opaqueLayer(RenderWireframe, 255, 1, CullNone);
}

Layer whitePoints()
{
    // Width 3 matches the default square that pointSquare expects around each vertex.
    return opaqueLayer(RenderVertexes, 255, 3, CullNone);
}

bool isWhite(const Frame& frame, int pixel)
{
    const uint8_t* p = &frame[size_t(pixel) * 3];
    // Only full 255 in all three channels counts, so dimmer smoothed edge pixels do not.
    return p[0] == 255 && p[1] == 255 && p[2] == 255;
}

int whitePixels(const Frame& frame)
{
    return pixelsWhere(frame, isWhite);
}

void StackedLayers::SetUp()
{
    object = GetParam().make();
    // A failed load stops the test here.
    ASSERT_NE(object, nullptr);
}

void StackedLayers::TearDown()
{
    destroyObject(object);
}

void StackedLayers::startFrame(float fraction)
{
    gl.resetFrame();
    frameLikeViewport(object, fraction);
}

Frame StackedLayers::drawStack(const std::vector<Layer>& layers)
{
    // No reset here, so successive drawStack calls draw over the same frame.
    drawLayers(object, layers.data(), int(layers.size()), textures, 1);
    return gl.readFrame();
}

Frame StackedLayers::drawFrame(float fraction, const std::vector<Layer>& layers)
{
    // Unlike drawStack, the frame is cleared and framed anew first.
    startFrame(fraction);
    return drawStack(layers);
}
