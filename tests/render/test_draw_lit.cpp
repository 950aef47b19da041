#include <gtest/gtest.h>

#include <vector>

#include "render/draw_lit.h"
#include "tests/render/draw_fixture.h"

// render_tests links with --wrap=glMaterialf: applyMaterial ends with the
// shininess, so the values seen here are the materials applied, in order.
std::vector<float> appliedShininess;

extern "C" void __real_glMaterialf(GLenum face, GLenum name, GLfloat value);

extern "C" void __wrap_glMaterialf(GLenum face, GLenum name, GLfloat value)
{
    appliedShininess.push_back(value);
    __real_glMaterialf(face, name, value);
}

namespace {

// The state the frame sets for Flat and Shaded with a white layer: light 0
// keeps GL's initial position, along +z in eye space.
class LitTest : public DrawTest {
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        const GLfloat ambient[4] = {0, 0, 0, 1};
        const GLfloat white[4] = {1, 1, 1, 1};
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
        glLightfv(GL_LIGHT0, GL_SPECULAR, white);
        glShadeModel(GL_FLAT);
    }

    void TearDown() override
    {
        glDisable(GL_LIGHT0);
        glDisable(GL_LIGHTING);
        DrawTest::TearDown();
    }
};

const std::vector<Vector3> bigTriangle{{100, 100, 0}, {400, 100, 0}, {100, 400, 0}};

// The global ambient light is GL's default 0.2; the half vector is +z.
struct LitCase {
    const char* name;
    Vector3 normal;
    float shininess;
    Rgb expected;
};

class FlatTest : public LitTest, public ::testing::WithParamInterface<LitCase> {};

TEST_P(FlatTest, LightsTheFaceByItsNormalAndMaterial)
{
    const LitCase& c = GetParam();
    MaterialSpec material{"m", {1, 0, 0}, {0, 0, 0.5f}, {0, 1, 0}, c.shininess};
    object = buildObject({{bigTriangle, {}, {{{0, 1, 2}, {}, 0, c.normal}}}}, {material});
    drawFlat(object);
    EXPECT_TRUE(near(at(150, 150), c.expected));
}

INSTANTIATE_TEST_SUITE_P(Faces, FlatTest,
                         ::testing::Values(LitCase{"TurnedToTheLight", {0, 0, 1}, 1, {51, 255, 128}},
                                           LitCase{"TurnedAway", {0, 0, -1}, 1, {51, 0, 0}},
                                           LitCase{"TiltedWithShininessTwo", {0, 0.8f, 0.6f}, 2, {51, 92, 77}}),
                         CaseName());

TEST_F(LitTest, ShadedSendsVertexNormalsAsStored)
{
    // The face normal points away; the vertex normals are unit on the left
    // and half length on the right.
    std::vector<Vector3> normals{{0, 0, 1}, {0, 0, 0.5f}, {0, 0, 0.5f}, {0, 0, 1}};
    MaterialSpec white{"white", {0, 0, 0}, {1, 1, 1}};
    object = buildObject({{square(100, 100, 400, 400), normals, {{{0, 1, 2, 3}, {}, 0, {0, 0, -1}}}}}, {white});
    glShadeModel(GL_SMOOTH);
    drawShaded(object);
    EXPECT_TRUE(near(at(101, 250), {255, 255, 255}, 3));
    EXPECT_TRUE(near(at(250, 250), {191, 191, 191}, 3));
    EXPECT_TRUE(near(at(398, 250), {128, 128, 128}, 3));
}

// A blue face lit head-on over a red frame. The caller's blend function
// applies to opaque faces; the transparent pass sets its own and leaves it.
struct BlendCase {
    const char* name;
    bool transparentFace;
    float transparency;
    GLenum callerSource, callerDestination;
    Rgb expected;
    GLenum sourceAfter, destinationAfter;
};

class BlendTest : public LitTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(BlendTest, TransparentFacesCoverByOneMinusTransparency)
{
    const BlendCase& c = GetParam();
    glClearColor(1, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    MaterialSpec blue{"blue", {0, 0, 0}, {0, 0, 1}, {0, 0, 0}, 1, c.transparency};
    FaceSpec face{{0, 1, 2}, {}, 0, {0, 0, 1}};
    MeshSpec mesh{bigTriangle};
    (c.transparentFace ? mesh.transparentFaces : mesh.faces).push_back(face);
    object = buildObject({mesh}, {blue});

    glEnable(GL_BLEND);
    glBlendFunc(c.callerSource, c.callerDestination);
    glColor4f(1, 1, 1, 1);
    drawFlat(object);

    EXPECT_TRUE(near(at(150, 150), c.expected));
    GLint source, destination;
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    EXPECT_EQ(static_cast<GLenum>(source), c.sourceAfter);
    EXPECT_EQ(static_cast<GLenum>(destination), c.destinationAfter);
    GLfloat color[4];
    glGetFloatv(GL_CURRENT_COLOR, color);
    EXPECT_FLOAT_EQ(color[3], c.transparentFace ? c.transparency : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Passes, BlendTest,
    ::testing::Values(BlendCase{"OpaqueHasAlphaOne", false, 0, GL_SRC_ALPHA, GL_ZERO, {0, 0, 255}, GL_SRC_ALPHA, GL_ZERO},
                      BlendCase{"ThreeQuartersTransparent", true, 0.75f, GL_ONE, GL_ZERO, {191, 0, 64}, GL_SRC_ALPHA,
                                GL_ONE_MINUS_SRC_ALPHA},
                      BlendCase{"HalfTransparent", true, 0.5f, GL_ONE, GL_ZERO, {128, 0, 128}, GL_SRC_ALPHA,
                                GL_ONE_MINUS_SRC_ALPHA}),
    CaseName());

TEST_F(LitTest, AppliesAMaterialOnlyWhenItChangesAcrossMeshesAndPasses)
{
    // Seven triangles in a row; faces without a material show the last one applied.
    auto row = [](std::initializer_list<float> slots) {
        std::vector<Vector3> positions;
        for (float slot : slots) {
            const float x = 70 * slot;
            positions.insert(positions.end(), {{x, 100, 0}, {x + 60, 100, 0}, {x, 160, 0}});
        }
        return positions;
    };
    const Vector3 up{0, 0, 1};
    auto face = [&](int index, int material) { return FaceSpec{{3 * index, 3 * index + 1, 3 * index + 2}, {}, material, up}; };
    MaterialSpec red{"red", {0, 0, 0}, {1, 0, 0}, {0, 0, 0}, 0.25f};
    MaterialSpec green{"green", {0, 0, 0}, {0, 1, 0}, {0, 0, 0}, 0.5f};
    const int a = 0, b = 1, none = -1;
    MeshSpec first{row({0, 1, 2, 5}), {}, {face(0, a), face(1, a), face(2, none)}, {face(3, none)}};
    MeshSpec second{row({3, 4, 6}), {}, {face(0, none), face(1, b)}, {face(2, a)}};
    object = buildObject({first, second}, {red, green});
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);

    appliedShininess.clear();
    drawFlat(object);
    EXPECT_EQ(appliedShininess, (std::vector<float>{0.25f, 0.5f, 0.25f}));
    const Rgb expected[] = {{255, 0, 0}, {255, 0, 0}, {255, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 255, 0}, {255, 0, 0}};
    for (int slot = 0; slot < 7; slot++)
        EXPECT_TRUE(near(at(70 * slot + 10, 110), expected[slot])) << "triangle " << slot;
}

}
