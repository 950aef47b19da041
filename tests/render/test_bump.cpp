/*
 * Checks drawBump, which lights textured meshes with a normal map on texture unit 0 and a
 * normalization cube map on unit 1 combined by DOT3, after writing each vertex's light vector in
 * its tangent frame; it also checks invertRigidMatrix. The BumpMode fixture makes the cube map
 * once per test and starts each frame black under an orthographic projection, so a quad built from
 * a TangentFrame can be read back at fixed pixels. The tests check the colour drawn, the light
 * vectors stored in the vertexes, and the GL state drawBump leaves behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "render/draw_bump.h"
#include "render/gl_extensions.h"
#include "render/normalization_cube_map.h"
#include "tests/gl/headless_gl.h"
#include "tests/render/frame_compare.h"
#include "tests/support/object_builder.h"

namespace {

// Three axes copied into every vertex by setFrame; the light vector's x, y and z are its
// components along tangent, binormal and normal in that order.
struct TangentFrame {
    Vector3 tangent;
    Vector3 binormal;
    Vector3 normal;
};

// With this frame, tangent-space and object-space coordinates coincide, so light vectors can be
// read off directly.
const TangentFrame identityFrame = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

// Compares axis by axis so a failure names the vector and axis that differ; 1e-5 allows for float
// rounding in the normalisation.
void expectVector(const Vector3& got, const Vector3& expected, const char* what)
{
    EXPECT_NEAR(got.x, expected.x, 1e-5) << what;
    EXPECT_NEAR(got.y, expected.y, 1e-5) << what;
    EXPECT_NEAR(got.z, expected.z, 1e-5) << what;
}

// The viewport's state at a Bump layer, with an orthographic view of
// -1..1 in x and y, so the quad below covers pixels 128..384 of the frame.
class BumpMode : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Called only for its side effect, before the extension check and the cube map creation.
        HeadlessGL::instance();
        // ASSERT ends the test here when extensionsAvailable is false, before any extension entry
        // point is used.
        ASSERT_TRUE(extensionsAvailable);
        cubeMap = createNormalizationCubeMap();
        startFrame();
    }

    // Static so that the loop in the first test can clear the frame between cases; glOrtho
    // multiplies the current projection, so it maps -1..1 onto the frame only if the projection
    // was identity beforehand.
    static void startFrame()
    {
        HeadlessGL::instance().resetFrame(0, 0, 0);
        glMatrixMode(GL_PROJECTION);
        glOrtho(-1, 1, -1, 1, -1, 1);
        // Left in modelview mode, where the glRotatef and glTranslatef calls of the cases apply.
        glMatrixMode(GL_MODELVIEW);
    }
    void TearDown() override
    {
        // Tests that free their object early set object to nullptr so that it is not destroyed a
        // second time here.
        destroyObject(object);
    }

    // A uniform normal map; (128, 128, 255) encodes +z.
    GLuint makeNormalMap(uint8_t red, uint8_t green, uint8_t blue)
    {
        // 4 x 4 texels of one colour, so linear filtering returns that colour anywhere on the
        // quad.
        const int side = 4;
        std::vector<uint8_t> rgb;
        for (int k = 0; k < side * side; k++)
            rgb.insert(rgb.end(), {red, green, blue});
        GLuint name;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, side, side, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        return name;
    }

    // A square facing the viewer, every vertex with the same tangent frame.
    void buildQuad(const TangentFrame& frame, bool textured = true)
    {
        // Corners counter-clockwise seen from +z, texture coordinates 0..1; the -0.5..0.5 square
        // lands on the middle half of the frame under the -1..1 view.
        FaceSpec face = {{0, 1, 2, 3}, {{{0, 0}}, {{1, 0}}, {{1, 1}}, {{0, 1}}}};
        object = buildObject({{{{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}},
                               {},
                               {face},
                               {},
                               textured}});
        // Overwrites whatever frame buildObject gave the vertexes, so each case sets the vectors
        // exactly.
        setFrame(object->meshes[0], frame);
    }

    static void setFrame(Mesh& mesh, const TangentFrame& frame)
    {
        for (int k = 0; k < mesh.vertexCount; k++) {
            mesh.vertexes[k].tangent = frame.tangent;
            mesh.vertexes[k].binormal = frame.binormal;
            mesh.vertexes[k].normal = frame.normal;
        }
    }

    GLuint cubeMap = 0;
    Object3D* object = nullptr;
};

TEST_F(BumpMode, PixelIsTheDotProductOfColouredNormalMapAndLight)
{
    // With the identity modelview the light is straight ahead: +z in the
    // identity frame, +x in the turned one.
    const TangentFrame turnedFrame = {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}};
    struct Case {
        const char* what;
        uint8_t map[3];
        float colour[3];
        TangentFrame frame;
        int grey;
    };
    // Grey is expected in all three channels at the quad's centre, within 2. Facing away gives a
    // negative dot product, which comes out as 0. With blue scaled, the colour modulates the map
    // first, so blue is about 191, a quarter above the midpoint instead of a half, which halves
    // 253 to about 126. In the turned frame the tangent points along +z toward the light, so a map
    // encoding +x in red faces it.
    const Case cases[] = {
        {"map facing the light", {128, 128, 255}, {1, 1, 1}, identityFrame, 253},
        {"map facing away", {128, 128, 0}, {1, 1, 1}, identityFrame, 0},
        {"blue scaled by 0.75 first", {128, 128, 255}, {1, 1, 0.75f}, identityFrame, 126},
        {"light along the tangent", {255, 128, 128}, {1, 1, 1}, turnedFrame, 253},
    };
    for (const Case& c : cases) {
        // Each case starts black; the pixel at (40, 40) lies outside the 128..384 quad and must
        // stay black.
        startFrame();
        GLuint normalMap = makeNormalMap(c.map[0], c.map[1], c.map[2]);
        buildQuad(c.frame);
        glColor3fv(c.colour);

        drawBump(object, normalMap, cubeMap);

        auto inside = HeadlessGL::instance().pixel(256, 256);
        for (int channel = 0; channel < 3; channel++)
            EXPECT_NEAR(inside[channel], c.grey, 2) << c.what << " channel " << channel;
        auto outside = HeadlessGL::instance().pixel(40, 40);
        EXPECT_EQ(outside[0] + outside[1] + outside[2], 0) << c.what;
        // Freed and nulled here so TearDown does not free it again; each case makes and deletes
        // its own normal map.
        destroyObject(object);
        object = nullptr;
        glDeleteTextures(1, &normalMap);
    }
}

TEST_F(BumpMode, LightVectorsAreInTheTangentFrameOfEveryMesh)
{
    // Identity modelview: the light is at (0, 0, 500). The untextured mesh is
    // not drawn but still gets its vectors, from the normal alone.
    object = buildObject({
        {{{300, 0, 100}, {0, 0, 500}}, {{0, 0, 2}, {0, 0, 1}}, {}, {}, true},
        {{{0, 400, 200}}, {{0, 0, 1}}},
    });
    // Only mesh 0 gets tangents and binormals. Worked: from (300, 0, 100) the light lies along
    // (-300, 0, 400), unit (-0.6, 0, 0.8); dotted with tangent, binormal and the unnormalised
    // normal (0, 0, 2) it gives (-0.6, 0, 1.6).
    for (int k = 0; k < 2; k++) {
        object->meshes[0].vertexes[k].tangent = identityFrame.tangent;
        object->meshes[0].vertexes[k].binormal = identityFrame.binormal;
    }
    GLuint normalMap = makeNormalMap(128, 128, 255);

    drawBump(object, normalMap, cubeMap);

    expectVector(object->meshes[0].vertexes[0].lightVector, {-0.6f, 0, 1.6f}, "normal not rescaled");
    // At the light the distance is zero, and the stored vector is zero rather than a normalised
    // one.
    expectVector(object->meshes[0].vertexes[1].lightVector, {0, 0, 0}, "vertex at the light");
    // From (0, 400, 200) the light lies along (0, -0.8, 0.6); only the normal contributes, giving
    // 0.6 in z.
    expectVector(object->meshes[1].vertexes[0].lightVector, {0, 0, 0.6f}, "untextured mesh");
}

TEST_F(BumpMode, LightFollowsTheViewRotationButNotItsTranslation)
{
    struct Case {
        const char* what;
        void (*setModelview)();
        Vector3 light;
    };
    // The vertex is at the origin and the light straight ahead in eye space, so the expected
    // vector is +z carried back into object space: a quarter turn about y sends it to -x, and the
    // extra mirror in x flips it to +x. The results are exact axes, so any share of the
    // translation (3, 4, 5) reaching the light would tilt them.
    const Case cases[] = {
        {"identity", [] {}, {0, 0, 1}},
        {"turned and moved",
         [] {
             glRotatef(90, 0, 1, 0);
             glTranslatef(3, 4, 5);
         },
         {-1, 0, 0}},
        {"turned, mirrored in x and moved",
         [] {
             glRotatef(90, 0, 1, 0);
             glScalef(-1, 1, 1);
             glTranslatef(3, 4, 5);
         },
         {1, 0, 0}},
    };
    object = buildObject({{{{0, 0, 0}}, {{0, 0, 1}}, {}, {}, true}});
    setFrame(object->meshes[0], identityFrame);
    GLuint normalMap = makeNormalMap(128, 128, 255);
    for (const Case& c : cases) {
        // Reset per case because the case's rotations and translations multiply onto the current
        // matrix.
        glLoadIdentity();
        c.setModelview();
        drawBump(object, normalMap, cubeMap);
        expectVector(object->meshes[0].vertexes[0].lightVector, c.light, c.what);
    }
}

TEST_F(BumpMode, UntexturedMeshIsNotDrawn)
{
    // Untextured meshes have no tangents or binormals.
    buildQuad({{0, 0, 0}, {0, 0, 0}, {0, 0, 1}}, false);
    GLuint normalMap = makeNormalMap(128, 128, 255);

    drawBump(object, normalMap, cubeMap);

    // Equal to an all-zero frame of the same size with no tolerance: not a single pixel was drawn.
    const Frame frame = HeadlessGL::instance().readFrame();
    EXPECT_TRUE(framesNear(frame, Frame(frame.size(), 0), 0));
    // The light vector is still written, here along the normal, since the quad's other two axes
    // are zero.
    expectVector(object->meshes[0].vertexes[0].lightVector, {0, 0, 1}, "rewritten all the same");
}

TEST_F(BumpMode, LeavesUnitZeroActiveAndBothUnitsOff)
{
    buildQuad(identityFrame);
    GLuint normalMap = makeNormalMap(128, 128, 255);
    // Projection mode before the call shows that the modelview mode found afterwards was set by
    // drawBump itself.
    glMatrixMode(GL_PROJECTION);

    drawBump(object, normalMap, cubeMap);

    GLint value = 0;
    glGetIntegerv(GL_MATRIX_MODE, &value);
    EXPECT_EQ(value, GL_MODELVIEW);
    glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &value);
    EXPECT_EQ(value, GL_TEXTURE0_ARB);
    glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE_ARB, &value);
    EXPECT_EQ(value, GL_TEXTURE0_ARB);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
    EXPECT_EQ(GLuint(value), normalMap);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &value);
    EXPECT_EQ(value, GL_MODULATE);

    // Unit 1's texture state can only be queried while it is the active unit.
    glext::glActiveTextureARB(GL_TEXTURE1_ARB);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP_ARB));
    glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP_ARB, &value);
    EXPECT_EQ(GLuint(value), cubeMap);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, &value);
    EXPECT_EQ(value, GL_DOT3_RGB_ARB);
    // Switching back to unit 0 leaves later tests with the active unit drawBump left.
    glext::glActiveTextureARB(GL_TEXTURE0_ARB);
}

TEST(InvertRigidMatrix, TimesTheMatrixGivesIdentity)
{
    struct Case {
        const char* what;
        void (*build)();
    };
    // The mirror case has determinant -1, but its 3 x 3 part is still orthonormal, so it is rigid
    // in the sense tested.
    const Case cases[] = {
        {"rotation and translation",
         [] {
             glTranslatef(7, -2, 30);
             glRotatef(35, 1, 2, 3);
         }},
        {"with a mirror in x",
         [] {
             glTranslatef(7, -2, 30);
             glRotatef(-60, 0, 1, 1);
             glScalef(-1, 1, 1);
         }},
    };
    HeadlessGL::instance().resetFrame();
    for (const Case& c : cases) {
        glLoadIdentity();
        c.build();
        float m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        float n[16];
        // Inverted in a copy so that m keeps the original for the product.
        std::copy(m, m + 16, n);
        invertRigidMatrix(n);
        // Column-major as GL stores it: m[k * 4 + row] is row row, column k, so sum is entry (row,
        // column) of m times n, which must be the identity.
        for (int column = 0; column < 4; column++) {
            for (int row = 0; row < 4; row++) {
                float sum = 0;
                for (int k = 0; k < 4; k++)
                    sum += m[k * 4 + row] * n[column * 4 + k];
                EXPECT_NEAR(sum, row == column ? 1 : 0, 1e-5) << c.what << " row " << row << " column " << column;
            }
        }
    }
}

TEST(InvertRigidMatrix, ExchangesRotationAndIgnoresTheBottomRow)
{
    // Element k holds k + 1; the bottom row (3, 7, 11, 15) would not be read
    // even if it were not (0, 0, 0, 1).
    float m[16];
    for (int k = 0; k < 16; k++)
        m[k] = float(k + 1);
    invertRigidMatrix(m);
    // The upper 3 x 3 is transposed and the translation becomes minus its product with the column
    // (13, 14, 15): -(1·13 + 2·14 + 3·15) = -86, then -254 and -422; the bottom row comes out 0,
    // 0, 0, 1.
    const float expected[16] = {1, 5, 9, 0, 2, 6, 10, 0, 3, 7, 11, 0, -86, -254, -422, 1};
    for (int k = 0; k < 16; k++)
        EXPECT_EQ(m[k], expected[k]) << "element " << k;
}

}
