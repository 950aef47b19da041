/*
 * Checks the texts the viewport reports about its object, its GL driver and its view, then the
 * clear colour, the display toggles, the update switch and the benchmark. Number formatting is
 * checked on its own first, and the view text is expected to show numbers in the same form. Most
 * tests use the ViewportTest fixture's view and read its fields and its paints counter directly,
 * so a test can tell whether a call repainted without looking at the screen.
 */
#include <QLocale>
#include <QTest>
#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>

#include "render/gl_extensions.h"
#include "render/gl_headers.h"
#include "tests/support/images/image_compare.h"
#include "tests/viewport/fixture_objects.h"
#include "tests/viewport/viewport_fixture.h"
#include "viewport/number_text.h"

// The information texts, the clear colour, the toggles and the benchmark.

namespace {

class InfoTest : public ViewportTest {
protected:
    void loadTriangle() { ASSERT_EQ(load(writeFile("triangle.3ds", triangle3ds())), 1); }
};

// A locale whose decimal separator is "," for the length of a test, in Qt
// and, when the system has it, in the C library (the texts read neither).
class CommaLocale {
public:
    // The C locale name is copied into a string before the second setlocale call, because a later
    // setlocale call may overwrite the string the returned pointer points to.
    CommaLocale()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        saved = setlocale(LC_NUMERIC, nullptr);
        setlocale(LC_NUMERIC, "de_DE.UTF-8");
    }
    // Qt's default goes back to the C locale, whatever it was before the constructor ran.
    ~CommaLocale()
    {
        setlocale(LC_NUMERIC, saved.c_str());
        QLocale::setDefault(QLocale::c());
    }

private:
    std::string saved;
};

struct NumberCase {
    double value;
    const char* text;
};

}

TEST(NumberText, FollowsPercentGWithSixDigitsAndAFixedPoint)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const NumberCase cases[] = {
        {500.0, "500"},        {0.1f, "0.1"},           {-0.0, "0"},          {0.0, "0"},
        {-2.5, "-2.5"},        {123456.7, "123457"},    {999999.5, "1e+06"},  {1e6, "1e+06"},
        {1234567, "1.23457e+06"}, {0.0001, "0.0001"},   {0.00001234, "1.234e-05"}, {-3e-300, "-3e-300"},
        {inf, "inf"},          {-inf, "-inf"},          {nan, "nan"},         {-nan, "nan"},
    };
    // This is made after the table and stays alive through the loop, so every call runs with ','
    // as the locale separator while every expected text keeps '.'.
    CommaLocale comma;
    for (const NumberCase& c : cases)
        EXPECT_EQ(numberText(c.value), c.text) << "for " << c.text;
}

TEST_F(InfoTest, ObjectInformationWithoutObject)
{
    bool warn = false;
    EXPECT_EQ(view.getInfo(&warn), "No object loaded");
    EXPECT_TRUE(warn);
}

// The object's three counters are written directly. Each nonzero one adds its own line, in a fixed
// order, after one blank line, and the flag reports whether any line was added.
TEST_F(InfoTest, ObjectInformationListsCountsThenWarnings)
{
    loadTriangle();
    struct Case {
        int unknownPolygons, notOnlyTriangles, unknownTextureMaps;
        const char* warnings;
    };
    const Case cases[] = {
        {0, 0, 0, ""},
        {0, 3, 0, "\n\nNot only triangles"},
        {1, 1, 1, "\n\nUnknown polygons\nNot only triangles\nUnknown texture maps"},
        {2, 0, 5, "\n\nUnknown polygons\nUnknown texture maps"},
    };
    for (const Case& c : cases) {
        view.object->unknownPolygons = c.unknownPolygons;
        view.object->notOnlyTriangles = c.notOnlyTriangles;
        view.object->unknownTextureMaps = c.unknownTextureMaps;
        // The flag is set on every path, false too.
        bool warn = !*c.warnings;
        EXPECT_EQ(view.getInfo(&warn), QString("triangle.3ds\nMeshes: 1\nFaces: 1\nVertexes: 3") + c.warnings);
        EXPECT_EQ(warn, *c.warnings != 0);
    }
}

TEST_F(InfoTest, OpenGLInformationNamesTheDriver)
{
    view.makeCurrent();
    // The expected driver lines come from the same glGetString calls, so the test holds on any
    // driver.
    const QString driver = QString("Vendor: %1\nRenderer: %2\nVersion: %3")
                               .arg(reinterpret_cast<const char*>(glGetString(GL_VENDOR)),
                                    reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                                    reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    ASSERT_TRUE(view.getExtensions());
    EXPECT_EQ(view.getExtensionsInfo(), driver + "\n\nAll needed extensions are available");
    // Clearing the global extensionsAvailable makes getExtensions report failure and changes the
    // closing line. The value is put back afterwards so later tests see the real one.
    const int available = extensionsAvailable;
    extensionsAvailable = 0;
    EXPECT_FALSE(view.getExtensions());
    EXPECT_EQ(view.getExtensionsInfo(), driver + "\n\nNOT using extensions");
    extensionsAvailable = available;
}

TEST_F(InfoTest, ViewInformationInAnyLocale)
{
    CommaLocale comma;
    // A distance of -250 is shown as 250. Under the comma locale the other values take the number
    // forms checked above: -0.0f shows as 0 and -0.000012345f as -1.2345e-05.
    view.distance = -250;
    view.scalingFactor = 0.1f;
    view.center[0] = 1234567;
    view.center[1] = -0.000012345f;
    view.center[2] = -0.0f;
    view.rotation[0] = 12.5f;
    view.rotation[1] = std::numeric_limits<float>::infinity();
    view.rotation[2] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(view.getViewInfo(), "Distance: 250\nScaling Factor: 0.1\n\n"
                                  "Center X: 1.23457e+06\nCenter Y: -1.2345e-05\nCenter Z: 0\n\n"
                                  "Rotation X: 12.5\nRotation Y: inf\nRotation Z: nan");
    view.distance = 0;
    EXPECT_TRUE(view.getViewInfo().startsWith("Distance: 0\n")) << view.getViewInfo().toStdString();
}

TEST_F(InfoTest, ClearColourKeepsRedGreenBlueAndClearsWithAlphaZero)
{
    // The colour's alpha of 128 is not kept: the getter reports 255 and the GL clear value gets
    // alpha 0.
    view.setBackgroundColor(QColor(200, 100, 50, 128));
    EXPECT_EQ(view.getBackgroundColor(), QColor(200, 100, 50, 255));
    view.makeCurrent();
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_FLOAT_EQ(clear[0], 200 / 255.0f);
    EXPECT_FLOAT_EQ(clear[1], 100 / 255.0f);
    EXPECT_FLOAT_EQ(clear[2], 50 / 255.0f);
    EXPECT_EQ(clear[3], 0);
    // The next frame clears with it; setting it drew none.
    EXPECT_NE(countPixels(frame(), qRgb(200, 100, 50)), 512 * 512);
    view.update();
    EXPECT_EQ(countPixels(frame(), qRgb(200, 100, 50)), 512 * 512);
}

TEST_F(InfoTest, TogglesDoNotRepaint)
{
    loadTriangle();
    // With layer 0 disabled, the earlier frame shows no object, so the change after the later
    // update comes from the toggled displays. The toggles alone only set flags; they neither paint
    // nor alter the frame.
    view.setDisabled(0, true);
    view.update();
    const int paints = view.paints;
    const QImage before = frame();
    view.toggleDisplayOrigins(true);
    view.toggleRotateOrigin(true);
    EXPECT_TRUE(view.displayOrigins);
    EXPECT_TRUE(view.rotateOverOrigin);
    EXPECT_EQ(view.paints, paints);
    EXPECT_TRUE(imagesEqual(frame(), before));
    view.update();
    EXPECT_FALSE(imagesEqual(frame(), before));
}

TEST_F(InfoTest, UpdateRepaintsOnlyWhileUpdatesAreOn)
{
    loadTriangle();
    // With updates off, update paints nothing. Once updates are on, it paints right away, and
    // handling events afterwards adds no second paint.
    view.setUpdates(false);
    const int paints = view.paints;
    view.update();
    EXPECT_EQ(view.paints, paints);
    view.setUpdates(true);
    view.update();
    EXPECT_EQ(view.paints, paints + 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.paints, paints + 1);
}

TEST_F(InfoTest, BenchmarkPaintsAFullTurnAndRestoresTheRotation)
{
    loadTriangle();
    view.setRenderMode(0, 6);
    view.setUpdates(false);
    const float kept = 33.3f;
    view.rotation[1] = kept;
    const int paints = view.paints;
    // Updates are off, yet benchmark paints 181 frames by itself and returns a positive rate; a
    // later event pass adds no paints.
    const float rate = view.benchmark();
    EXPECT_EQ(view.paints - paints, 181);
    // This is compared as bytes, so the rotation must be the very float it was before the turn,
    // not just one that compares equal.
    EXPECT_EQ(std::memcmp(&view.rotation[1], &kept, sizeof kept), 0);
    EXPECT_GT(rate, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.paints - paints, 181);
}
