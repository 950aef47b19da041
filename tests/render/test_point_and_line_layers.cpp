#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "model/bounds.h"
#include "tests/gl/headless_gl.h"
#include "tests/render/frame_compare.h"
#include "tests/render/object_view.h"
#include "tests/render/stacked_layers.h"
#include "tests/render/viewport_framing.h"
#include "viewport/camera_defaults.h"
#include "viewport/document/layer_values.h"
#include "viewport/frame_loop.h"

// A layer that draws points or lines shows its width, its smoothing and, for
// the normal lines, the length the viewport gives them: each layer alone
// through the frame loop, white on black, on the sample torus framed as the
// viewport frames it.

namespace {

enum BlendFactor { SrcAlpha = 4, OneMinusSrcAlpha = 5 };

// How smoothing shows in the frame. Only what Mesa's llvmpipe shows is
// tested: it draws smoothed points as discs without partly covered pixels,
// and its polygon smoothing changes no pixel, so the filling modes are not
// here. All vertex normals draws in colours of its own with alpha 0, which a
// pixel's coverage cannot change: its smoothed lines show only as wider ones.
enum class Shows { PartlyCovered, Discs, WiderLines };

struct PointOrLineMode {
    const char* name;
    int renderMode;
    Shows smoothing;
};

// Beside each, the pixels it lights unsmoothed at width 1 and at width 3 on
// the torus, at the viewport's scaling factor, as measured: the wider lights
// from 1.7 times as many (Wireframe, whose edges crowd each other) to 8 times
// (Vertexes).
const PointOrLineMode pointAndLineModes[] = {
    {"Vertexes", RenderVertexes, Shows::Discs},                          // 1,615 and 12,841
    {"Wireframe", RenderWireframe, Shows::PartlyCovered},                // 33,411 and 58,171
    {"BoundingBoxes", RenderBoundingBoxes, Shows::PartlyCovered},        // 3,880 and 11,510
    {"BoundingSpheres", RenderBoundingSpheres, Shows::PartlyCovered},    // 41,014 and 98,906
    {"FaceNormals", RenderFaceNormals, Shows::PartlyCovered},            // 12,982 and 30,147
    {"VertexNormals", RenderVertexNormals, Shows::PartlyCovered},        // 7,360 and 18,858
    {"AllVertexNormals", RenderAllVertexNormals, Shows::WiderLines},     // 17,253 and 37,260
};

const int normalLineModes[] = {RenderFaceNormals, RenderVertexNormals, RenderAllVertexNormals};

using ObjectPtr = std::unique_ptr<Object3D, void (*)(Object3D*)>;

// The sample torus scaled about the origin, its bounds with it.
ObjectPtr sampleTorus(float scale)
{
    ObjectPtr object(loadSampleTorus(), destroyObject);
    if (!object)
        return object;
    for (int m = 0; m < object->meshCount; m++)
        for (int v = 0; v < object->meshes[m].vertexCount; v++) {
            Vector3& position = object->meshes[m].vertexes[v].position;
            position = {scale * position.x, scale * position.y, scale * position.z};
        }
    computeBoundingBoxes(object.get());
    computeBoundingSpheres(object.get());
    return object;
}

// What the viewport passes to the frame loop for the object.
float viewportScalingFactor(const Object3D* object)
{
    return object->sphere.radius * scalingFactorPerRadius;
}

Layer whiteLayer(int renderMode, float width)
{
    return opaqueLayer(renderMode, 255, width, CullNone);
}

// White at width 3; coverage shows through the source alpha, where the mode
// draws in the layer's colour.
Layer widthThreeLayer(const PointOrLineMode& mode, bool smooth)
{
    Layer made = smoothed(whiteLayer(mode.renderMode, 3), smooth);
    if (mode.smoothing == Shows::PartlyCovered) {
        made.srcBlend = SrcAlpha;
        made.dstBlend = OneMinusSrcAlpha;
    }
    return made;
}

// The layer alone over the clear frame.
Frame frameOf(Object3D* object, const Layer& layer, float scalingFactor)
{
    HeadlessGL& gl = HeadlessGL::instance();
    const WorkTextures textures{gl.screenTexture(), gl.saveTexture(), gl.luminanceTexture(), 0};
    gl.resetFrame();
    frameLikeViewport(object, 1);
    drawLayers(object, &layer, 1, textures, scalingFactor);
    return gl.readFrame();
}

bool isLit(const Frame& frame, int pixel)
{
    const uint8_t* p = &frame[size_t(pixel) * 3];
    return p[0] || p[1] || p[2];
}

// Neither clear nor at full strength in some channel.
bool isPartlyCovered(const Frame& frame, int pixel)
{
    const uint8_t* p = &frame[size_t(pixel) * 3];
    return std::any_of(p, p + 3, [](uint8_t value) { return value != 0 && value != 255; });
}

// The vertexes whose points lie far enough from every other vertex that
// their squares of side 3 and discs touch no other point, nor the ring of
// pixels round their square: at least 5 pixels apart in x or in y. Seam
// vertexes at one place count as one. A vertex within 0.01 of a pixel's edge
// is left out: the GL may round it into the next pixel.
std::vector<ProjectedVertex> isolatedVertexes(const Object3D* object)
{
    HeadlessGL::instance().resetFrame();
    frameLikeViewport(object, 1);
    const ObjectView view(object);
    std::vector<ProjectedVertex> all;
    for (int m = 0; m < object->meshCount; m++)
        for (int v = 0; v < object->meshes[m].vertexCount; v++)
            all.push_back(view.vertex(m, v));
    std::vector<ProjectedVertex> isolated;
    for (const ProjectedVertex& point : all) {
        const bool alone = std::none_of(all.begin(), all.end(), [&](const ProjectedVertex& other) {
            const double dx = std::fabs(other.x - point.x), dy = std::fabs(other.y - point.y);
            const bool samePlace = dx < 1e-3 && dy < 1e-3;
            return !samePlace && dx < 5 && dy < 5;
        });
        const auto nearEdge = [](double at) { return std::fabs(at - std::round(at)) < 0.01; };
        if (alone && !nearEdge(point.x) && !nearEdge(point.y) && pointSquare(point, 5).size() == 25)
            isolated.push_back(point);
    }
    return isolated;
}

// The points whose square of the given side is lit all over.
int wholeSquares(const std::vector<ProjectedVertex>& points, int side, const Frame& frame)
{
    return int(std::count_if(points.begin(), points.end(), [&](const ProjectedVertex& point) {
        const std::vector<int> pixels = pointSquare(point, side);
        return std::all_of(pixels.begin(), pixels.end(), [&](int pixel) { return isLit(frame, pixel); });
    }));
}

TEST(Smoothing, ASmoothedPointOrLineLayerIsAntiAliased)
{
    const ObjectPtr object = sampleTorus(1);
    ASSERT_NE(object, nullptr);
    const float normalLength = object->sphere.radius * 0.1f;
    const std::vector<ProjectedVertex> isolated = isolatedVertexes(object.get());
    ASSERT_GE(isolated.size(), 20u) << "too few points apart from the others to tell";
    for (const PointOrLineMode& mode : pointAndLineModes) {
        SCOPED_TRACE(mode.name);
        const Frame plain = frameOf(object.get(), widthThreeLayer(mode, false), normalLength);
        const Frame smooth = frameOf(object.get(), widthThreeLayer(mode, true), normalLength);
        const int plainLit = pixelsWhere(plain, isLit);
        const int smoothLit = pixelsWhere(smooth, isLit);
        ASSERT_GE(plainLit, 5000) << "the layer draws too little to tell";
        EXPECT_EQ(pixelsWhere(plain, isPartlyCovered), 0) << "partly covered pixels of the plain layer";
        switch (mode.smoothing) {
        case Shows::PartlyCovered:
            EXPECT_GE(pixelsWhere(smooth, isPartlyCovered), 0.25 * smoothLit) << "of " << smoothLit << " lit";
            break;
        case Shows::WiderLines:
            EXPECT_GE(smoothLit, 1.05 * plainLit) << "against " << plainLit << " lit by the plain layer";
            break;
        case Shows::Discs:
            EXPECT_EQ(wholeSquares(isolated, 3, plain), int(isolated.size())) << "plain points are squares";
            // A disc of diameter 3 covers its square's corner pixels only
            // when it sits within about 0.06 of a pixel's centre.
            EXPECT_LE(wholeSquares(isolated, 3, smooth), 0.1 * isolated.size())
                << "of " << isolated.size() << " smoothed points";
            break;
        }
    }
}

// At width 3 every mode lights at least half as many pixels again as at
// width 1, a margin under the least measured beside the table; the points
// are squares of the width's side.
TEST(Widths, AWiderPointOrLineLayerLightsMorePixels)
{
    const ObjectPtr object = sampleTorus(1);
    ASSERT_NE(object, nullptr);
    const float scalingFactor = viewportScalingFactor(object.get());
    const std::vector<ProjectedVertex> isolated = isolatedVertexes(object.get());
    ASSERT_GE(isolated.size(), 20u) << "too few points apart from the others to tell";
    for (const PointOrLineMode& mode : pointAndLineModes) {
        SCOPED_TRACE(mode.name);
        const Frame thin = frameOf(object.get(), whiteLayer(mode.renderMode, 1), scalingFactor);
        const Frame wide = frameOf(object.get(), whiteLayer(mode.renderMode, 3), scalingFactor);
        const int thinLit = pixelsWhere(thin, isLit);
        ASSERT_GE(thinLit, 1000) << "the layer draws too little to tell";
        EXPECT_GE(pixelsWhere(wide, isLit), 1.5 * thinLit) << "against " << thinLit << " lit at width 1";
        if (mode.renderMode != RenderVertexes)
            continue;
        for (const auto& [side, frame] : {std::pair{1, &thin}, std::pair{3, &wide}}) {
            EXPECT_EQ(wholeSquares(isolated, side, *frame), int(isolated.size())) << "points of width " << side;
            EXPECT_EQ(wholeSquares(isolated, side + 2, *frame), 0) << "points of width " << side << " grown";
        }
    }
}

// The viewport's scaling factor grows with the object's radius, and the
// normal lines with it: the sample torus and the same torus ten times larger
// light the same pixels. All vertex normals' three lines from one vertex meet
// at equal depths, which the depth buffer resolves otherwise at ten times the
// distance, so only which pixels are lit is compared, not their colours.
TEST(NormalLines, GrowWithTheObjectAsTheScalingFactorDoes)
{
    const ObjectPtr torus = sampleTorus(1), larger = sampleTorus(10);
    ASSERT_NE(torus, nullptr);
    ASSERT_NE(larger, nullptr);
    for (int renderMode : normalLineModes) {
        SCOPED_TRACE(testing::Message() << "render mode " << renderMode);
        const Layer layer = whiteLayer(renderMode, 1);
        const Frame small = frameOf(torus.get(), layer, viewportScalingFactor(torus.get()));
        const Frame large = frameOf(larger.get(), layer, viewportScalingFactor(larger.get()));
        const int lit = pixelsWhere(small, isLit);
        ASSERT_GE(lit, 2000) << "the normals draw too little to tell";
        // Measured: no pixel differs. At one length whatever the factor, nine
        // in ten of the torus's lit pixels would.
        const int differing = pixelsWhere(small, [&](const Frame&, int pixel) {
            return isLit(small, pixel) != isLit(large, pixel);
        });
        EXPECT_LE(differing, 0.01 * lit) << "pixels lit in one frame only, of " << lit;
    }
}

}
