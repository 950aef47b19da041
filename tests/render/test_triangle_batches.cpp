/*
 * Each scene builds an object, given the suite's checker normal map as its texture, and the single
 * test draws it with a batched drawer and with the matching polygon drawer, then requires the two
 * frames to match. The normal map and the normalization cube map are made once for the whole suite
 * and shared, while each test owns its object until TearDown destroys it. drawLayer gives every
 * draw a freshly cleared frame and a fixed view. expectSameLitFrames runs Flat and Shaded under
 * two lights and two views. Bump then runs under both views once the extension check passes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "model/load_object.h"
#include "render/draw_bump.h"
#include "render/draw_lit.h"
#include "render/gl_extensions.h"
#include "render/normalization_cube_map.h"
#include "tests/gl/headless_gl.h"
#include "tests/render/draw_fixture.h"
#include "tests/render/frame_compare.h"
#include "tests/render/lit_scene.h"
#include "tests/render/polygon_reference.h"
#include "tests/support/object_builder.h"

// Flat, Shaded and Bump send a triangle mesh as one triangle batch; the frame
// must stay what one polygon per face gave, pixel for pixel, for every kind of
// object: many meshes, material runs and gaps, transparent faces (a
// transparent quad in a triangle mesh among them), polygon meshes, real files.

namespace {

// Clear colour of every drawn frame, and of the empty frame that coveredPixels compares against.
const float background[3] = {0.2f, 0.3f, 0.4f};

// A 6 x 6 cell patch of a curved surface with its corner at (x0, y0), two
// textured triangles per cell; face k takes materialCycle[k % size] (-1 for
// none). A cell listed in quadCells is one quad with the given material.
MeshSpec curvedPatch(float x0, float y0, const std::vector<int>& materialCycle,
                     const std::map<int, int>& quadCells = {})
{
    const int cells = 6;
    const float step = 10;
    MeshSpec mesh;
    mesh.textured = true;
    for (int j = 0; j <= cells; j++)
        for (int i = 0; i <= cells; i++) {
            const float x = x0 + i * step, y = y0 + j * step;
            // The height varies with both x and y, so neighbouring faces get different normals and
            // the lighting differs across the patch.
            mesh.positions.push_back({x, y, 12 * std::sin(x * 0.05f) * std::cos(y * 0.07f)});
        }
    // Maps a corner index to texture coordinates by its column and row: with cells 6, corner 8 is
    // column 1, row 1, giving (1/6, 1/6).
    auto uv = [&](int corner) {
        return std::array<float, 2>{float(corner % (cells + 1)) / cells, float(corner / (cells + 1)) / cells};
    };
    for (int j = 0; j < cells; j++)
        for (int i = 0; i < cells; i++) {
            // a and b are a cell's lower corners and c and d the ones a row up; quadCells is keyed
            // on j * cells + i, so key 7 is j 1, i 1.
            const int a = j * (cells + 1) + i, b = a + 1, c = a + cells + 1, d = c + 1;
            auto quad = quadCells.find(j * cells + i);
            if (quad != quadCells.end()) {
                mesh.faces.push_back({{a, b, d, c}, {uv(a), uv(b), uv(d), uv(c)}, quad->second});
                continue;
            }
            // The triangles a-b-d and a-d-c keep the quad's a-b-d-c winding.
            for (const std::vector<int>& corners : {std::vector<int>{a, b, d}, std::vector<int>{a, d, c}}) {
                // The cycle runs on the count of faces so far, quads included: with the first
                // patch's five-entry cycle and a quad at cell 7, cells 0 to 6 give faces 0 to 13,
                // the quad is face 14, and cell 8's first triangle is face 15, which takes entry
                // 0.
                const int material = materialCycle[mesh.faces.size() % materialCycle.size()];
                mesh.faces.push_back({corners, {uv(corners[0]), uv(corners[1]), uv(corners[2])}, material});
            }
        }
    return mesh;
}

Object3D* mixedObject()
{
    const int red = 0, green = 1, glass = 2, smoke = 3, none = -1;
    std::vector<MaterialSpec> materials = {
        {"red", {0.2f, 0, 0}, {0.9f, 0.1f, 0.1f}, {0.6f, 0.6f, 0.6f}, 0.3f},
        {"green", {0, 0.2f, 0}, {0.1f, 0.8f, 0.2f}, {0.3f, 0.3f, 0.3f}, 0.8f},
        {"glass", {0, 0, 0.1f}, {0.2f, 0.3f, 1}, {1, 1, 1}, 0.5f, 0.5f},
        {"smoke", {0.1f, 0.1f, 0.1f}, {0.6f, 0.6f, 0.5f}, {0, 0, 0}, 1, 0.25f},
    };
    // A mesh with two positions and no faces.
    MeshSpec vertexesOnly{{{0, 0, 40}, {5, 5, 40}}};
    // Five meshes: two patches whose cycles mix materials with none and that each hold a quad, an
    // all-smoke patch, the faceless mesh, then a patch cycling four materials.
    Object3D* object = buildObject({curvedPatch(-60, -60, {red, red, none, green, glass}, {{7, glass}}),
                                    curvedPatch(0, -60, {green, none, red}, {{3, green}}),
                                    curvedPatch(-60, 0, {smoke}),
                                    vertexesOnly,
                                    curvedPatch(0, 0, {red, smoke, green, glass})},
                                   materials);
    processAfterLoading(object);
    return object;
}

Object3D* realFile(const char* path)
{
    Object3D* object = loadObjectFile(path);
    // A missing file records a failure here but still returns null, which the test's ASSERT_NE
    // then stops on.
    EXPECT_NE(object, nullptr) << path;
    return object;
}

struct Scene {
    const char* name;
    std::function<Object3D*(GLuint texture)> build;
};

void PrintTo(const Scene& scene, std::ostream* out)
{
    *out << scene.name;
}

const Scene scenes[] = {
    {"BenchmarkGrid", [](GLuint texture) { return wavyGrid(48, 2, texture); }},
    {"MixedMeshes", [](GLuint) { return mixedObject(); }},
    {"CubesWithAlpha3ds", [](GLuint) { return realFile("/usr/share/assimp/models/3DS/cubes_with_alpha.3DS"); }},
    {"NineMeshes3ds", [](GLuint) { return realFile("/usr/share/assimp/models/3DS/test1.3ds"); }},
    {"Rock3ds", [](GLuint) { return realFile("/usr/share/assimp/models/3DS/fels.3ds"); }},
    {"PolygonsLwo", [](GLuint) { return realFile("/usr/share/assimp/models/LWO/LWO2/UglyVertexColors.lwo"); }},
};

// True when some mesh has both a UV map and faces; only then is Bump's coverage checked.
bool hasTextureCoordinates(const Object3D* object)
{
    for (int m = 0; m < object->meshCount; m++)
        if (object->meshes[m].uvMapCount != 0 && object->meshes[m].faceCount != 0)
            return true;
    return false;
}

struct View {
    float tilt;
    float turn;
};
const View views[] = {{-35, 20}, {70, -130}};

int coveredPixels(const Frame& frame)
{
    // The empty frame comes from clearing to the background and reading it back, which replaces
    // what the context held, so it is called only on frames already read.
    const Frame empty = [] {
        HeadlessGL::instance().resetFrame(background[0], background[1], background[2]);
        return HeadlessGL::instance().readFrame();
    }();
    int count = 0;
    for (size_t i = 0; i < frame.size(); i += 3)
        count += frame[i] != empty[i] || frame[i + 1] != empty[i + 1] || frame[i + 2] != empty[i + 2];
    return count;
}

class TriangleBatches : public ::testing::TestWithParam<Scene> {
protected:
    static void SetUpTestSuite()
    {
        // Obtained first, before any texture is created.
        HeadlessGL::instance();
        normalMap = checkerTexture();
        cubeMap = createNormalizationCubeMap();
    }

    void TearDown() override { destroyObject(object); }

    // One layer drawn into a fresh frame the way the frame draws it.
    Frame drawLayer(const View& view, const std::function<void()>& draw)
    {
        HeadlessGL::instance().resetFrame(background[0], background[1], background[2]);
        setObjectView(object, view.tilt, view.turn);
        // Blending on with ONE, ZERO writes the source colour unchanged, so the layer draws with
        // blending enabled while its pixels come out as unblended.
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ZERO);
        draw();
        glDisable(GL_BLEND);
        return HeadlessGL::instance().readFrame();
    }

    void expectSameLitFrames(const char* mode, GLenum shadeModel, void (*drawBatches)(const Object3D*),
                             void (*drawPolygons)(const Object3D*))
    {
        // The frame's light, and a light close by: a flat-shaded face then
        // takes the colour its provoking corner was lit with.
        const float r = object->sphere.radius;
        const GLfloat frameLight[4] = {0, 0, 1, 0};
        const GLfloat nearLight[4] = {0.6f * r, 0.8f * r, -1.2f * r, 1};
        for (const GLfloat* light : {frameLight, nearLight})
            for (const View& view : views) {
                auto lit = [&](void (*draw)(const Object3D*)) {
                    return drawLayer(view, [&] {
                        beginLighting(shadeModel, light);
                        draw(object);
                        endLighting();
                    });
                };
                // The polygon drawer gives the reference, and more than 2000 covered pixels keep
                // the comparison from being one between two near-empty frames.
                const Frame reference = lit(drawPolygons);
                EXPECT_GT(coveredPixels(reference), 2000) << mode;
                // With tolerance 0 the batched frame must equal the reference exactly.
                EXPECT_TRUE(framesNear(lit(drawBatches), reference, 0))
                    << mode << ", light w " << light[3] << ", view " << view.tilt << "/" << view.turn;
            }
    }

    // Shared by every scene of the suite and made once in SetUpTestSuite.
    static GLuint normalMap;
    static GLuint cubeMap;
    Object3D* object = nullptr;
};

GLuint TriangleBatches::normalMap = 0;
GLuint TriangleBatches::cubeMap = 0;

TEST_P(TriangleBatches, DrawTheFramesOfOnePolygonPerFace)
{
    // Of the scenes, only BenchmarkGrid uses the texture it is handed.
    object = GetParam().build(normalMap);
    ASSERT_NE(object, nullptr);

    expectSameLitFrames("Flat", GL_FLAT, drawFlat, drawFlatPolygons);
    expectSameLitFrames("Shaded", GL_SMOOTH, drawShaded, drawShadedPolygons);

    // Without the extensions the test stops here, after Flat and Shaded have run.
    ASSERT_TRUE(extensionsAvailable);
    for (const View& view : views) {
        auto bump = [&](void (*draw)(Object3D*, GLuint, GLuint)) {
            return drawLayer(view, [&] {
                setLayerColour();
                draw(object, normalMap, cubeMap);
            });
        };
        const Frame reference = bump(drawBumpPolygons);
        // For objects without texture coordinates the coverage check is skipped, and only the
        // equality below is required.
        if (hasTextureCoordinates(object)) {
            EXPECT_GT(coveredPixels(reference), 2000) << "Bump";
        }
        EXPECT_TRUE(framesNear(bump(drawBump), reference, 0)) << "Bump, view " << view.tilt << "/" << view.turn;
    }
}

INSTANTIATE_TEST_SUITE_P(Objects, TriangleBatches, ::testing::ValuesIn(scenes), CaseName());

}
