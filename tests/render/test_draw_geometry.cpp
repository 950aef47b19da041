#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "render/draw_geometry.h"
#include "tests/render/draw_fixture.h"

namespace {

const Rgb black{0, 0, 0};
const Rgb orange{255, 128, 0};

class GeometryTest : public DrawTest {
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        glColor3f(1, 0.5f, 0);
    }
};

TEST_F(GeometryTest, ColorCoversTheTriangle)
{
    object = buildObject({{{{100, 100, 0}, {400, 100, 0}, {100, 400, 0}}, {}, {{{0, 1, 2}}}}});
    drawFaces(object);
    EXPECT_TRUE(near(at(150, 150), orange));
    EXPECT_TRUE(near(at(350, 350), black));
}

TEST_F(GeometryTest, AQuadAmongTrianglesSendsEveryFaceWholeAndNoTransparentFace)
{
    std::vector<Vector3> positions = square(200, 200, 400, 400);
    positions.insert(positions.end(), {{50, 50, 0}, {150, 50, 0}, {50, 150, 0}, {50, 300, 0}, {150, 300, 0}, {50, 400, 0}});
    MeshSpec mesh{positions, {}, {{{4, 5, 6}}, {{0, 1, 2, 3}}}, {{{7, 8, 9}}}};
    object = buildObject({mesh});

    drawFaces(object);
    EXPECT_TRUE(near(at(70, 70), orange));
    EXPECT_TRUE(near(at(380, 250), orange));
    EXPECT_TRUE(near(at(250, 380), orange));
    EXPECT_TRUE(near(at(70, 320), black));
}

TEST_F(GeometryTest, WireframeShowsTheEdgesOnly)
{
    object = buildObject({{square(100.5f, 100.5f, 300.5f, 300.5f), {}, {{{0, 1, 2, 3}}}}});
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    drawFaces(object);
    EXPECT_TRUE(near(at(200, 100), orange));
    EXPECT_TRUE(near(at(300, 200), orange));
    EXPECT_TRUE(near(at(200, 200), black));
}

TEST_F(GeometryTest, VertexesDrawsEveryVertexOfEveryMeshUsedOrNot)
{
    object = buildObject({{{{10.5f, 20.5f, 0}, {30.5f, 40.5f, 0}, {50.5f, 60.5f, 0}}, {}, {{{0, 1, 1}}}},
                          {{{70.5f, 80.5f, 0}}}});
    glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
    drawVertexes(object);
    EXPECT_EQ(litPixels(), 4);
    for (auto [x, y] : {std::pair{10, 20}, {30, 40}, {50, 60}, {70, 80}})
        EXPECT_TRUE(near(at(x, y), orange)) << x << ", " << y;
}

TEST_F(GeometryTest, BoxInLineModeShowsAllTwelveEdgesSeenObliquely)
{
    glTranslatef(256, 256, 0);
    glRotatef(30, 1, 0, 0);
    glRotatef(40, 0, 1, 0);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    const BoundingBox box{{-100, -60, -80}, {100, 60, 80}};
    drawBox(box);

    GLdouble modelview[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    auto lit = [&](double x, double y, double z) {
        GLdouble sx, sy, sz;
        gluProject(x, y, z, modelview, projection, viewport, &sx, &sy, &sz);
        return at(static_cast<int>(sx), static_cast<int>(sy)) != black;
    };
    // The midpoint of every edge: along x, along y, along z.
    for (float a : {-1, 1})
        for (float b : {-1, 1}) {
            EXPECT_TRUE(lit(0, 60 * a, 80 * b)) << a << ", " << b;
            EXPECT_TRUE(lit(100 * a, 0, 80 * b)) << a << ", " << b;
            EXPECT_TRUE(lit(100 * a, 60 * b, 0)) << a << ", " << b;
        }
}

TEST_F(GeometryTest, SphereIsADiscOfItsRadiusAtItsCentreAndKeepsTheMatrix)
{
    drawSphere({{200, 300, 0}, 100});

    for (int degrees = 0; degrees < 360; degrees += 45) {
        const double angle = degrees * 3.14159265358979 / 180;
        const int insideX = 200 + static_cast<int>(90 * std::cos(angle)), insideY = 300 + static_cast<int>(90 * std::sin(angle));
        const int outsideX = 200 + static_cast<int>(105 * std::cos(angle)), outsideY = 300 + static_cast<int>(105 * std::sin(angle));
        EXPECT_TRUE(near(at(insideX, insideY), orange)) << degrees;
        EXPECT_TRUE(near(at(outsideX, outsideY), black)) << degrees;
    }
    GLfloat modelview[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(modelview[i], i % 5 == 0 ? 1 : 0) << i;
}

// Seen along its axis in line mode the sphere shows its slices as spokes and
// its stacks as rings at the radius times sin(180 k / stacks degrees).
TEST_F(GeometryTest, SphereHasTwentySlicesAndTwentyStacks)
{
    const double radius = 240;
    const double pi = 3.14159265358979;
    // Turned back against drawSphere's own quarter turn about x, so the axis
    // points at the viewer.
    glTranslatef(256, 256, 0);
    glRotatef(-90, 1, 0, 0);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glLineWidth(3);
    drawSphere({{0, 0, 0}, float(radius)});
    glLineWidth(1);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    const std::vector<uint8_t> frame = gl.readFrame();
    auto litAt = [&](double distance, double angle) {
        const long x = std::lround(256 + distance * std::cos(angle));
        const long y = std::lround(256 + distance * std::sin(angle));
        const uint8_t* p = &frame[(y * HeadlessGL::size + x) * 3];
        return p[0] || p[1] || p[2];
    };

    // The spokes, where a circle at half the radius (clear of every ring) crosses them.
    const int steps = 4096;
    std::vector<bool> onCircle(steps);
    for (int i = 0; i < steps; i++)
        onCircle[i] = litAt(radius / 2, 2 * pi * i / steps);
    const int dark = int(std::find(onCircle.begin(), onCircle.end(), false) - onCircle.begin());
    ASSERT_LT(dark, steps);
    // Counted from a dark sample, so that no spoke straddles the start.
    auto litFromDark = [&](int i) { return onCircle[(dark + i) % steps]; };
    std::vector<double> spokes;
    int runStart = 0;
    for (int i = 1; i <= steps; i++) {
        if (litFromDark(i) && !litFromDark(i - 1))
            runStart = i;
        if (!litFromDark(i) && litFromDark(i - 1))
            spokes.push_back(2 * pi * (dark + (runStart + i - 1) / 2.0) / steps);
    }
    ASSERT_EQ(spokes.size(), 20u);

    // The rings met between two spokes from a quarter to three quarters of the
    // radius: those at sin 18, 27, 36 and 45 degrees.
    const double between = (spokes[0] + spokes[1]) / 2;
    int rings = 0;
    for (double d = radius / 4; d <= radius * 3 / 4; d += 0.25)
        rings += litAt(d, between) && !litAt(d - 0.25, between);
    EXPECT_EQ(rings, 4);

    // The outline is the equator, twenty edges whose middles lie radius x cos 9 degrees out.
    double outermost = 0;
    for (double d = radius * 3 / 4; d <= radius + 8; d += 0.25)
        if (litAt(d, between))
            outermost = d;
    EXPECT_NEAR(outermost, radius * std::cos(pi / 20), 2.5);
}

}
