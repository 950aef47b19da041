/*
 * Tests the extension probe initExtensions on the real headless driver and on a fake driver. Each
 * test sets the fake's extension string, window-system string and known entry points. Probes reach
 * the fake through the global pointer fake, which the fixture aims at its own FakeDriver in SetUp
 * and clears in TearDown. TearDown then probes the real driver again, so that extensionsAvailable
 * and the entry points hold real values for later tests. The fake records every name looked up, so
 * tests can check which entry points were asked for. Further tests cover the headless
 * window-system binding, switching texture units, and writing and reading back pixels.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "render/gl_extensions.h"
#include "tests/gl/headless_gl.h"
#include "tests/render/frame_compare.h"

namespace {

// With all six listed the probe returns 1; dot3 is not among them.
const char* const neededExtensions =
    "GL_ARB_multitexture GL_ARB_texture_cube_map GL_ARB_texture_env_add "
    "GL_ARB_texture_env_combine GL_EXT_blend_subtract GL_SGIS_generate_mipmap";

// A driver that lists the given extensions and knows the given entry points.
struct FakeDriver {
    std::string glString;
    std::string windowSystemString;
    std::set<std::string> knownNames;
    // When false, the unit-count query writes nothing, which shows the value the probe starts
    // from.
    bool fillsTextureUnits = true;
    // Every name passed to the entry-point lookup, in call order.
    std::vector<std::string> lookups;
};

// Set by the fixture; the captureless lambdas in fakeDriver can reach the fake only through a
// global.
FakeDriver* fake = nullptr;

// Returned for every known name other than wglGetExtensionsStringARB.
void fakeEntryPoint() {}

const char* fakeWindowSystemString(void*)
{
    return fake->windowSystemString.c_str();
}

// Answers the probe's string, integer, entry-point and surface queries from the current fake. The
// maximum texture size is 2048, and the unit count is 4 unless fillsTextureUnits is off.
const ExtensionDriver fakeDriver = {
    [] { return fake->glString.c_str(); },
    [](GLenum name, GLint* value) {
        if (name == GL_MAX_TEXTURE_SIZE)
            *value = 2048;
        else if (name == GL_MAX_TEXTURE_UNITS_ARB && fake->fillsTextureUnits)
            *value = 4;
    },
    [](const char* name) -> GLProc {
        fake->lookups.push_back(name);
        if (!fake->knownNames.count(name))
            return nullptr;
        // This name gets a function that returns the fake's window-system string, so the probe can
        // search it.
        if (std::string(name) == "wglGetExtensionsStringARB")
            return reinterpret_cast<GLProc>(&fakeWindowSystemString);
        return &fakeEntryPoint;
    },
    [] { return static_cast<void*>(nullptr); },
};

std::set<std::string> allEntryPoints()
{
    return {"glActiveTextureARB", "glClientActiveTextureARB", "glMultiTexCoord2fARB", "glMultiTexCoord2fvARB",
            "glMultiTexCoord3fARB", "glMultiTexCoord3fvARB", "glCompressedTexImage2DARB", "glLockArraysEXT",
            "glUnlockArraysEXT", "glBlendEquationEXT", "wglGetExtensionsStringARB", "wglCreatePbufferARB",
            "wglGetPbufferDCARB", "wglReleasePbufferDCARB", "wglDestroyPbufferARB", "wglQueryPbufferARB",
            "wglMakeContextCurrentARB", "wglGetPixelFormatAttribivARB", "wglGetPixelFormatAttribfvARB",
            "wglChoosePixelFormatARB", "wglBindTexImageARB", "wglReleaseTexImageARB", "wglSetPbufferAttribARB"};
}

class ExtensionProbe : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Ensures the headless context exists before any probe runs.
        HeadlessGL::instance();
        driver.knownNames = allEntryPoints();
        fake = &driver;
    }
    void TearDown() override
    {
        fake = nullptr;
        // Without this, the global flags and pointers would keep the fake's values, e.g. a null
        // glBlendEquationEXT, for the tests that follow.
        extensionsAvailable = initExtensions();
    }
    int probe(const std::string& glString)
    {
        driver.glString = glString;
        return initExtensions(fakeDriver);
    }
    FakeDriver driver;
};

}

TEST(ExtensionProbeOnDriver, FindsEverythingThePictureNeeds)
{
    HeadlessGL::instance();
    // The real driver must offer every needed extension; the flags and limits below are read from
    // the globals the probe filled.
    ASSERT_EQ(initExtensions(), 1);
    EXPECT_TRUE(extensionInfo.multitexture);
    EXPECT_TRUE(extensionInfo.textureCubeMap);
    EXPECT_TRUE(extensionInfo.textureEnvDot3);
    EXPECT_TRUE(extensionInfo.blendSubtract);
    EXPECT_GE(extensionInfo.maxTextureSize, 512);
    EXPECT_GE(extensionInfo.maxTextureUnits, 2);
    EXPECT_NE(glext::glActiveTextureARB, nullptr);
    EXPECT_NE(glext::glBlendEquationEXT, nullptr);
    // No Windows binding here: its strings are never listed.
    EXPECT_FALSE(extensionInfo.wglExtensionsString);
    EXPECT_FALSE(extensionInfo.pbuffer);
    // Answers 1 or 0 from the strings of the last probe.
    EXPECT_EQ(hasExtension("GL_ARB_multitexture"), 1);
    EXPECT_EQ(hasExtension("GL_NO_such_extension"), 0);
}

TEST_F(ExtensionProbe, NeededExtensionsDecideTheResult)
{
    struct Case {
        const char* description;
        std::string glString;
        int expected;
    };
    // Names match as prefixes, so GL_ARB_multitexture_plus counts as GL_ARB_multitexture, and an
    // empty string finds nothing.
    const Case cases[] = {
        {"all needed with dot3", std::string(neededExtensions) + " GL_ARB_texture_env_dot3", 1},
        {"all needed without dot3", neededExtensions, 1},
        {"no generate mipmap",
         "GL_ARB_multitexture GL_ARB_texture_cube_map GL_ARB_texture_env_add GL_ARB_texture_env_combine "
         "GL_EXT_blend_subtract",
         0},
        {"no blend subtract",
         "GL_ARB_multitexture GL_ARB_texture_cube_map GL_ARB_texture_env_add GL_ARB_texture_env_combine "
         "GL_SGIS_generate_mipmap",
         0},
        {"prefix of a longer name counts", "GL_ARB_multitexture_plus GL_ARB_texture_cube_map GL_ARB_texture_env_add "
         "GL_ARB_texture_env_combine GL_EXT_blend_subtract GL_SGIS_generate_mipmap", 1},
        {"nothing", "", 0},
    };
    // Each case probes again. The dot3 flag follows its presence in the string even though dot3
    // does not decide the result.
    for (const Case& c : cases) {
        EXPECT_EQ(probe(c.glString), c.expected) << c.description;
        EXPECT_EQ(extensionInfo.textureEnvDot3, c.glString.find("dot3") != std::string::npos) << c.description;
    }
}

TEST_F(ExtensionProbe, MissingEntryPointTakesTheFlagBack)
{
    // One unknown multitexture entry point fails the whole probe and clears the multitexture flag.
    driver.knownNames.erase("glMultiTexCoord3fARB");
    EXPECT_EQ(probe(neededExtensions), 0);
    EXPECT_FALSE(extensionInfo.multitexture);
    // All six are still looked up, also after the failing one.
    EXPECT_NE(glext::glMultiTexCoord3fvARB, nullptr);

    // Restores every name before removing a different one, so only blend subtract fails and its
    // pointer is left null.
    driver.knownNames = allEntryPoints();
    driver.knownNames.erase("glBlendEquationEXT");
    EXPECT_EQ(probe(neededExtensions), 0);
    EXPECT_TRUE(extensionInfo.multitexture);
    EXPECT_FALSE(extensionInfo.blendSubtract);
    EXPECT_EQ(glext::glBlendEquationEXT, nullptr);
}

TEST_F(ExtensionProbe, EntryPointsAreLookedUpOnlyForListedExtensions)
{
    // Only the compiled vertex array extension is listed, so exactly its two entry points are
    // looked up, in this order, and the multitexture pointer stays null.
    probe("GL_EXT_compiled_vertex_array");
    EXPECT_TRUE(extensionInfo.compiledVertexArray);
    EXPECT_EQ(driver.lookups, (std::vector<std::string>{"glLockArraysEXT", "glUnlockArraysEXT"}));
    EXPECT_EQ(glext::glActiveTextureARB, nullptr);
}

TEST_F(ExtensionProbe, TextureUnitsAreQueriedWithoutMultitexture)
{
    // Units are queried even with an empty string. When the fake writes nothing, 0 is read, so the
    // probe starts the count from 0.
    probe("");
    EXPECT_EQ(extensionInfo.maxTextureUnits, 4);
    EXPECT_EQ(extensionInfo.maxTextureSize, 2048);
    driver.fillsTextureUnits = false;
    probe("");
    EXPECT_EQ(extensionInfo.maxTextureUnits, 0);
}

TEST_F(ExtensionProbe, WindowSystemStringIsSearchedOnlyOnceItsEntryPointIsFound)
{
    const std::string pbufferStrings =
        "WGL_ARB_pbuffer WGL_ARB_make_current_read WGL_ARB_pixel_format WGL_ARB_render_texture";

    // Listed only in the window-system string: never seen there.
    driver.windowSystemString = "WGL_EXT_extensions_string " + pbufferStrings;
    probe(neededExtensions);
    EXPECT_FALSE(extensionInfo.wglExtensionsString);
    EXPECT_FALSE(extensionInfo.pbuffer);

    // Listed in the GL string with its entry point: the pbuffer strings are
    // found in the window-system string.
    EXPECT_EQ(probe(std::string(neededExtensions) + " WGL_EXT_extensions_string"), 1);
    EXPECT_TRUE(extensionInfo.wglExtensionsString);
    EXPECT_TRUE(extensionInfo.pbuffer);
    EXPECT_EQ(hasExtension("WGL_ARB_render_texture"), 1);

    // One of the twelve pbuffer entry points missing.
    driver.knownNames.erase("wglQueryPbufferARB");
    probe(std::string(neededExtensions) + " WGL_EXT_extensions_string");
    EXPECT_FALSE(extensionInfo.pbuffer);

    // Without its entry point the string's flag stays off.
    driver.knownNames.erase("wglGetExtensionsStringARB");
    probe("WGL_EXT_extensions_string");
    EXPECT_FALSE(extensionInfo.wglExtensionsString);
}

TEST_F(ExtensionProbe, PbufferStringsStopAtTheFirstMissing)
{
    // WGL_ARB_make_current_read is not listed, so the probe gives up on pbuffers before looking up
    // a single entry point.
    probe("WGL_ARB_pbuffer WGL_ARB_pixel_format WGL_ARB_render_texture");
    EXPECT_FALSE(extensionInfo.pbuffer);
    EXPECT_TRUE(driver.lookups.empty());
}

TEST(WindowSystemBinding, AnswersForTheCurrentContext)
{
    HeadlessGL::instance();
    // The headless binding answers for its current surface, which must exist.
    void* surface = windowSystemCurrentSurface();
    ASSERT_NE(surface, nullptr);
    EXPECT_NE(std::string(windowSystemExtensionsString(surface)).find("EGL_KHR_surfaceless_context"), std::string::npos);
    EXPECT_NE(windowSystemProcAddress("glActiveTextureARB"), nullptr);
    EXPECT_EQ(windowSystemProcAddress("wglCreatePbufferARB"), nullptr);
    // The Windows-named string query resolves on this binding and gives the same string as
    // windowSystemExtensionsString, while the pbuffer creation entry point does not resolve.
    auto extensionsString = reinterpret_cast<glext::ExtensionsStringProc>(
        windowSystemProcAddress("wglGetExtensionsStringARB"));
    ASSERT_NE(extensionsString, nullptr);
    EXPECT_STREQ(extensionsString(surface), windowSystemExtensionsString(surface));
}

TEST(TextureUnits, EnableAndDisableSwitchTheUnit)
{
    HeadlessGL::instance().resetFrame();
    // Needs the real probe's entry points, which ExtensionProbe's TearDown restores if that suite
    // ran first.
    ASSERT_TRUE(extensionsAvailable);
    // Enabling sets both the server and the client active unit and turns on 2D texturing for that
    // unit.
    enableTextureUnit(GL_TEXTURE1_ARB);
    GLint active = 0;
    GLint clientActive = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
    glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE_ARB, &clientActive);
    EXPECT_EQ(active, GL_TEXTURE1_ARB);
    EXPECT_EQ(clientActive, GL_TEXTURE1_ARB);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    // Disabling unit 0 switches to it, and unit 1 keeps its texturing, as the next check shows.
    disableTextureUnit(GL_TEXTURE0_ARB);
    glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
    EXPECT_EQ(active, GL_TEXTURE0_ARB);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    glext::glActiveTextureARB(GL_TEXTURE1_ARB);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    // Both units are turned off so later tests start untextured on unit 0.
    disableTextureUnit(GL_TEXTURE1_ARB);
    disableTextureUnit(GL_TEXTURE0_ARB);
}

TEST(HeadlessFrame, DrawsAndReadsBackPixels)
{
    HeadlessGL& gl = HeadlessGL::instance();
    // These arguments leave the frame blue, as the untouched pixel at 300,300 shows.
    gl.resetFrame(0, 0, 1);
    glColor3f(1, 0, 0);
    // The quad spans -1 to 0 in x and y, so it covers pixel 10,10 but not 300,300.
    glBegin(GL_QUADS);
    glVertex2f(-1, -1);
    glVertex2f(0, -1);
    glVertex2f(0, 0);
    glVertex2f(-1, 0);
    glEnd();
    EXPECT_EQ(gl.pixel(10, 10), (std::array<uint8_t, 3>{255, 0, 0}));
    EXPECT_EQ(gl.pixel(300, 300), (std::array<uint8_t, 3>{0, 0, 255}));

    // One green byte at pixel (7,5) of a 512×512 RGB frame checks that writing and reading back
    // agree on row order and byte offsets.
    Frame frame(512 * 512 * 3, 0);
    frame[(5 * 512 + 7) * 3 + 1] = 200;
    gl.writeFrame(frame);
    EXPECT_TRUE(framesNear(gl.readFrame(), frame, 0));
}
