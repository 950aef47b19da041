#include <gtest/gtest.h>

#include <iomanip>
#include <vector>

#include "tests/gl/headless_gl.h"
#include "tests/render/draw_fixture.h"
#include "tests/render/stacked_layers.h"
#include "viewport/frame_loop.h"

// A fill drawn after the edges or points of the same faces, in one frame,
// lies just behind them as the fill below them does: the edges and points
// show as they do over the first fill alone, and the fill shows as it does
// alone wherever they leave it. Every filling layer sets its own offset, and
// a smoothed point or line layer leaves nothing behind that a later fill
// would draw with: Mesa's llvmpipe once carried smoothed lines' rasteriser
// state into the next fill, which lost its offset or its smooth shading.

namespace {

struct FillAfter {
    const char* name;
    // Drawn over a black fill, in red: nothing else in these frames is red.
    Layer between;
    // A fill of the same faces drawn after it.
    Layer after;
};

const Layer whiteShaded = opaqueLayer(RenderShaded, 255, 1, CullNone);

const FillAfter rows[] = {
    {"ColorAfterWireframe", redLines(false), blackFill},
    {"ColorAfterSmoothWireframe", redLines(true), blackFill},
    {"ColorAfterVertexes", inRed(smoothed(whitePoints, false)), blackFill},
    {"ColorAfterSmoothVertexes", inRed(smoothed(whitePoints, true)), blackFill},
    {"ShadedAfterSmoothWireframe", redLines(true), whiteShaded},
    {"ShadedAfterSmoothVertexes", inRed(smoothed(whitePoints, true)), whiteShaded},
};

// Fractions of the framing distance: the whole object, then closer.
const float closeness[] = {1.0f, 0.6f};

bool isRed(const Frame& frame, int pixel)
{
    const uint8_t* p = &frame[size_t(pixel) * 3];
    return p[0] == 255 && p[1] == 0 && p[2] == 0;
}

// Pixels that no red covers in the first frame and where the second differs
// from the third.
int unlikeOffRed(const Frame& red, const Frame& drawn, const Frame& expected)
{
    return pixelsWhere(red, [&](const Frame&, int pixel) {
        const size_t at = size_t(pixel) * 3;
        return !isRed(red, pixel)
               && (drawn[at] != expected[at] || drawn[at + 1] != expected[at + 1] || drawn[at + 2] != expected[at + 2]);
    });
}

class FillsAfterLines : public StackedLayers {};

TEST_P(FillsAfterLines, AFillAfterEdgesOrPointsLiesBehindThem)
{
    for (const FillAfter& row : rows) {
        for (float fraction : closeness) {
            SCOPED_TRACE(testing::Message() << row.name << " at " << std::setprecision(2) << fraction
                                            << " of the framing distance");
            const Frame overFill = drawFrame(fraction, {blackFill, row.between});
            const Frame stacked = drawFrame(fraction, {blackFill, row.between, row.after});
            const Frame fillAlone = drawFrame(fraction, {row.after});
            const int shown = pixelsWhere(overFill, isRed);
            ASSERT_GE(shown, 2000) << "too little red to tell";
            // The tolerances of edges and points over a fill.
            EXPECT_GE(pixelsWhere(stacked, isRed), 0.97 * shown) << "of " << shown << " red pixels over the first fill";
            EXPECT_EQ(unlikeOffRed(overFill, stacked, fillAlone), 0) << "pixels unlike the fill alone";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Objects, FillsAfterLines, ::testing::Values(ellipsoidSubject, torusSubject), CaseName());

}
