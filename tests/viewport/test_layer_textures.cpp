#include <QTest>

#include "render/gl_headers.h"
#include "tests/support/images/image_compare.h"
#include "tests/viewport/fixture_objects.h"
#include "tests/viewport/viewport_fixture.h"

// Layer textures: what a record stores, how records share a texture through
// swaps and removal, and that a texture goes once no record in use names it.

namespace {

const int environmentMode = 11;

class LayerTextureTest : public ViewportTest {
protected:
    bool live(unsigned int name) { return isLiveTexture(view, name); }

    // Loads a texture on the layer; its GL name.
    unsigned int give(int layer, const QString& file = "/maps/red.png")
    {
        view.loadTexture(layer, solidImage(qRgb(255, 0, 0)), file);
        return view.layers[layer].textureId;
    }
};

}

TEST_F(LayerTextureTest, KeepsImageLastPathComponentAndANewTexture)
{
    const QImage image = solidImage(qRgb(0, 0, 255));
    view.loadTexture(0, image, "/home/user/maps/sky.png");
    EXPECT_TRUE(imagesEqual(view.getTexture(0), image));
    EXPECT_EQ(view.layers[0].textureFile, "sky.png");
    const unsigned int first = view.layers[0].textureId;
    EXPECT_TRUE(live(first));

    view.loadTexture(0, image, "bare.png");
    EXPECT_EQ(view.layers[0].textureFile, "bare.png");
    EXPECT_NE(view.layers[0].textureId, first);
    EXPECT_TRUE(live(view.layers[0].textureId));
    EXPECT_FALSE(live(first));
}

TEST_F(LayerTextureTest, EnvironmentLayerDrawsItsTexture)
{
    ASSERT_EQ(load(writeFile("triangle.3ds", triangle3ds())), 1);
    view.setRenderMode(0, environmentMode);
    view.update();
    EXPECT_EQ(countPixels(frame(), qRgb(0, 0, 0)), 512 * 512);
    give(0);
    view.update();
    EXPECT_TRUE(closeColour(frame().pixel(projectObjectPoint({10, 8, 0}).toPoint()), qRgb(191, 0, 0)));
}

TEST_F(LayerTextureTest, SwapsMoveTheTextureWithItsRecord)
{
    view.addLayer("B");
    view.addLayer("C");
    const unsigned int texture = give(2, "/maps/c.png");
    view.upLayer(2);
    EXPECT_EQ(view.getName(1), "C");
    EXPECT_EQ(view.layers[1].textureId, texture);
    EXPECT_EQ(view.layers[1].textureFile, "c.png");
    EXPECT_FALSE(view.getTexture(1).isNull());
    EXPECT_EQ(view.layers[2].textureId, 0u);
    view.downLayer(0);
    view.upLayer(1);
    EXPECT_EQ(view.layers[1].textureId, texture);
    EXPECT_TRUE(live(texture));
}

TEST_F(LayerTextureTest, RemovalDeletesOnlyTexturesNoLayerInUseNames)
{
    view.addLayer("B");
    view.addLayer("C");
    const unsigned int a = give(0);
    const unsigned int c = give(2);

    view.removeLayer(0);
    EXPECT_FALSE(live(a));
    // C moved down; the record past the end still names its texture, and
    // taking that record into use again keeps C's texture.
    EXPECT_EQ(view.layers[1].textureId, c);
    EXPECT_EQ(view.layers[2].textureId, c);
    view.addLayer("D");
    EXPECT_EQ(view.layers[2].textureId, 0u);
    EXPECT_TRUE(live(c));

    view.removeLayer(2);
    EXPECT_EQ(view.layers[2].textureId, 0u);
    view.removeLayer(0);
    EXPECT_EQ(view.layers[0].textureId, c);
    EXPECT_EQ(view.layers[1].textureId, c);
    EXPECT_TRUE(live(c));

    // Replacing C's texture deletes the old one, and the record out of use
    // forgets it: a deleted name may come back for another texture.
    const unsigned int newer = give(0);
    EXPECT_FALSE(live(c));
    EXPECT_EQ(view.layers[1].textureId, 0u);
    EXPECT_TRUE(live(newer));
}

TEST_F(LayerTextureTest, ResetAndShrinkingTheStackDeleteTextures)
{
    view.addLayer("B");
    const unsigned int a = give(0);
    const unsigned int b = give(1);
    view.resetLayer(0, "Fresh");
    EXPECT_FALSE(live(a));
    EXPECT_TRUE(live(b));

    // The document reader sets the count itself, then releases.
    view.layerCount = 1;
    view.releaseUnusedLayerTextures();
    EXPECT_FALSE(live(b));
    EXPECT_EQ(view.layers[1].textureId, 0u);
}
