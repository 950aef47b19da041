#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "model/load_object.h"
#include "render/gl_extensions.h"
#include "render/normalization_cube_map.h"
#include "tests/gl/headless_gl.h"
#include "tests/render/draw_fixture.h"
#include "tests/render/lit_scene.h"
#include "tests/render/viewport_framing.h"
#include "tests/support/writer_lwo2.h"
#include "viewport/document/layer_values.h"
#include "viewport/frame_loop.h"

// A layer over another that draws the same faces must find the depths the
// first one left, whichever modes draw them, smoothed or not, also where the
// frame's sides and near plane cut the object: a first layer drawn white,
// then a second that writes black wherever it passes the depth test, must
// leave no white.

namespace {

constexpr int blendZero = 0;
constexpr int blendOne = 1;

struct ModePair {
    const char* name;
    int below;
    int above;
    bool smoothBelow = false;
    bool smoothAbove = false;
};

const ModePair modePairs[] = {
    {"ShadedThenColor", RenderShaded, RenderColor},
    {"FlatThenColor", RenderFlat, RenderColor},
    {"BumpThenColor", RenderBump, RenderColor},
    {"ShadedThenTexture", RenderShaded, RenderTexture},
    {"BumpThenTexture", RenderBump, RenderTexture},
    {"ColorThenShaded", RenderColor, RenderShaded},
    {"TextureThenBump", RenderTexture, RenderBump},
    {"EnvironmentThenColor", RenderEnvironment, RenderColor},
    {"SmoothColorThenColor", RenderColor, RenderColor, true, false},
    {"ColorThenSmoothColor", RenderColor, RenderColor, false, true},
    {"SmoothShadedThenColor", RenderShaded, RenderColor, true, false},
    {"TextureThenSmoothFlat", RenderTexture, RenderFlat, false, true},
};

// Fractions of the framing distance: the whole object; 0.6 and 0.5, where
// the frame's sides cut it (a tenth, then a fifth to a third of the sample
// objects' vertexes lie outside), 0.5 the closest with the camera still
// outside the bounding sphere; 0.35 with the camera inside it; last 0.2 and
// 0.1, where the near plane cuts faces too.
const float closeness[] = {1.0f, 0.6f, 0.5f, 0.35f, 0.2f, 0.1f};

// A torus in one LWO2 layer, of radius 60 with a tube of radius 20, as a
// grid of 32 x 16 cells: each a quad, or with split cells every other one
// two triangles, so that one mesh holds both. Written as LightWave has it:
// x negated and the corners clockwise seen from outside. Every point
// carries its grid (u, v), every polygon the one surface.
std::vector<uint8_t> lwo2Torus(bool splitCells)
{
    constexpr int columns = 32;
    constexpr int rows = 16;
    constexpr float fullTurn = 6.28318530718f;
    return lwo2Form([&](Lwo2Writer& w) {
        w.tags({"Checker"});
        w.chunk("LAYR").u2(0).end();
        w.chunk("PNTS");
        for (int row = 0; row <= rows; row++) {
            for (int column = 0; column <= columns; column++) {
                const float around = -fullTurn * float(column) / columns;
                const float tube = fullTurn * float(row) / rows;
                const float distance = 60 + 20 * std::cos(tube);
                w.f4(-distance * std::cos(around)).f4(20 * std::sin(tube)).f4(distance * std::sin(around));
            }
        }
        w.end();
        std::vector<std::vector<uint32_t>> polygons;
        for (int row = 0; row < rows; row++) {
            for (int column = 0; column < columns; column++) {
                const uint32_t a = uint32_t(row * (columns + 1) + column);
                const uint32_t b = a + 1;
                const uint32_t c = a + columns + 1;
                const uint32_t d = c + 1;
                if (splitCells && (row + column) % 2 != 0)
                    polygons.insert(polygons.end(), {{a, d, b}, {a, c, d}});
                else
                    polygons.push_back({a, c, d, b});
            }
        }
        w.faces(polygons);
        std::vector<std::pair<uint32_t, uint32_t>> surfaces;
        for (uint32_t polygon = 0; polygon < polygons.size(); polygon++)
            surfaces.push_back({polygon, 0});
        w.polygonTags(surfaces);
        w.chunk("VMAP").id4("TXUV").u2(2).s0("UV");
        for (int row = 0; row <= rows; row++)
            for (int column = 0; column <= columns; column++)
                w.vx(uint32_t(row * (columns + 1) + column)).f4(float(column) / columns).f4(float(row) / rows);
        w.end();
        w.chunk("SURF").s0("Checker").s0("").subChunk("COLR").f4(0.8f).f4(0.8f).f4(0.8f).vx(0).end().end();
    });
}

// The reader and the processing after loading, as loadObjectFile runs them.
Object3D* loadLwo2Torus(bool splitCells)
{
    Object3D* object = readLwo2Bytes(lwo2Torus(splitCells)).release();
    if (object)
        processAfterLoading(object);
    return object;
}

struct SampleObject {
    const char* name;
    Object3D* (*load)();
};

// The sample objects are all triangles, drawn in triangle batches; the tori
// have quads, so every face of theirs goes out as its own polygon.
const SampleObject sampleObjects[] = {
    {"Torus3ds", [] { return loadObjectFile(VELTRANE_EXAMPLES "/torus.3ds"); }},
    {"VaseLwo2", [] { return loadObjectFile(VELTRANE_EXAMPLES "/vase.lwo"); }},
    {"QuadTorusLwo2", [] { return loadLwo2Torus(false); }},
    {"QuadAndTriangleTorusLwo2", [] { return loadLwo2Torus(true); }},
};

// Failures name the object, not the bytes of its record.
void PrintTo(const SampleObject& sample, std::ostream* out)
{
    *out << sample.name;
}

Layer layer(int renderMode, int srcBlend, int dstBlend, GLuint texture, bool smooth)
{
    Layer made;
    resetLayerRecord(made, "Layer");
    made.renderMode = renderMode;
    made.srcBlend = srcBlend;
    made.dstBlend = dstBlend;
    made.red = made.green = made.blue = made.alpha = 255;
    made.textureId = texture;
    made.smooth = smooth;
    return made;
}

class LayerDepths : public ::testing::TestWithParam<SampleObject> {
protected:
    static void SetUpTestSuite()
    {
        HeadlessGL::instance();
        texture = checkerTexture();
        cubeMap = createNormalizationCubeMap();
    }

    void SetUp() override
    {
        object = GetParam().load();
        ASSERT_NE(object, nullptr);
        // Every face wears the checker, so that Texture and Bump draw all
        // that the other modes draw.
        for (Material* material = object->materials; material; material = material->next)
            material->texture = texture;
    }

    void TearDown() override { destroyObject(object); }

    // Pixels of the frame that are not black.
    static int whitePixels(const std::vector<uint8_t>& frame)
    {
        int count = 0;
        for (size_t i = 0; i < frame.size(); i += 3)
            count += frame[i] || frame[i + 1] || frame[i + 2];
        return count;
    }

    static GLuint texture;
    static GLuint cubeMap;
    Object3D* object = nullptr;
};

GLuint LayerDepths::texture = 0;
GLuint LayerDepths::cubeMap = 0;

TEST_P(LayerDepths, ALayerOverAnotherCoversAllItDrew)
{
    ASSERT_TRUE(extensionsAvailable) << "Bump needs the driver's extensions";
    HeadlessGL& gl = HeadlessGL::instance();
    const WorkTextures textures{gl.screenTexture(), gl.saveTexture(), gl.luminanceTexture(), cubeMap};
    for (const ModePair& pair : modePairs) {
        for (float fraction : closeness) {
            SCOPED_TRACE(testing::Message() << pair.name << " at " << fraction << " of the framing distance");
            const Layer below = layer(pair.below, blendOne, blendZero, texture, pair.smoothBelow);
            const Layer above = layer(pair.above, blendZero, blendZero, texture, pair.smoothAbove);

            gl.resetFrame();
            frameLikeViewport(object, fraction);
            drawLayers(object, &below, 1, textures, 1);
            const int drawn = whitePixels(gl.readFrame());
            ASSERT_GT(drawn, 1000) << "the first layer draws too little to tell";

            drawLayers(object, &above, 1, textures, 1);
            EXPECT_EQ(whitePixels(gl.readFrame()), 0) << "of " << drawn << " pixels drawn by the first layer";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, LayerDepths, ::testing::ValuesIn(sampleObjects), CaseName());

}
