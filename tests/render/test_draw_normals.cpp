/*
 * Checks the drawing of face normals, vertex normals and each vertex's tangent frame on a headless
 * frame. Each test builds an object from mesh specs and draws with a line length in pixels. It
 * then counts the lit pixels and samples points along the expected lines, so an error in either
 * length or direction shows.
 */
#include <gtest/gtest.h>

#include "render/draw_normals.h"
#include "tests/render/draw_fixture.h"

namespace {

class NormalsTest : public DrawTest {
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        // The tests count and sample white pixels, so the colour is set to white before each draw.
        glColor3f(1, 1, 1);
    }
};

TEST_F(NormalsTest, FaceNormalsRunFromTheCentroidOfFacesWithThreeCornersOrMore)
{
    // Only the triangle's line shows: 50 pixels from its centroid (130.5, 130.5).
    std::vector<Vector3> positions{{100.5f, 100.5f, 0}, {190.5f, 100.5f, 0}, {100.5f, 190.5f, 0},
                                   {300.5f, 300.5f, 0}, {400.5f, 300.5f, 0}};
    const Vector3 right{1, 0, 0};
    // The two-corner face {3, 4} draws no line, so the 50 lit pixels come from the triangle alone:
    // centroid (130.5, 130.5) plus 50 along x ends at (180.5, 130.5), passing (170, 130).
    MeshSpec mesh{positions, {}, {{{0, 1, 2}, {}, -1, right}, {{3, 4}, {}, -1, right}}, {{{0, 1, 2}, {}, -1, {0, 1, 0}}}};
    object = buildObject({mesh});
    drawFaceNormals(object, 50);
    EXPECT_NEAR(litPixels(), 50, 1);
    EXPECT_TRUE(near(at(170, 130), {255, 255, 255}));
}

TEST_F(NormalsTest, FaceNormalOfAQuadRunsFromTheCentroidOfAllFourCorners)
{
    // All four corners: (150.5, 175.5); the first three alone would give
    // (167.2, 133.8).
    std::vector<Vector3> positions{{100.5f, 100.5f, 0}, {200.5f, 100.5f, 0}, {200.5f, 200.5f, 0}, {100.5f, 300.5f, 0}};
    object = buildObject({{positions, {}, {{{0, 1, 2, 3}, {}, -1, {1, 0, 0}}}}});
    drawFaceNormals(object, 50);
    EXPECT_NEAR(litPixels(), 50, 1);
    EXPECT_TRUE(near(at(175, 175), {255, 255, 255}));
    // (190, 133) lies on the line from the three-corner centroid (167.2, 133.8), so it must stay
    // dark.
    EXPECT_TRUE(near(at(190, 133), {0, 0, 0}));
}

TEST_F(NormalsTest, VertexNormalsAreLengthTimesTheStoredNormal)
{
    std::vector<Vector3> positions{{100.5f, 100.5f, 0}, {300.5f, 300.5f, 0}};
    // The normals are not normalised: 20 × (0, 2, 0) draws 40 pixels up from (100.5, 100.5),
    // passing (100, 135), and (1, 0, 0) adds 20, for 60 in all.
    std::vector<Vector3> normals{{0, 2, 0}, {1, 0, 0}};
    object = buildObject({{positions, normals}});
    drawVertexNormals(object, 20);
    EXPECT_NEAR(litPixels(), 40 + 20, 2);
    EXPECT_TRUE(near(at(100, 135), {255, 255, 255}));
}

// The three lines of a vertex start at one pixel, which the last (blue) takes.
struct FrameCase {
    const char* name;
    Vector3 tangent, binormal;
    int red, green, blue;
};

class AllVertexNormalsTest : public NormalsTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(AllVertexNormalsTest, ColoursTangentBinormalAndNormal)
{
    const FrameCase& c = GetParam();
    // A zero tangent and binormal, as in the untextured case, must draw no red or green pixels.
    object = buildObject({{{{200.5f, 200.5f, 0}}, {{-1, 0, 0}}}});
    object->meshes[0].vertexes[0].tangent = c.tangent;
    object->meshes[0].vertexes[0].binormal = c.binormal;
    drawAllVertexNormals(object, 30);

    int red = 0, green = 0, blue = 0;
    std::vector<uint8_t> frame = gl.readFrame();
    for (size_t i = 0; i < frame.size(); i += 3) {
        Rgb p{frame[i], frame[i + 1], frame[i + 2]};
        red += p == Rgb{255, 0, 0};
        green += p == Rgb{0, 255, 0};
        blue += p == Rgb{0, 0, 255};
    }
    EXPECT_NEAR(red, c.red, 1);
    EXPECT_NEAR(green, c.green, 1);
    EXPECT_NEAR(blue, c.blue, 1);
    // Every lit pixel must be one of the three pure colours.
    EXPECT_EQ(red + green + blue, litPixels());

    GLfloat color[4];
    glGetFloatv(GL_CURRENT_COLOR, color);
    EXPECT_EQ((std::array<GLfloat, 4>{color[0], color[1], color[2], color[3]}), (std::array<GLfloat, 4>{0, 0, 1, 0}));
}

INSTANTIATE_TEST_SUITE_P(Meshes, AllVertexNormalsTest,
                         ::testing::Values(FrameCase{"Untextured", {0, 0, 0}, {0, 0, 0}, 0, 0, 30},
                                           FrameCase{"Textured", {1, 0, 0}, {0, 1, 0}, 29, 29, 30}),
                         CaseName());

}
