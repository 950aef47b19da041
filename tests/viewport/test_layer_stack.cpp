/*
 * Tests the layer stack of GLMain through a subclass that exposes the record array and the in-use
 * count: the defaults of a new or reset record, the 32-record cap, removal and moves that carry
 * whole records, and conversions between slider integers and stored values. layerCount is the
 * number of records in use, while getLayerCount returns a serial that adding raises and removal
 * does not lower. Width is kept in tenths and read back rounded, and radius is read truncated.
 * Both getters clamp out-of-range, infinite and NaN values to defined integers.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <climits>
#include <limits>

#include "viewport/glmain.h"

namespace {

// Reaches the stack's records, which the window sees only through slots.
class StackView : public GLMain {
public:
    using GLMain::layerCount;
    using GLMain::layers;
};

// Lists every field a fresh or reset record must hold: light grey 191 on each channel with alpha
// 255, width 1.0, and no texture image, GL name or file.
void expectDefaults(const Layer& layer, const QString& name)
{
    EXPECT_EQ(layer.name, name);
    EXPECT_FALSE(layer.disabled);
    EXPECT_EQ(layer.srcBlend, 1);
    EXPECT_EQ(layer.dstBlend, 0);
    EXPECT_EQ(layer.red, 191);
    EXPECT_EQ(layer.green, 191);
    EXPECT_EQ(layer.blue, 191);
    EXPECT_EQ(layer.alpha, 255);
    EXPECT_EQ(layer.effectMode, 0);
    EXPECT_EQ(layer.renderMode, 0);
    EXPECT_EQ(layer.width, 1.0f);
    EXPECT_FALSE(layer.smooth);
    EXPECT_EQ(layer.cull, 0);
    EXPECT_TRUE(layer.textureImage.isNull());
    EXPECT_EQ(layer.textureId, 0u);
    EXPECT_TRUE(layer.textureFile.isNull());
    EXPECT_EQ(layer.filterMode, 0);
    EXPECT_EQ(layer.radius, 0.0f);
    EXPECT_EQ(layer.accum, 0);
    EXPECT_EQ(layer.accum2, 0);
    EXPECT_FALSE(layer.recursive);
}

QStringList names(StackView& view)
{
    QStringList result;
    // Walks layerCount, the records in use, and not getLayerCount, which can be larger after
    // removals.
    for (int i = 0; i < view.layerCount; i++)
        result << view.getName(i);
    return result;
}

}

TEST(LayerStack, StartsWithOneDefaultLayer)
{
    StackView view;
    EXPECT_EQ(view.getLayerCount(), 1);
    EXPECT_EQ(view.layerCount, 1);
    expectDefaults(view.layers[0], "Layer 1");
}

TEST(LayerStack, ResetClearsEveryField)
{
    StackView view;
    Layer& layer = view.layers[0];
    // Moves every field away from its default in aggregate order, including a real image and GL
    // name 17, so that a reset which skips any field fails expectDefaults.
    layer = Layer{"x", true, 5, 6, 1, 2, 3, 4, 1, 9, 7.5f, true, 2, QImage(4, 4, QImage::Format_RGB32), 17,
                  "a.png", 8, 3.5f, 11, 12, true};
    view.resetLayer(0, "Fresh");
    expectDefaults(layer, "Fresh");
}

TEST(LayerStack, AddStopsAtThirtyTwo)
{
    StackView view;
    for (int i = 2; i <= 32; i++)
        ASSERT_EQ(view.addLayer(QString("Layer %1").arg(i)), 1);
    EXPECT_EQ(view.layerCount, 32);
    EXPECT_EQ(view.getLayerCount(), 32);
    view.setRed(31, 7);

    // With the stack full, adding returns 0 and leaves the last record alone, so the red value 7
    // set on index 31 survives.
    EXPECT_EQ(view.addLayer("Layer 33"), 0);
    EXPECT_EQ(view.layerCount, 32);
    EXPECT_EQ(view.getLayerCount(), 32);
    EXPECT_EQ(view.getName(31), "Layer 32");
    EXPECT_EQ(qRed(view.getColor(31)), 7);
}

TEST(LayerStack, SerialIsNotLoweredByRemoval)
{
    StackView view;
    view.addLayer("B");
    view.addLayer("C");
    view.addLayer("D");
    // Removing the newest of four records gives three in use, yet the serial stays 4.
    view.removeLayer(3);
    EXPECT_EQ(view.layerCount, 3);
    EXPECT_EQ(view.getLayerCount(), 4);
}

TEST(LayerStack, RemovalShiftsLaterLayersDown)
{
    StackView view;
    view.setName(0, "A");
    view.addLayer("B");
    view.addLayer("C");
    view.setRed(2, 12);
    // Removing index 0 moves B and C down one place, and C carries its red value 12 from index 2
    // to index 1.
    view.removeLayer(0);
    EXPECT_EQ(names(view), QStringList({"B", "C"}));
    EXPECT_EQ(qRed(view.getColor(1)), 12);
}

TEST(LayerStack, UpAndDownSwapWholeRecords)
{
    StackView view;
    view.setName(0, "A");
    view.addLayer("B");
    view.addLayer("C");
    view.setRenderMode(2, 6);
    // upLayer(2) swaps records 2 and 1, and downLayer(0) swaps records 0 and 1; render mode 6
    // follows C both times.
    view.upLayer(2);
    EXPECT_EQ(names(view), QStringList({"A", "C", "B"}));
    EXPECT_EQ(view.getRenderMode(1), 6);
    view.downLayer(0);
    EXPECT_EQ(names(view), QStringList({"C", "A", "B"}));
    EXPECT_EQ(view.getRenderMode(0), 6);
}

TEST(LayerStack, ColourRoundTripsAllFourBytes)
{
    StackView view;
    const QRgb colour = qRgba(255, 64, 16, 128);
    // setColor splits the QRgb into four bytes, alpha included, and getColor puts them back
    // together unchanged.
    view.setColor(0, colour);
    EXPECT_EQ(view.layers[0].red, 255);
    EXPECT_EQ(view.layers[0].green, 64);
    EXPECT_EQ(view.layers[0].blue, 16);
    EXPECT_EQ(view.layers[0].alpha, 128);
    EXPECT_EQ(view.getColor(0), colour);
}

TEST(LayerStack, WidthSliderValuesRoundTrip)
{
    StackView view;
    // The slider value is stored divided by ten; since tenths are not exact floats, getWidth must
    // round value × 10 to give back every integer from 0 to 100.
    for (int w = 0; w <= 100; w++) {
        view.setWidth(0, w);
        EXPECT_EQ(view.getWidth(0), w) << "slider value " << w;
    }
    view.setWidth(0, 15);
    EXPECT_EQ(view.layers[0].width, 1.5f);
}

TEST(LayerStack, RadiusIsStoredAsFloatAndReadTruncated)
{
    StackView view;
    view.setRadius(0, 64);
    EXPECT_EQ(view.layers[0].radius, 64.0f);
    EXPECT_EQ(view.getRadius(0), 64);
    // A value written directly can hold a fraction: 2.5 reads back as 2, truncated toward zero.
    view.layers[0].radius = 2.5f;
    EXPECT_EQ(view.getRadius(0), 2);
}

// A document can hold any float; the int getters stay defined.
TEST(LayerStack, WidthAndRadiusGettersSaturate)
{
    struct Case {
        float stored;
        // Rounded half away from zero: 0.15f is slightly above 0.15, so ×10 gives just over 1.5
        // and rounds to 2, while −2.5 gives −25.
        int width;   // stored x 10, rounded
        int radius;  // truncated
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Values beyond the int range, including infinities, clamp to INT_MAX or INT_MIN, and NaN
    // reads as 0.
    const Case cases[] = {
        {2.5f, 25, 2},
        {-2.5f, -25, -2},
        {0.15f, 2, 0},
        {1e30f, INT_MAX, INT_MAX},
        {-1e30f, INT_MIN, INT_MIN},
        {inf, INT_MAX, INT_MAX},
        {-inf, INT_MIN, INT_MIN},
        {nan, 0, 0},
    };
    StackView view;
    for (const Case& c : cases) {
        view.layers[0].width = c.stored;
        view.layers[0].radius = c.stored;
        EXPECT_EQ(view.getWidth(0), c.width) << "stored " << c.stored;
        EXPECT_EQ(view.getRadius(0), c.radius) << "stored " << c.stored;
    }
}
