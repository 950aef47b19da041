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
// would draw with: Mesa's llvmpipe carries the rasteriser state of smoothed
// points or lines into the next draw unless another comes between, and the
// frame loop draws that one; without it the later fill loses its offset or
// its smooth shading.

namespace {

struct FillAfter {
    const char* name;
    // Drawn over a black fill, in red: nothing else in these frames is red.
    Layer between;
    // A fill of the same faces drawn after it, in a colour unlike the first
    // fill's, so that it shows wherever it draws.
    Layer after;
};

std::vector<FillAfter> fillsAfter()
{
    const Layer greyColor = opaqueLayer(RenderColor, 128, 1, CullNone);
    const Layer whiteShaded = opaqueLayer(RenderShaded, 255, 1, CullNone);
    const Layer redPoints = inRed(whitePoints());
    return {
        {"ColorAfterWireframe", redLines(false), greyColor},
        {"ColorAfterSmoothWireframe", redLines(true), greyColor},
        {"ColorAfterVertexes", redPoints, greyColor},
        {"ColorAfterSmoothVertexes", smoothed(redPoints, true), greyColor},
        {"ShadedAfterSmoothWireframe", redLines(true), whiteShaded},
        {"ShadedAfterSmoothVertexes", smoothed(redPoints, true), whiteShaded},
    };
}

// Fractions of the framing distance: the whole object, then closer.
const float closeness[] = {1.0f, 0.6f};

bool isRed(const Frame& frame, int pixel)
{
    const uint8_t* p = &frame[size_t(pixel) * 3];
    return p[0] == 255 && p[1] == 0 && p[2] == 0;
}

// The pixels that show no red in the first frame and differ between the
// other two.
int differencesAwayFromRed(const Frame& redOverFill, const Frame& drawn, const Frame& expected)
{
    return pixelsWhere(redOverFill, [&](const Frame&, int pixel) {
        const size_t at = size_t(pixel) * 3;
        return !isRed(redOverFill, pixel)
               && (drawn[at] != expected[at] || drawn[at + 1] != expected[at + 1] || drawn[at + 2] != expected[at + 2]);
    });
}

class FillsAfterLines : public StackedLayers {};

TEST_P(FillsAfterLines, AFillAfterEdgesOrPointsLiesBehindThem)
{
    for (const FillAfter& row : fillsAfter()) {
        for (float fraction : closeness) {
            SCOPED_TRACE(testing::Message() << row.name << " at " << std::setprecision(2) << fraction
                                            << " of the framing distance");
            const Frame overFill = drawFrame(fraction, {blackFill(), row.between});
            const Frame stacked = drawFrame(fraction, {blackFill(), row.between, row.after});
            const Frame fillAlone = drawFrame(fraction, {row.after});
            const int shown = pixelsWhere(overFill, isRed);
            ASSERT_GE(shown, 2000) << "too little red to tell";
            // The later fill lies at the first one's depths, so it covers
            // only red that the first fill's depth ties with: measured, at
            // most 3 pixels of thousands (99.95 % kept). A fill that took the
            // edges' offset, or none, covers half of the edges or more.
            EXPECT_GE(pixelsWhere(stacked, isRed), 0.995 * shown)
                << "of " << shown << " red pixels over the first fill";
            EXPECT_EQ(differencesAwayFromRed(overFill, stacked, fillAlone), 0) << "pixels unlike the fill alone";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Objects, FillsAfterLines, ::testing::Values(ellipsoidSubject, torusSubject), CaseName());

}
