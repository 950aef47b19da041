#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/draw_textured.h"
#include "tests/render/draw_fixture.h"

// render_tests links with --wrap=glBindTexture, so every bind in the program
// passes through here and the tests can see which textures were bound.
std::vector<GLuint> textureBinds;

extern "C" void __real_glBindTexture(GLenum target, GLuint texture);

extern "C" void __wrap_glBindTexture(GLenum target, GLuint texture)
{
    textureBinds.push_back(texture);
    __real_glBindTexture(target, texture);
}

namespace {

const Rgb black{0, 0, 0};
const Rgb red{255, 0, 0};
const Rgb green{0, 255, 0};
const Rgb blue{0, 0, 255};
const Rgb white{255, 255, 255};

using Texels = std::vector<Rgb>;

// The state the frame sets for Texture: 2D texturing modulated by a white layer.
class TexturedTest : public DrawTest {
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glColor4f(1, 1, 1, 1);
    }

    void TearDown() override
    {
        glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
        DrawTest::TearDown();
    }

    // A square texture sampled nearest, texels row by row from the bottom;
    // named by glGenTextures unless given a name.
    GLuint makeTexture(const Texels& texels, GLuint name = 0)
    {
        const int side = static_cast<int>(std::lround(std::sqrt(texels.size())));
        std::vector<uint8_t> bytes;
        for (const Rgb& t : texels)
            bytes.insert(bytes.end(), {uint8_t(t[0]), uint8_t(t[1]), uint8_t(t[2])});
        if (name == 0)
            glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, side, side, 0, GL_RGB, GL_UNSIGNED_BYTE, bytes.data());
        textures.push_back(name);
        return name;
    }

    std::vector<GLuint> textures;
};

// Faces side by side, each the lower-left half of a 60-pixel square, with
// uv 0 everywhere; the point 10 pixels into square i shows face i.
std::vector<Vector3> trianglesInARow(int count)
{
    std::vector<Vector3> positions;
    for (int i = 0; i < count; i++) {
        const float x = 80.0f * i;
        positions.insert(positions.end(), {{x, 100, 0}, {x + 60, 100, 0}, {x, 160, 0}});
    }
    return positions;
}

FaceSpec triangleFace(int index, int material)
{
    return {{3 * index, 3 * index + 1, 3 * index + 2}, {{0, 0}, {0, 0}, {0, 0}}, material};
}

class TexturedFrame : public TexturedTest {
public:
    Rgb face(int index) const { return at(80 * index + 10, 110); }
};

TEST_F(TexturedFrame, SamplesTheMaterialTextureAtTheCornersUv)
{
    MaterialSpec checker{"checker", {}, {}, {}, 1, 0, makeTexture({red, green, blue, white})};
    FaceSpec lower{{0, 1, 2}, {{0, 0}, {1, 0}, {1, 1}}, 0};
    FaceSpec upper{{0, 2, 3}, {{0, 0}, {1, 1}, {0, 1}}, 0};
    MeshSpec mesh{square(100, 100, 400, 400), {}, {lower, upper}};
    mesh.textured = true;
    object = buildObject({mesh}, {checker});
    drawTextured(object);
    EXPECT_TRUE(near(at(175, 175), red));
    EXPECT_TRUE(near(at(325, 175), green));
    EXPECT_TRUE(near(at(175, 325), blue));
    EXPECT_TRUE(near(at(325, 325), white));
}

// The same faces through the triangle batch and, with a quad added, per polygon.
class FaceSelectionTest : public TexturedFrame, public ::testing::WithParamInterface<bool> {};

// Only faces with a loaded image are drawn: the texture bound before the call
// (green here) shows on none of them.
TEST_P(FaceSelectionTest, DrawsOnlyFacesWithALoadedImage)
{
    const bool withQuad = GetParam();
    MaterialSpec textured{"red", {}, {}, {}, 1, 0, makeTexture({red})};
    MaterialSpec noImage{"plain"};
    MaterialSpec failed{"failed", {}, {}, {}, 1, 0, 0, "missing.png"};
    const int redMaterial = 0, noImageMaterial = 1, failedMaterial = 2, none = -1;

    MeshSpec mesh{trianglesInARow(6)};
    mesh.textured = true;
    for (auto [index, material] : {std::pair{0, none}, {1, failedMaterial}, {2, redMaterial}, {3, noImageMaterial},
                                   {4, failedMaterial}, {5, none}})
        mesh.faces.push_back(triangleFace(index, material));
    if (withQuad) {
        for (const Vector3& p : square(480, 100, 500, 160))
            mesh.positions.push_back(p);
        mesh.faces.push_back({{18, 19, 20, 21}, {{0, 0}, {0, 0}, {0, 0}, {0, 0}}, redMaterial});
    }
    MeshSpec withoutUv{trianglesInARow(1), {}, {triangleFace(0, redMaterial)}};
    for (Vector3& p : withoutUv.positions)
        p.y += 200;
    object = buildObject({mesh, withoutUv}, {textured, noImage, failed});

    glBindTexture(GL_TEXTURE_2D, makeTexture({green}));
    drawTextured(object);

    const Rgb expected[] = {black, black, red, black, black, black};
    for (int i = 0; i < 6; i++)
        EXPECT_TRUE(near(face(i), expected[i])) << "face " << i;
    if (withQuad) {
        EXPECT_TRUE(near(at(490, 130), red));
    }
    EXPECT_TRUE(near(at(10, 310), black));
}

INSTANTIATE_TEST_SUITE_P(Batches, FaceSelectionTest, ::testing::Values(false, true),
                         batchName);

TEST_F(TexturedFrame, BindsOnceForMeshesSharingATextureEvenWhenItIsAlreadyBound)
{
    const GLuint texture = makeTexture({red});
    MaterialSpec material{"red", {}, {}, {}, 1, 0, texture};
    MeshSpec mesh{trianglesInARow(2), {}, {triangleFace(0, 0), triangleFace(1, 0)}};
    mesh.textured = true;
    object = buildObject({mesh, mesh}, {material});

    textureBinds.clear();
    drawTextured(object);
    EXPECT_EQ(textureBinds, std::vector<GLuint>{texture});
}

class AlternatingTest : public TexturedFrame, public ::testing::WithParamInterface<bool> {};

TEST_P(AlternatingTest, BindsAtEveryChangeOfTexture)
{
    const bool withQuad = GetParam();
    // The first face's texture takes a name the GL could give, 99999, so that
    // the tracker's start must be a name it never gives.
    const GLuint a = makeTexture({red}, 99999), b = makeTexture({blue});
    MaterialSpec materialA{"a", {}, {}, {}, 1, 0, a};
    MaterialSpec materialB{"b", {}, {}, {}, 1, 0, b};
    MeshSpec mesh{trianglesInARow(4), {}, {triangleFace(0, 0), triangleFace(1, 1), triangleFace(2, 0), triangleFace(3, 1)}};
    mesh.textured = true;
    if (withQuad) {
        for (const Vector3& p : square(320, 100, 380, 160))
            mesh.positions.push_back(p);
        mesh.faces.push_back({{12, 13, 14, 15}, {{0, 0}, {0, 0}, {0, 0}, {0, 0}}, 0});
    }
    object = buildObject({mesh}, {materialA, materialB});

    textureBinds.clear();
    drawTextured(object);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    std::vector<GLuint> expectedBinds{a, b, a, b};
    if (withQuad)
        expectedBinds.push_back(a);
    EXPECT_EQ(textureBinds, expectedBinds);
    const Rgb expected[] = {red, blue, red, blue, red};
    for (int i = 0; i < (withQuad ? 5 : 4); i++)
        EXPECT_TRUE(near(face(i), expected[i])) << "face " << i;
}

INSTANTIATE_TEST_SUITE_P(Batches, AlternatingTest, ::testing::Values(false, true),
                         batchName);

// Environment: a face filling the frame, seen from the eye-space origin, with
// a texture red in its middle half and blue around; sphere mapping sends a
// normal facing the viewer to the centre of the texture.
struct EnvironmentCase {
    const char* name;
    Vector3 normal;
    bool quad;
    Rgb expected;
};

class EnvironmentTest : public TexturedTest, public ::testing::WithParamInterface<EnvironmentCase> {};

TEST_P(EnvironmentTest, MapsTheLayerTextureByTheVertexNormals)
{
    const EnvironmentCase& c = GetParam();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, 1, 1000);
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(0, 0, -100);
    glBindTexture(GL_TEXTURE_2D, makeTexture({blue, blue, blue, blue, blue, red, red, blue,
                                              blue, red, red, blue, blue, blue, blue, blue}));
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);

    MeshSpec mesh{square(-1, -1, 1, 1), std::vector<Vector3>(4, c.normal)};
    if (c.quad)
        mesh.faces = {{{0, 1, 2, 3}}};
    else
        mesh.faces = {{{0, 1, 2}}, {{0, 2, 3}}};
    object = buildObject({mesh});
    drawEnvironment(object);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);

    EXPECT_TRUE(near(at(256, 256), c.expected));
    EXPECT_TRUE(near(at(100, 400), c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Normals, EnvironmentTest,
    ::testing::Values(EnvironmentCase{"FacingTheViewer", {0, 0, 1}, false, red},
                      EnvironmentCase{"FacingTheViewerAsPolygon", {0, 0, 1}, true, red},
                      EnvironmentCase{"TurnedRight", {0.70710678f, 0, 0.70710678f}, false, blue},
                      EnvironmentCase{"TurnedDownAsPolygon", {0, -0.70710678f, 0.70710678f}, true, blue}),
    CaseName());

}
