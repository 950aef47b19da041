/*
 * Checks how loadLayers treats what it is given: a path it cannot open, files that are not layer
 * documents, documents without a block, unknown keys, values out of range, and texture lines.
 * Warnings show up as message boxes caught by MessageBoxWatcher. Some watchers take a callback
 * that runs while each box is up, so a test can inspect the stack mid-load. Tests on
 * LayerDocumentFrame draw frames and check GL textures; the others use a bare ViewportProbe.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include "render/gl_headers.h"
#include "tests/support/images/image_compare.h"
#include "tests/support/writer_targa.h"
#include "tests/viewport/file_bytes.h"
#include "tests/viewport/fixture_objects.h"
#include "tests/viewport/viewport_fixture.h"

namespace {

QImage smallImage(QRgb color)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

void expectWarningOverView(const MessageBoxWatcher::Box& box, const GLMain& view)
{
    // Every warning box checked here has a Warning caption and icon, is parented to the view, and
    // has an OK button alone.
    EXPECT_EQ(box.caption, "Warning");
    EXPECT_EQ(box.icon, QMessageBox::Warning);
    EXPECT_EQ(box.parent, &view);
    EXPECT_EQ(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

// A shown viewport with its context, for documents drawn in a frame.
class LayerDocumentFrame : public ViewportTest {};

bool inRange(const Layer& layer)
{
    // These are the ranges each record must stay within while a box is open: blends 0 to 9, render
    // mode 0 to 12, and accum and accum2 0 to 50.
    return layer.srcBlend >= 0 && layer.srcBlend <= 9 && layer.dstBlend >= 0 && layer.dstBlend <= 9
        && layer.renderMode >= 0 && layer.renderMode <= 12 && layer.accum >= 0 && layer.accum <= 50
        && layer.accum2 >= 0 && layer.accum2 <= 50;
}

}

// Nothing of the user's work is lost: the stack stays, and the serial names
// exactly its layers for the window's refill.
TEST(LayerDocumentLoad, DocumentThatCannotBeOpenedKeepsTheStack)
{
    ViewportProbe view;
    view.addLayer("B");
    view.addLayer("C");
    view.addLayer("D");
    view.removeLayer(1);
    view.setRenderMode(2, 6);
    // The stack holds Layer 1, C and D, with render mode 6 on D, while getLayerCount still reports
    // 4. After the failed open both counts give 3, and each index keeps its name and mode.
    ASSERT_EQ(view.getLayerCount(), 4);

    MessageBoxWatcher boxes;
    view.loadLayers("/nonexistent-veltrane/layers.layer");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    expectWarningOverView(boxes.boxes[0], view);
    // The text quotes the path exactly as it was passed.
    EXPECT_EQ(boxes.boxes[0].text, "Unable to open file '/nonexistent-veltrane/layers.layer'");
    EXPECT_EQ(view.layerCount, 3);
    EXPECT_EQ(view.getLayerCount(), 3);
    EXPECT_EQ(view.getName(1), "C");
    EXPECT_EQ(view.getRenderMode(2), 6);
}

// An object, an image, random bytes, an object file of another format or
// notes picked by mistake are refused before any of their lines is read:
// one box, and the stack is untouched.
TEST(LayerDocumentLoad, FileThatIsNoDocumentIsRefusedAndKeepsTheStack)
{
    QTemporaryDir directory;
    std::vector<uint8_t> noise(5000);
    // A fixed seed makes the noise the same on every run; each byte is bits 16 to 23 of the
    // running state.
    uint32_t state = 12345;
    for (uint8_t& byte : noise) {
        state = state * 1103515245u + 12345u;
        byte = uint8_t(state >> 16);
    }
    noise[4000] = 0;
    // This is a well-formed block; the zero byte appended below must by itself make the file
    // refused.
    const std::string textBeforeZero = "{\r\n\tname Never\r\n}\r\n";
    const std::string notes = "Things to do\r\n\r\n- the vase\r\n- the torus\r\n";
    // Some hundred lines, as an object file of another format holds many.
    std::string objText = "# a grid\nmtllib grid.mtl\n";
    for (int i = 0; i < 100; i++)
        objText += "v " + std::to_string(i) + " 0 1\n";
    for (int i = 1; i < 99; i++)
        objText += "f " + std::to_string(i) + " " + std::to_string(i + 1) + " " + std::to_string(i + 2) + "\n";
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"object.3ds", triangle3ds()},
        {"noise.bin", noise},
        {"zero.layer", std::vector<uint8_t>(textBeforeZero.begin(), textBeforeZero.end())},
        {"notes.layer", std::vector<uint8_t>(notes.begin(), notes.end())},
        {"grid.obj", std::vector<uint8_t>(objText.begin(), objText.end())},
    };
    // The zero is appended after the table is built, because each case holds its own copy of the
    // bytes.
    cases[2].bytes.push_back(0);

    ViewportProbe view;
    view.addLayer("B");
    view.addLayer("C");
    view.setRenderMode(2, 6);
    view.setSrcBlend(1, 3);
    // One view serves every case. After each refusal it must still hold its three layers, B's
    // source blend and C's render mode.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = directory.filePath(c.name);
        writeFileBytes(path, QByteArray(reinterpret_cast<const char*>(c.bytes.data()), qsizetype(c.bytes.size())));
        MessageBoxWatcher boxes;
        view.loadLayers(path);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        expectWarningOverView(boxes.boxes[0], view);
        EXPECT_EQ(boxes.boxes[0].text, QString("File '%1' is not a layer document").arg(path));
        EXPECT_EQ(view.layerCount, 3);
        EXPECT_EQ(view.getLayerCount(), 3);
        EXPECT_EQ(view.getName(0), "Layer 1");
        EXPECT_EQ(view.getName(1), "B");
        EXPECT_EQ(view.getSrcBlend(1), 3);
        EXPECT_EQ(view.getName(2), "C");
        EXPECT_EQ(view.getRenderMode(2), 6);
    }
}

// Documents with no block still read as documents: empty, comments only, or
// a keyword outside any block give the default layer without a word; a
// keyword among unknown keys makes every unknown one a box of its own.
TEST(LayerDocumentLoad, DocumentsWithoutABlockGiveTheDefaultLayer)
{
    QTemporaryDir directory;
    const struct {
        const char* name;
        const char* text;
        QStringList boxes;
    } cases[] = {
        {"empty.layer", "", {}},
        {"comments.layer", ";saved by hand\r\n\r\n;nothing yet\r\n", {}},
        {"keyword.layer", "\trendermode 6\r\n", {}},
        {"keyword among notes.layer", "notes\r\n\tname Loose\r\nmore notes\r\n",
         {"Unknown variable 'notes' in file", "Unknown variable 'more' in file"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ViewportProbe view;
        view.addLayer("B");
        view.addLayer("C");
        const QString path = directory.filePath(c.name);
        writeFileBytes(path, c.text);
        MessageBoxWatcher boxes;
        view.loadLayers(path);
        EXPECT_EQ(boxes.texts(), c.boxes);
        // The two added layers are replaced by one default layer named 'Layer 1' with render mode
        // 0. The loose 'rendermode 6' in keyword.layer therefore applies to nothing.
        EXPECT_EQ(view.layerCount, 1);
        EXPECT_EQ(view.getLayerCount(), 1);
        EXPECT_EQ(view.getName(0), "Layer 1");
        EXPECT_EQ(view.getRenderMode(0), 0);
    }
}

TEST(LayerDocumentLoad, UnknownKeysAreReportedOneBoxEach)
{
    QTemporaryDir directory;
    const QString document = directory.filePath("keys.layer");
    // The second '{' arrives while the first block is still open. It is read as a key and reported
    // as unknown instead of starting a layer, and 'name Kept' then goes to the one layer.
    writeFileBytes(document, "{\r\n\tBogus 1\r\n {\r\n\tname Kept\r\n}\r\n");
    ViewportProbe view;
    QStringList namesWhileOpen;
    // Records layer 0's name each time a box is up. By then it is already the block's record,
    // named 'Unknown', because its name line comes after both bad keys.
    MessageBoxWatcher boxes([&] { namesWhileOpen << view.layers[0].name; });
    view.loadLayers(document);

    ASSERT_EQ(boxes.boxes.size(), 2u);
    expectWarningOverView(boxes.boxes[0], view);
    expectWarningOverView(boxes.boxes[1], view);
    EXPECT_EQ(boxes.texts(), QStringList({"Unknown variable 'Bogus' in file", "Unknown variable '{' in file"}));
    // Reading waits for each box and goes on after it.
    EXPECT_EQ(namesWhileOpen, QStringList({"Unknown", "Unknown"}));
    EXPECT_EQ(view.getName(0), "Kept");
}

// A box runs an event loop in which the viewport may paint: the records in
// use hold valid values at that moment, the old count is still in force,
// and the frame shows the partly read stack.
TEST_F(LayerDocumentFrame, RecordsStayInRangeWhileABoxIsOpen)
{
    ASSERT_EQ(load(writeFile("triangle.3ds", triangle3ds())), 1);
    const QString document = files.filePath("ranges.layer");
    // Each block ends in a 'bogus' key, so one box opens per block: the first while block one's
    // values are being read, the second in block two.
    writeFileBytes(document,
                   "{\n\tname Partly read\n\tblend 12 4\n\trendermode 4\n\trendermode 13\n\tcolor 0 255 0 255\n"
                   "\taccum 80\n\taccum2 -5\n\tbogus\n}\n"
                   "{\n\tblend 3 -1\n\taccum 51\n\tbogus\n}\n");
    view.addLayer("B");
    view.addLayer("C");
    // Layer 0 starts at the top of its ranges. Layers 1 and 2 are disabled, so only layer 0 shows
    // in the frame drawn mid-load.
    view.layers[0].srcBlend = 9;
    view.layers[0].renderMode = 12;
    view.layers[1].accum = 20;
    view.setDisabled(1, true);
    view.setDisabled(2, true);

    int checks = 0;
    QRgb drawnWhileOpen = 0;
    MessageBoxWatcher boxes([&] {
        checks++;
        EXPECT_EQ(view.layerCount, 3);
        for (int i = 0; i < view.layerCount; i++)
            EXPECT_TRUE(inRange(view.layers[i])) << "layer " << i << " while box " << checks << " is open";
        // At the first box the three old records are still counted, and layer 0 already holds the
        // first block's green colour and render mode 4. The point projected from the triangle is
        // therefore drawn green.
        if (checks == 1) {
            view.update();
            drawnWhileOpen = frame().pixel(projectObjectPoint({10, 8, 0}).toPoint());
        }
    });
    view.loadLayers(document);

    EXPECT_EQ(checks, 2);
    EXPECT_TRUE(closeColour(drawnWhileOpen, qRgb(0, 255, 0)));
    EXPECT_EQ(view.layerCount, 2);
    const Layer& first = view.layers[0];
    // In the first block, source blend 12 is not taken and the layer ends with 1, not 9, while
    // destination 4 is taken. Render mode 13 leaves the earlier 4. accum 80 ends at 50 and accum2
    // -5 at 0.
    EXPECT_EQ(first.srcBlend, 1);
    EXPECT_EQ(first.dstBlend, 4);
    EXPECT_EQ(first.renderMode, 4);
    EXPECT_EQ(first.accum, 50);
    EXPECT_EQ(first.accum2, 0);
    // In the second block, 'blend 3 -1' ends as 3 and 0, and accum 51 ends as 50.
    EXPECT_EQ(view.layers[1].srcBlend, 3);
    EXPECT_EQ(view.layers[1].dstBlend, 0);
    EXPECT_EQ(view.layers[1].accum, 50);
}

// The image a document names becomes the layer's GL texture, and the layer
// draws with it.
TEST_F(LayerDocumentFrame, TextureIsUploadedAndDrawn)
{
    ASSERT_EQ(load(writeFile("triangle.3ds", triangle3ds())), 1);
    ASSERT_TRUE(QDir(files.path()).mkpath("maps"));
    writeImage("maps/green.png", smallImage(qRgb(0, 255, 0)));
    const QString document = files.filePath("textured.layer");
    // The texture path is relative to the document's directory. The layer colour is white, and the
    // drawn pixel is expected to be green.
    writeFileBytes(document, "{\r\n\tcolor 255 255 255 255\r\n\trendermode 11\r\n\ttexture maps/green.png\r\n}\r\n");

    MessageBoxWatcher boxes;
    view.loadLayers(document);
    EXPECT_TRUE(boxes.boxes.empty());
    const unsigned int texture = view.layers[0].textureId;
    // glIsTexture queries the current context, so the view's context is made current first.
    view.makeCurrent();
    ASSERT_TRUE(texture && glIsTexture(texture));
    view.update();
    EXPECT_TRUE(closeColour(frame().pixel(projectObjectPoint({10, 8, 0}).toPoint()), qRgb(0, 255, 0)));
}

TEST(LayerDocumentLoad, TextureLines)
{
    QTemporaryDir directory;
    ASSERT_TRUE(QDir(directory.path()).mkpath("maps/chrome"));
    const QImage chrome = smallImage(qRgb(10, 20, 30));
    const QImage beside = smallImage(qRgb(200, 100, 50));
    ASSERT_TRUE(chrome.save(directory.filePath("maps/chrome/shiny.png")));
    ASSERT_TRUE(beside.save(directory.filePath("beside.png")));
    const std::vector<uint8_t> targa = solidTarga(4, 60, 120, 180, false);
    writeFileBytes(directory.filePath("old.tga"), QByteArray(reinterpret_cast<const char*>(targa.data()), targa.size()));

    struct Case {
        const char* what;
        QByteArray lines;
        QImage image;
        QString textureFile;
        QStringList warnings;
    };
    const QString missing = directory.filePath("maps/none.png");
    // Relative values resolve against the document's directory, and textureFile keeps only the
    // file name, so maps/chrome/shiny.png is stored as shiny.png. A missing image is reported by
    // its full joined path. It leaves textureFile empty unless an earlier line of the block set
    // one. A directory named as the texture is also reported as not found.
    const Case cases[] = {
        {"a sub-folder in the value", "\ttexture maps/chrome/shiny.png\r\n", chrome, "shiny.png", {}},
        {"an image beside the document", "\ttexture beside.png\n", beside, "beside.png", {}},
        {"a Targa image without the 2.0 footer", "\ttexture old.tga\n", smallImage(qRgb(60, 120, 180)), "old.tga", {}},
        {"a missing image names its full path", "\ttexture maps/none.png\n", QImage(), QString(),
         {"Texture '" + missing + "' not found"}},
        {"a missing image keeps the block's earlier texture", "\ttexture beside.png\n\ttexture maps/none.png\n", beside,
         "beside.png", {"Texture '" + missing + "' not found"}},
        {"a file that is no image", "\ttexture maps\n", QImage(), QString(),
         {"Texture '" + directory.filePath("maps") + "' not found"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString document = directory.filePath("textures.layer");
        // Each case rewrites the same document and loads it into a fresh view with a fresh
        // watcher.
        writeFileBytes(document, "{\n\teffect 0\n\trendermode 11\n" + c.lines + "}\n");
        ViewportProbe view;
        MessageBoxWatcher boxes;
        view.loadLayers(document);
        EXPECT_EQ(boxes.texts(), c.warnings);
        const Layer& layer = view.layers[0];
        EXPECT_EQ(layer.textureFile, c.textureFile);
        ASSERT_EQ(layer.textureImage.isNull(), c.image.isNull());
        if (!c.image.isNull()) {
            EXPECT_TRUE(imagesEqual(layer.textureImage.convertToFormat(QImage::Format_RGB32), c.image));
        }
    }
}

// A document named without a directory looks for its textures in the
// current directory.
TEST(LayerDocumentLoad, BareDocumentNameUsesTheCurrentDirectory)
{
    QTemporaryDir directory;
    ASSERT_TRUE(smallImage(qRgb(1, 2, 3)).save(directory.filePath("here.png")));
    writeFileBytes(directory.filePath("bare.layer"), "{\n\ttexture here.png\n}\n");
    const QString previous = QDir::currentPath();
    // The document is named without a directory, so its textures resolve against this current
    // directory. The directory is set back right after the load.
    ASSERT_TRUE(QDir::setCurrent(directory.path()));
    ViewportProbe view;
    MessageBoxWatcher boxes;
    view.loadLayers("bare.layer");
    QDir::setCurrent(previous);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(view.layers[0].textureFile, "here.png");
    EXPECT_FALSE(view.layers[0].textureImage.isNull());
}

// Textures of the stack a document replaces go once no record in use names
// them; the document's own texture stays.
TEST_F(LayerDocumentFrame, ReplacedStackTexturesAreReleased)
{
    writeImage("kept.png", smallImage(qRgb(0, 0, 255)));
    view.addLayer("B");
    view.addLayer("C");
    // The three ids are taken before upLayer reorders the records, so the checks below do not
    // depend on where each record ends up.
    unsigned int old[3];
    for (int i = 0; i < 3; i++) {
        view.loadTexture(i, smallImage(qRgb(255, 0, 0)), "/maps/old.png");
        old[i] = view.layers[i].textureId;
    }
    view.upLayer(2);
    const QString document = files.filePath("one.layer");
    writeFileBytes(document, "{\n\ttexture kept.png\n}\n");
    // The document's one block replaces all three layers. Every old id must then be deleted, and
    // the new one must exist.
    view.loadLayers(document);

    ASSERT_EQ(view.layerCount, 1);
    view.makeCurrent();
    for (int i = 0; i < 3; i++)
        EXPECT_FALSE(glIsTexture(old[i])) << "old texture " << i;
    EXPECT_TRUE(glIsTexture(view.layers[0].textureId));
}
