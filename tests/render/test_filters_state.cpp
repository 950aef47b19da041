/*
 * Checks the GL state each filter routine leaves after running inside a filter layer, once with
 * the extension path on and once with it off. Each row of filterCalls pairs a routine with the
 * blend factors and the unit-0 texture environment it is expected to leave. Rows that expect the
 * layer's own factors show that the filter leaves the layer's blend function in place. The test
 * writes a pattern frame and records both matrix stack depths before the run. It then checks
 * errors, active units, texturing on units 0 and 1, blend equation and factors, environment mode,
 * stack depths and matrix mode.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "render/filters_blur.h"
#include "render/filters_radial.h"
#include "render/filters_simple.h"
#include "render/filters_threshold.h"
#include "render/gl_extensions.h"
#include "tests/render/filter_fixture.h"

namespace {

// The value starts at 0, so a query that writes nothing reads back as 0.
GLint integer(GLenum which)
{
    GLint value = 0;
    glGetIntegerv(which, &value);
    return value;
}

// The layer's factors, distinct from every filter's own.
const FilterLayer layer = {GL_SRC_ALPHA, GL_ONE, 191, 191, 191, 200};

// One routine under test with the blend factors expected afterwards: the layer's own where the
// filter keeps them, or the filter's own where it leaves them set.
struct FilterCall {
    const char* name;
    void (*run)(const HeadlessGL& gl);
    GLenum src;
    GLenum dst;
    // Unit 0's environment afterwards; 0 where the filter sets none.
    GLint envMode;
};

// The routines are called with fixed arguments; only the state left afterwards matters here, not
// the pixels.
const FilterCall filterCalls[] = {
    {"BlackWhite", [](const HeadlessGL& gl) { efxBlackWhite(gl.luminanceTexture()); }, layer.src, layer.dst,
     GL_REPLACE},
    {"Invert", [](const HeadlessGL&) { efxInverse(); }, GL_ONE_MINUS_DST_COLOR, GL_ZERO, 0},
    {"Color", [](const HeadlessGL&) { efxColor(); }, layer.src, layer.dst, 0},
    {"Accumulate", [](const HeadlessGL& gl) { efxAccumulate(gl.screenTexture(), 2); }, layer.src, layer.dst,
     GL_MODULATE},
    {"HighPass", [](const HeadlessGL& gl) { efxHighPassFilter(gl.screenTexture(), 0.25f, 0.25f, 0.25f, 1); },
     GL_ONE, GL_ONE, GL_MODULATE},
    {"BoxBlur", [](const HeadlessGL& gl) { efxBoxBlur(gl.screenTexture(), 5); }, GL_SRC_ALPHA,
     GL_ONE_MINUS_SRC_ALPHA, GL_REPLACE},
    {"Glow",
     [](const HeadlessGL& gl) { efxGlow(gl.screenTexture(), gl.saveTexture(), 0.25f, 0.25f, 0.25f, 1, 5); },
     GL_ONE, GL_ONE, GL_REPLACE},
    {"RadialBlur", [](const HeadlessGL& gl) { efxRadialBlur(gl.screenTexture(), 4, 1, 0.8f, 0.32f, 0.5f, 0.5f); },
     layer.src, layer.dst, 0},
    {"RadialGlow",
     [](const HeadlessGL& gl) {
         // Passes GL_ONE, GL_ONE as its own factors, and the row expects exactly those afterwards.
         efxRadialGlow(gl.screenTexture(), gl.saveTexture(), 0.25f, 0.25f, 0.25f, 1, 4, 0, 0.8f, 0.32f, 0.5f, 0.5f,
                       GL_ONE, GL_ONE);
     },
     GL_ONE, GL_ONE, GL_MODULATE},
};

// Lets gtest print a row by its name in failure messages instead of its raw bytes.
void PrintTo(const FilterCall& call, std::ostream* out)
{
    *out << call.name;
}

// The parameter is the row plus whether the extension path is used.
class FilterStateTest : public FilterTest, public ::testing::WithParamInterface<std::tuple<FilterCall, bool>> {};

TEST_P(FilterStateTest, LeavesUnitZeroActiveUntexturedAndTheBlendEquationAdding)
{
    const FilterCall& call = std::get<0>(GetParam());
    bool withExtensions = std::get<1>(GetParam());
    gl->writeFrame(patternFrame());
    // Recorded before the run so that a push without a matching pop shows up as a changed depth.
    GLint projectionDepth = integer(GL_PROJECTION_STACK_DEPTH);
    GLint modelviewDepth = integer(GL_MODELVIEW_STACK_DEPTH);

    {
        // Scoped to the block around the run.
        ExtensionsOverride paths(withExtensions);
        runFilterLayer(layer, [&] { call.run(*gl); });
    }

    // Read before the queries below, so errors are not mixed with any raised by those queries.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE0_ARB);
    EXPECT_EQ(integer(GL_CLIENT_ACTIVE_TEXTURE_ARB), GL_TEXTURE0_ARB);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(integer(GL_BLEND_EQUATION_EXT), GL_FUNC_ADD_EXT);
    EXPECT_EQ(integer(GL_BLEND_SRC), GLint(call.src));
    EXPECT_EQ(integer(GL_BLEND_DST), GLint(call.dst));
    // Rows with envMode 0 skip this check, because those filters set no environment.
    if (call.envMode) {
        GLint envMode = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &envMode);
        EXPECT_EQ(envMode, call.envMode);
    }
    EXPECT_EQ(integer(GL_PROJECTION_STACK_DEPTH), projectionDepth);
    EXPECT_EQ(integer(GL_MODELVIEW_STACK_DEPTH), modelviewDepth);
    EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);

    // Switches to unit 1 only for this check and back to unit 0, so the next test starts on unit
    // 0.
    glext::glActiveTextureARB(GL_TEXTURE1_ARB);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << "unit 1";
    glext::glActiveTextureARB(GL_TEXTURE0_ARB);
}

// Every row runs twice, and the name gains a suffix, e.g. GlowWithExtensions and
// GlowWithoutExtensions.
INSTANTIATE_TEST_SUITE_P(Filters, FilterStateTest,
                         ::testing::Combine(::testing::ValuesIn(filterCalls), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<FilterCall, bool>>& test) {
                             return std::string(std::get<0>(test.param).name)
                                    + (std::get<1>(test.param) ? "WithExtensions" : "WithoutExtensions");
                         });

}
