#include "tests/support/writer_3ds.h"
#include "tests/viewport/viewport_fixture.h"

// A Texture layer over a Bump layer: only faces whose image was loaded are
// textured; the others keep what the Bump layer drew, never the normal map
// it left bound.

namespace {

const int textureMode = 10;
const int bumpMode = 12;
const int blendOne = 1;
const int blendZero = 0;

// Three squares side by side in one textured mesh, 40 wide with 20 between
// them: the first wears "shown.png", the second "lost.png" (never written)
// and the third has no material. Their faces run from the third square to
// the first, so the two without an image come before any bind of the layer.
std::vector<uint8_t> threeSquares3ds()
{
    Writer3ds file;
    file.openScene();
    for (const auto& [material, image] : {std::pair{"Shown", "shown.png"}, {"Lost", "lost.png"}}) {
        file.open(ID3DS_MATERIAL).stringChunk(ID3DS_MATERIAL_NAME, material);
        file.open(ID3DS_TEXTURE_MAP).percentWord(100).stringChunk(ID3DS_MAP_FILE, image).close();
        file.close();
    }
    file.open(ID3DS_NAMED_OBJECT).string("Squares").open(ID3DS_TRIANGLE_MESH);
    std::vector<Point3ds> points;
    std::vector<MapCoord3ds> coords;
    std::vector<Face3ds> faces;
    for (int square = 2; square >= 0; square--) {
        const float left = 60.0f * square;
        const uint16_t first = uint16_t(points.size());
        // The file's z is up: these squares stand in the viewer's x-y plane.
        for (const auto& [x, z] : {std::pair{left, 0.0f}, {left + 40, 0.0f}, {left + 40, 40.0f}, {left, 40.0f}}) {
            points.push_back({x, 0, z});
            coords.push_back({(x - left) / 40, z / 40});
        }
        faces.push_back({first, uint16_t(first + 1), uint16_t(first + 2), 0});
        faces.push_back({first, uint16_t(first + 2), uint16_t(first + 3), 0});
    }
    file.vertexList(points);
    file.mapCoords(coords);
    file.openFaceList(faces);
    file.faceMaterials("Lost", {2, 3});
    file.faceMaterials("Shown", {4, 5});
    file.close();
    file.close().close();
    file.close().close();
    return file.bytes();
}

class TextureLayerTest : public ViewportTest {
protected:
    QRgb squareCentre(int square) { return frame().pixel(projectObjectPoint({60.0f * square + 20, 20, 0}).toPoint()); }
};

}

TEST_F(TextureLayerTest, FacesWithoutALoadedImageShowTheLayerBelow)
{
    writeImage("shown.png", solidImage(qRgb(255, 0, 0)));
    MessageBoxWatcher watcher;
    ASSERT_EQ(view.loadObject(writeFile("squares.3ds", threeSquares3ds())), 1);
    ASSERT_EQ(watcher.texts(), QStringList{"Texture 'lost.png' not found"});

    // A tilted normal map, so that the map itself and the light it gives differ.
    const QRgb normalMapColour = qRgb(200, 128, 200);
    view.setRenderMode(0, bumpMode);
    view.loadTexture(0, solidImage(normalMapColour), "normal.png");
    view.update();
    const QRgb bumped[3] = {squareCentre(0), squareCentre(1), squareCentre(2)};
    ASSERT_NE(bumped[1], qRgb(0, 0, 0)) << "the Bump layer draws the squares";

    view.addLayer("Tiles");
    view.setRenderMode(1, textureMode);
    view.setSrcBlend(1, blendOne);
    view.setDstBlend(1, blendZero);
    view.update();
    // The layer's light grey modulates the red image.
    EXPECT_TRUE(closeColour(squareCentre(0), qRgb(191, 0, 0)));
    for (int square : {1, 2}) {
        EXPECT_TRUE(closeColour(squareCentre(square), bumped[square])) << "square " << square;
        EXPECT_FALSE(closeColour(squareCentre(square), qRgb(150, 96, 150), 8)) << "square " << square;
    }
    EXPECT_NE(bumped[0], qRgb(191, 0, 0));
}
