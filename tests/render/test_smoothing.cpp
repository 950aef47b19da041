#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "model/load_object.h"
#include "tests/gl/headless_gl.h"
#include "tests/render/frame_compare.h"
#include "tests/render/object_view.h"
#include "tests/render/viewport_framing.h"
#include "viewport/document/layer_values.h"
#include "viewport/frame_loop.h"

// A smoothed layer that draws points or lines anti-aliases them: at width 3,
// against the same layer unsmoothed, its lines leave pixels partly covered,
// between the clear colour and the layer's, where plain lines leave none, and
// its points are discs, no longer whole squares.

namespace {

enum BlendFactor { Zero = 0, One = 1, SrcAlpha = 4, OneMinusSrcAlpha = 5 };

// How smoothing shows in the frame. Only what Mesa's llvmpipe shows is
// tested: it draws smoothed points as discs without partly covered pixels,
// and its polygon smoothing changes no pixel, so the filling modes are not
// here. All vertex normals draws in colours of its own with alpha 0, which a
// pixel's coverage cannot change: its smoothed lines show only as wider ones.
enum class Shows { PartlyCovered, Discs, WiderLines };

struct SmoothedMode {
    const char* name;
    int renderMode;
    Shows shows;
};

const SmoothedMode smoothedModes[] = {
    {"Vertexes", RenderVertexes, Shows::Discs},
    {"Wireframe", RenderWireframe, Shows::PartlyCovered},
    {"BoundingBoxes", RenderBoundingBoxes, Shows::PartlyCovered},
    {"BoundingSpheres", RenderBoundingSpheres, Shows::PartlyCovered},
    {"FaceNormals", RenderFaceNormals, Shows::PartlyCovered},
    {"VertexNormals", RenderVertexNormals, Shows::PartlyCovered},
    {"AllVertexNormals", RenderAllVertexNormals, Shows::WiderLines},
};

// White at width 3; coverage shows through the source alpha, where the mode
// draws in the layer's colour.
Layer widthThreeLayer(const SmoothedMode& mode, bool smooth)
{
    Layer made;
    resetLayerRecord(made, "Layer");
    made.renderMode = mode.renderMode;
    const bool coverageShows = mode.shows == Shows::PartlyCovered;
    made.srcBlend = coverageShows ? SrcAlpha : One;
    made.dstBlend = coverageShows ? OneMinusSrcAlpha : Zero;
    made.red = made.green = made.blue = made.alpha = 255;
    made.width = 3;
    made.smooth = smooth;
    return made;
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
// their squares and discs touch no other point: at least 5 pixels apart in x
// or in y. Seam vertexes at one place count as one. A vertex within 0.01 of a
// pixel's edge is left out: the GL may round it into the next pixel.
std::vector<ProjectedVertex> isolatedVertexes(const Object3D* object)
{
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
        if (alone && !nearEdge(point.x) && !nearEdge(point.y) && pointSquare(point).size() == 9)
            isolated.push_back(point);
    }
    return isolated;
}

int wholeSquares(const std::vector<ProjectedVertex>& points, const Frame& frame)
{
    return int(std::count_if(points.begin(), points.end(), [&](const ProjectedVertex& point) {
        const std::vector<int> pixels = pointSquare(point);
        return std::all_of(pixels.begin(), pixels.end(), [&](int pixel) { return isLit(frame, pixel); });
    }));
}

TEST(Smoothing, ASmoothedPointOrLineLayerIsAntiAliased)
{
    HeadlessGL& gl = HeadlessGL::instance();
    const WorkTextures textures{gl.screenTexture(), gl.saveTexture(), gl.luminanceTexture(), 0};
    const std::unique_ptr<Object3D, void (*)(Object3D*)> object(loadObjectFile(VELTRANE_EXAMPLES "/torus.3ds"),
                                                                destroyObject);
    ASSERT_NE(object, nullptr);
    const float normalLength = object->sphere.radius * 0.1f;
    auto frameOf = [&](const Layer& layer) {
        gl.resetFrame();
        frameLikeViewport(object.get(), 1);
        drawLayers(object.get(), &layer, 1, textures, normalLength);
        return gl.readFrame();
    };
    for (const SmoothedMode& mode : smoothedModes) {
        SCOPED_TRACE(mode.name);
        const Frame plain = frameOf(widthThreeLayer(mode, false));
        const Frame smooth = frameOf(widthThreeLayer(mode, true));
        const int plainLit = pixelsWhere(plain, isLit);
        const int smoothLit = pixelsWhere(smooth, isLit);
        ASSERT_GE(plainLit, 5000) << "the layer draws too little to tell";
        EXPECT_EQ(pixelsWhere(plain, isPartlyCovered), 0) << "partly covered pixels of the plain layer";
        switch (mode.shows) {
        case Shows::PartlyCovered:
            EXPECT_GE(pixelsWhere(smooth, isPartlyCovered), 0.25 * smoothLit) << "of " << smoothLit << " lit";
            break;
        case Shows::WiderLines:
            EXPECT_GE(smoothLit, 1.05 * plainLit) << "against " << plainLit << " lit by the plain layer";
            break;
        case Shows::Discs: {
            gl.resetFrame();
            frameLikeViewport(object.get(), 1);
            const std::vector<ProjectedVertex> isolated = isolatedVertexes(object.get());
            ASSERT_GE(isolated.size(), 20u) << "too few points apart from the others to tell";
            EXPECT_EQ(wholeSquares(isolated, plain), int(isolated.size())) << "plain points are squares";
            // A disc of diameter 3 covers its square's corner pixels only
            // when it sits within about 0.06 of a pixel's centre.
            EXPECT_LE(wholeSquares(isolated, smooth), 0.1 * isolated.size())
                << "of " << isolated.size() << " smoothed points";
            break;
        }
        }
    }
}

}
