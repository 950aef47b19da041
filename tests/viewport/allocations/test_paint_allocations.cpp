/*
 * Counts heap allocations over one repaint of a viewport stacked with a layer for each render mode
 * and each filter mode, after an unmeasured update has done any one-time work. The count must be
 * zero both with GL extensions reported as present and as absent.
 */
#include "tests/support/allocations/allocation_counter.h"
#include "tests/viewport/fixture_objects.h"
#include "tests/viewport/viewport_fixture.h"

#include "render/gl_extensions.h"

// A whole immediate frame of the shown viewport (clear, camera, origin axes,
// every render mode and filter, a disabled layer) allocates nothing in our code.

namespace {

class PaintAllocationTest : public ViewportTest {};

}

TEST_F(PaintAllocationTest, AWholeFrameAllocatesNothing)
{
    writeImage("green.png", solidImage(qRgb(0, 255, 0)));
    ASSERT_EQ(load(writeFile("triangle.3ds", triangle3ds({"green.png"}))), 1);
    const int renderModes = 13;
    const int filterModes = 9;
    view.setDisabled(0, true);
    for (int i = 0; i < renderModes + filterModes; i++) {
        ASSERT_EQ(view.addLayer("Layer"), 1);
        const int layer = i + 1;
        view.setEffectMode(layer, i < renderModes ? 0 : 1);
        view.setRenderMode(layer, i);
        // Render layers get negative filter modes; filter layers get 0 to 8.
        view.setFilterMode(layer, i - renderModes);
        view.loadTexture(layer, solidImage(qRgb(128, 128, 255)), "normal.png");
        view.setSmooth(layer, i % 2);
        view.setCull(layer, i % 3);
        view.setAccum(layer, 1);
        view.setAccum2(layer, 4);
        view.setRadius(layer, 4);
    }
    view.toggleDisplayOrigins(true);
    view.setUpdates(true);
    // This update is not counted.
    view.update();

    ASSERT_TRUE(allocationsAreCounted());
    const int available = extensionsAvailable;
    for (int path : {1, 0}) {
        extensionsAvailable = path;
        startCountingAllocations();
        view.update();
        EXPECT_EQ(stopCountingAllocations(), 0) << (path ? "with" : "without") << " extensions";
    }
    // Restores the flag as it was found.
    extensionsAvailable = available;
}
