/*
 * Builds one layer stack that covers every render mode and filter, plus disabled, smooth, culled,
 * recursive, textured and neither-kind layers. The stack is saved and exported, and each written
 * file is compared byte for byte with its golden copy. The saved document is then loaded into a
 * fresh view, and each layer is checked by expectLoadedAsSaved, which holds the differences a
 * round trip is allowed. The whole test runs once in the C locale and once in a German one, so
 * written numbers must keep '.' as their separator.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include "tests/document/german_locale.h"
#include "tests/support/images/image_compare.h"
#include "tests/viewport/file_bytes.h"
#include "tests/viewport/viewport_fixture.h"

// One stack with a layer of every kind, saved and exported byte for byte as
// the files under golden/ hold them, and loaded back.

namespace {

QImage checkerImage()
{
    // An 8 x 8 checkerboard in RGB32. Loaded textures are converted to that format before they are
    // compared with it.
    QImage image(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++)
            image.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 128));
    return image;
}

Layer& add(ViewportProbe& view, const QString& name)
{
    // The view's lone default 'Layer 1' is renamed rather than kept, so the stack starts with the
    // first named layer. The returned record is the last one, whether new or renamed.
    if (view.layerCount == 1 && view.getName(0) == "Layer 1")
        view.setName(0, name);
    else
        view.addLayer(name);
    return view.layers[view.layerCount - 1];
}

Layer& addRender(ViewportProbe& view, const QString& name, int mode)
{
    Layer& layer = add(view, name);
    layer.renderMode = mode;
    return layer;
}

Layer& addFilter(ViewportProbe& view, const QString& name, int mode)
{
    Layer& layer = add(view, name);
    layer.effectMode = 1;
    layer.filterMode = mode;
    return layer;
}

void color(Layer& layer, int red, int green, int blue, int alpha)
{
    layer.red = red;
    layer.green = green;
    layer.blue = blue;
    layer.alpha = alpha;
}

// Every render mode, every filter, disabled layers of both kinds, smooth,
// culling, recursive, textures on a render and a filter layer, a layer of
// neither kind, and a name that needs "?" and holds "%".
void buildEveryKind(ViewportProbe& view, const QString& textureDirectory)
{
    // The image is handed over in memory, so no file needs to exist at this path. The loaded view
    // reads the chrome.png that the test writes beside the document.
    const QString texture = textureDirectory + "/chrome.png";
    Layer* layer = &addRender(view, "Points", 0);
    color(*layer, 255, 0, 0, 255);
    layer->width = 2.5f;
    layer = &addRender(view, "Wires", 1);
    layer->smooth = true;
    layer->srcBlend = 4;
    layer->dstBlend = 5;
    color(*layer, 80, 131, 182, 196);
    layer->width = 1.5f;
    layer->cull = 1;
    layer = &addRender(view, "Boxes", 2);
    color(*layer, 0, 255, 0, 128);
    layer->cull = 2;
    layer = &addRender(view, "Spheres", 3);
    layer->dstBlend = 1;
    layer = &addRender(view, "Solid", 4);
    color(*layer, 203, 233, 240, 247);
    layer = &addRender(view, "Flat", 5);
    layer->srcBlend = 6;
    layer->dstBlend = 7;
    layer = &addRender(view, "Shaded", 6);
    layer->srcBlend = 2;
    layer->dstBlend = 3;
    layer = &addRender(view, "Face normals", 7);
    // This width has eight significant digits; the loaded width is expected with six decimals,
    // 1.234568.
    layer->width = 1.2345678f;
    layer = &addRender(view, "Vertex normals", 8);
    layer->srcBlend = 8;
    layer->dstBlend = 9;
    addRender(view, "All normals", 9);
    addRender(view, "Textured", 10);
    addRender(view, "Chrome", 11);
    view.loadTexture(view.layerCount - 1, checkerImage(), texture);
    addRender(view, "Bumps", 12);
    addRender(view, "Hidden", 1).disabled = true;
    // On load, the leading space and tab are dropped, é survives, € becomes '?', and the %
    // sequences must come back as written.
    addRender(view, QString::fromUtf8(" \tIndented 50% %d %s caf\u00e9 \u20ac"), 0);

    addFilter(view, "Black and white", 0).alpha = 128;
    color(addFilter(view, "Invert", 1), 255, 128, 0, 255);
    addFilter(view, "Tint", 2);
    view.loadTexture(view.layerCount - 1, checkerImage(), texture);
    addFilter(view, "Trails", 3).accum = 10;
    layer = &addFilter(view, "High pass", 4);
    color(*layer, 204, 153, 102, 255);
    layer->accum = 3;
    addFilter(view, "Blur", 5).radius = 4;
    layer = &addFilter(view, "Glow", 6);
    color(*layer, 230, 230, 230, 255);
    layer->radius = 8;
    layer->accum = 2;
    layer = &addFilter(view, "Radial blur", 7);
    layer->alpha = 200;
    layer->radius = 10;
    layer->accum2 = 5;
    layer->recursive = true;
    layer = &addFilter(view, "Radial glow", 8);
    color(*layer, 100, 150, 200, 77);
    layer->srcBlend = 4;
    layer->dstBlend = 1;
    layer->radius = 20.75f;
    layer->accum = 4;
    layer->accum2 = 12;
    addFilter(view, "Disabled blur", 5).disabled = true;

    // This layer is created as a render layer and then switched to effect mode 2, with render and
    // filter fields set anyway. After loading, all of those fields are expected at their defaults.
    layer = &addRender(view, "Neither", 6);
    layer->effectMode = 2;
    layer->smooth = true;
    layer->cull = 1;
    layer->filterMode = 3;
    layer->accum = 7;
    layer->recursive = true;
}

QString golden(const char* name)
{
    // GOLDEN_DIR must be a string literal, since it is joined with "/" at compile time.
    return QStringLiteral(GOLDEN_DIR "/") + name;
}

// What a saved layer looks like after loading: six decimals, no leading
// blanks in the name, "?" for characters outside Latin-1, a filter or
// neither-kind layer without a texture, a layer of neither kind without
// its group fields.
void expectLoadedAsSaved(const Layer& saved, const Layer& loaded)
{
    QString name = saved.name;
    while (name.startsWith(' ') || name.startsWith('\t'))
        name.remove(0, 1);
    name.replace(QString::fromUtf8("\u20ac"), "?");
    EXPECT_EQ(loaded.name, name);
    EXPECT_EQ(loaded.disabled, saved.disabled);
    EXPECT_EQ(loaded.srcBlend, saved.srcBlend);
    EXPECT_EQ(loaded.dstBlend, saved.dstBlend);
    EXPECT_EQ(loaded.red, saved.red);
    EXPECT_EQ(loaded.green, saved.green);
    EXPECT_EQ(loaded.blue, saved.blue);
    EXPECT_EQ(loaded.alpha, saved.alpha);
    EXPECT_EQ(loaded.effectMode, saved.effectMode);
    Layer defaults;
    // Fields of the kind a layer is not are checked against a default Layer, since they are
    // expected back at their defaults. Effect mode 2 takes the defaults for both kinds.
    const Layer& render = saved.effectMode == 0 ? saved : defaults;
    const Layer& filter = saved.effectMode == 1 ? saved : defaults;
    EXPECT_EQ(loaded.renderMode, render.renderMode);
    // Only the 1.2345678f width loses digits; every other width must come back unchanged.
    EXPECT_EQ(loaded.width, saved.width == 1.2345678f ? 1.234568f : render.width);
    EXPECT_EQ(loaded.smooth, render.smooth);
    EXPECT_EQ(loaded.cull, render.cull);
    EXPECT_EQ(loaded.textureFile, render.textureFile);
    EXPECT_EQ(loaded.textureImage.isNull(), render.textureImage.isNull());
    if (!render.textureImage.isNull()) {
        EXPECT_TRUE(imagesEqual(loaded.textureImage.convertToFormat(QImage::Format_RGB32), render.textureImage));
    }
    EXPECT_EQ(loaded.filterMode, filter.filterMode);
    EXPECT_EQ(loaded.radius, filter.radius);
    EXPECT_EQ(loaded.accum, filter.accum);
    EXPECT_EQ(loaded.accum2, filter.accum2);
    EXPECT_EQ(loaded.recursive, filter.recursive);
}

// Puts the process in a directory for the export and back.
class CurrentDirectory {
public:
    // exportLayers writes object.layer and effects.zrk into the current directory, so the test
    // moves there for that call only.
    explicit CurrentDirectory(const QString& path) : previous(QDir::currentPath()) { QDir::setCurrent(path); }
    ~CurrentDirectory() { QDir::setCurrent(previous); }

private:
    QString previous;
};

class EveryKindGolden : public testing::TestWithParam<bool> {};

}

TEST_P(EveryKindGolden, SavedExportedAndLoadedBack)
{
    std::unique_ptr<GermanLocale> german;
    if (GetParam()) {
        german = std::make_unique<GermanLocale>();
        // Without the locale, the German run fails here instead of quietly testing the C locale
        // twice.
        ASSERT_TRUE(german->active) << "de_DE.UTF-8 is missing; scripts/packages.sh generates it";
    }
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    ASSERT_TRUE(checkerImage().save(directory.filePath("chrome.png")));
    ViewportProbe saved;
    buildEveryKind(saved, "/elsewhere");
    // 13 render layers, one per mode from 0 to 12, plus the hidden layer and the one with the odd
    // name make 15. Ten filter layers and the neither-kind layer bring the total to 26.
    ASSERT_EQ(saved.layerCount, 26);

    // Watches for boxes through save, export and load; none may appear.
    MessageBoxWatcher boxes;
    const QString document = directory.filePath("every kind.layer");
    saved.saveLayers(document);
    // Compared as std::string so that a mismatch prints both contents.
    EXPECT_EQ(readWholeFile(document).toStdString(), readWholeFile(golden("every_kind.layer")).toStdString());
    {
        CurrentDirectory current(directory.path());
        EXPECT_TRUE(saved.exportLayers());
    }
    EXPECT_EQ(readWholeFile(directory.filePath("object.layer")).toStdString(),
              readWholeFile(golden("object.layer")).toStdString());
    EXPECT_EQ(readWholeFile(directory.filePath("effects.zrk")).toStdString(),
              readWholeFile(golden("effects.zrk")).toStdString());

    ViewportProbe loaded;
    loaded.loadLayers(document);
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.texts().join('\n').toStdString();
    ASSERT_EQ(loaded.layerCount, saved.layerCount);
    EXPECT_EQ(loaded.getLayerCount(), saved.layerCount);
    for (int i = 0; i < saved.layerCount; i++) {
        SCOPED_TRACE(saved.layers[i].name.toStdString());
        expectLoadedAsSaved(saved.layers[i], loaded.layers[i]);
    }
}

// The instances are named C and German after the parameter.
INSTANTIATE_TEST_SUITE_P(Locales, EveryKindGolden, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& locale) { return locale.param ? "German" : "C"; });
