#include <QTest>

#include "render/gl_headers.h"

#include "tests/support/images/image_compare.h"
#include "tests/viewport/fixture_objects.h"
#include "tests/viewport/viewport_fixture.h"

// The frame as the viewport draws it: real widget, real GL, pixels read back.

namespace {

const QRgb black = qRgb(0, 0, 0);
const QRgb lightGrey = qRgb(191, 191, 191);
const int colorMode = 4;
const int invertFilter = 1;

// Mean column of the pixels that are not black.
double litCentroidX(const QImage& image)
{
    double sum = 0;
    int count = 0;
    for (int y = 0; y < image.height(); y++)
        for (int x = 0; x < image.width(); x++)
            if ((image.pixel(x, y) & 0xffffff) != 0) {
                sum += x + 0.5;
                count++;
            }
    return count ? sum / count : -1;
}

class FrameTest : public ViewportTest {
protected:
    void loadTriangle3ds() { ASSERT_EQ(load(writeFile("triangle.3ds", triangle3ds())), 1); }
    void loadTriangleLwo2() { ASSERT_EQ(load(writeFile("triangle.lwo", triangleLwo2())), 1); }

    QImage paint()
    {
        view.update();
        return frame();
    }
};

}

TEST_F(FrameTest, WorkTexturesAreMadeWithTheContext)
{
    view.makeCurrent();
    struct Expected {
        unsigned int name;
        GLint luminanceBits;
        GLint redBits;
    };
    for (const Expected& texture : {Expected{view.screenTexture, 0, 8}, Expected{view.saveTexture, 0, 8},
                                    Expected{view.luminanceTexture, 8, 0}}) {
        ASSERT_TRUE(glIsTexture(texture.name));
        glBindTexture(GL_TEXTURE_2D, texture.name);
        GLint value = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &value);
        EXPECT_EQ(value, 512);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &value);
        EXPECT_EQ(value, 512);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_LUMINANCE_SIZE, &value);
        EXPECT_EQ(value, texture.luminanceBits);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_RED_SIZE, &value);
        EXPECT_EQ(value, texture.redBits);
        for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T}) {
            glGetTexParameteriv(GL_TEXTURE_2D, wrap, &value);
            EXPECT_EQ(value, GL_CLAMP_TO_EDGE);
        }
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
        EXPECT_EQ(value, GL_LINEAR);
    }
    EXPECT_NE(view.cubeMapTexture, 0u);
}

TEST_F(FrameTest, WithoutObjectOnlyTheClearColourIsDrawn)
{
    view.setBackgroundColor(QColor(10, 20, 30));
    view.setRenderMode(0, colorMode);
    view.addLayer("Invert");
    view.setEffectMode(1, 1);
    view.setFilterMode(1, invertFilter);
    EXPECT_EQ(countPixels(paint(), qRgb(10, 20, 30)), 512 * 512);
}

TEST_F(FrameTest, DefaultLayerDrawsTheVertexesAsLightGreyPoints)
{
    loadTriangle3ds();
    const QImage image = paint();
    EXPECT_EQ(countPixels(image, lightGrey), 3);
    EXPECT_EQ(countPixels(image, black), 512 * 512 - 3);
    for (const Vector3& corner : fixtureTriangle)
        EXPECT_TRUE(colourNear(image, projectObjectPoint(corner), lightGrey))
            << "corner " << corner.x << ", " << corner.y;
}

TEST_F(FrameTest, FilterLayerWorksOnWhatTheLayersBelowDrew)
{
    loadTriangle3ds();
    view.setRenderMode(0, colorMode);
    view.addLayer("Invert");
    view.setEffectMode(1, 1);
    view.setFilterMode(1, invertFilter);
    view.setColor(1, qRgba(255, 255, 255, 255));
    const QImage image = paint();
    const QPointF inside = projectObjectPoint({10, 8, 0});
    EXPECT_TRUE(closeColour(image.pixel(inside.toPoint()), qRgb(64, 64, 64)));
    EXPECT_TRUE(closeColour(image.pixel(5, 5), qRgb(255, 255, 255)));
}

TEST_F(FrameTest, DisabledLayerChangesNothing)
{
    loadTriangle3ds();
    view.setRenderMode(0, colorMode);
    const QImage alone = paint();

    // A filter and a render layer that would both change the frame, disabled.
    view.addLayer("Invert");
    view.setEffectMode(1, 1);
    view.setFilterMode(1, invertFilter);
    view.setDisabled(1, true);
    view.addLayer("Red");
    view.setRenderMode(2, colorMode);
    view.setColor(2, qRgba(255, 0, 0, 255));
    view.setSrcBlend(2, 1);
    view.setDstBlend(2, 1);
    view.setDisabled(2, true);
    EXPECT_TRUE(imagesEqual(paint(), alone));

    view.setDisabled(1, false);
    EXPECT_FALSE(imagesEqual(paint(), alone));
}

TEST_F(FrameTest, Lwo2ObjectIsMirroredInX)
{
    loadTriangle3ds();
    view.setRenderMode(0, colorMode);
    const QImage solid3ds = paint();
    loadTriangleLwo2();
    const QImage solidLwo2 = paint();

    // The right angle sits left of the centre in a 3DS object and right of it
    // in the mirrored LWO2 object; the two frames mirror each other.
    const int lit = 512 * 512 - countPixels(solid3ds, black);
    EXPECT_GT(lit, 1000);
    EXPECT_LT(litCentroidX(solid3ds), 240);
    EXPECT_NEAR(litCentroidX(solidLwo2), 512 - litCentroidX(solid3ds), 0.5);
    EXPECT_NEAR(512 * 512 - countPixels(solidLwo2, black), lit, lit / 100);
    EXPECT_TRUE(colourNear(solidLwo2, projectObjectPoint({2, 2, 0}), lightGrey));
    EXPECT_GT(projectObjectPoint({2, 2, 0}).x(), 256);
}

// LightWave lists a polygon's corners clockwise as seen from its visible side
// in its left-handed space, so the fixture triangle, counter-clockwise in the
// file's numbers, faces the camera in both formats.
TEST_F(FrameTest, CullingKeepsTheVisibleSideOfBothFormats)
{
    for (bool lwo2 : {false, true}) {
        if (lwo2)
            loadTriangleLwo2();
        else
            loadTriangle3ds();
        view.setRenderMode(0, colorMode);
        view.setCull(0, 1);
        EXPECT_GT(512 * 512 - countPixels(paint(), black), 1000) << (lwo2 ? "LWO2" : "3DS") << ", back faces culled";
        view.setCull(0, 2);
        EXPECT_EQ(countPixels(paint(), black), 512 * 512) << (lwo2 ? "LWO2" : "3DS") << ", front faces culled";
    }
}

struct AxesCase {
    const char* name;
    bool lwo2;
    bool rotateOverOrigin;
};

void PrintTo(const AxesCase& axes, std::ostream* out)
{
    *out << axes.name;
}

class OriginAxesTest : public FrameTest, public ::testing::WithParamInterface<AxesCase> {};

// Axes at the object's origin and at its bounding-sphere centre, never
// mirrored: the red axis always points right, the green one up.
TEST_P(OriginAxesTest, ShowTheObjectOriginAndTheSphereCentre)
{
    if (GetParam().lwo2)
        loadTriangleLwo2();
    else
        loadTriangle3ds();
    view.setDisabled(0, true);
    view.toggleDisplayOrigins(true);
    view.toggleRotateOrigin(GetParam().rotateOverOrigin);
    const QImage image = paint();

    // Relative to the turning point: without rotateOverOrigin the centre
    // translation moves the object's origin, with it the sphere centre moves
    // the other way.
    const Vector3 centre{view.center[0], view.center[1], view.center[2]};
    const Vector3 none{0, 0, 0};
    const Vector3 away{-centre.x, -centre.y, -centre.z};
    const Vector3 origin = GetParam().rotateOverOrigin ? none : centre;
    const Vector3 sphere = GetParam().rotateOverOrigin ? away : none;
    const float half = 1.5f * view.scalingFactor;
    for (const Vector3& start : {origin, sphere}) {
        EXPECT_TRUE(colourNear(image, project({start.x + half, start.y, start.z}), qRgb(255, 0, 0)))
            << "red axis from " << start.x << ", " << start.y;
        EXPECT_TRUE(colourNear(image, project({start.x, start.y + half, start.z}), qRgb(0, 255, 0)))
            << "green axis from " << start.x << ", " << start.y;
        EXPECT_FALSE(colourNear(image, project({start.x - half, start.y, start.z}), qRgb(255, 0, 0), 0));
    }
    view.toggleDisplayOrigins(false);
    EXPECT_EQ(countPixels(paint(), black), 512 * 512);
}

INSTANTIATE_TEST_SUITE_P(Settings, OriginAxesTest,
                         ::testing::Values(AxesCase{"CentreTranslated3ds", false, false},
                                           AxesCase{"OverObjectOrigin3ds", false, true},
                                           AxesCase{"CentreTranslatedLwo2", true, false},
                                           AxesCase{"OverObjectOriginLwo2", true, true}),
                         [](const auto& axes) { return std::string(axes.param.name); });

// The camera frames an object on its bounding sphere, so the same object ten
// times larger fills the same pixels; the axes, measured in the scaling
// factor, must keep their length against it.
TEST_F(FrameTest, OriginAxesKeepTheirLengthAgainstTheObject)
{
    loadTriangle3ds();
    view.toggleDisplayOrigins(true);
    const QImage fixtureSize = paint();
    EXPECT_GT(countPixels(fixtureSize, qRgb(255, 0, 0)), 20);

    std::vector<Vector3> larger;
    for (const Vector3& corner : fixtureTriangle)
        larger.push_back({10 * corner.x, 10 * corner.y, 10 * corner.z});
    ASSERT_EQ(load(writeFile("larger.3ds", object3ds(larger))), 1);
    EXPECT_TRUE(imagesEqual(paint(), fixtureSize));
}
