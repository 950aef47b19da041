/*
 * Tests loading 3DS and LWO2 objects into the fixture's shown viewport, checking the object, its
 * material textures, the camera, the message boxes and the drawn frame. Material images are found
 * by name while ignoring case, relative to the object's directory, or to the current one when the
 * path has no slash. A missing texture warns but the load goes on. A load that fails leaves the
 * earlier object, camera, layers and picture in place, while a damaged file shows what could be
 * read and warns once over it. Textures of a replaced object are deleted, and textures requested
 * before a GL context exists are made at the first paint.
 */
#include <QDir>
#include <QTest>
#include <cmath>

#include "render/gl_headers.h"
#include "tests/support/images/image_compare.h"
#include "tests/support/writer_3ds.h"
#include "tests/support/writer_lwo2.h"
#include "tests/support/writer_targa.h"
#include "tests/viewport/fixture_objects.h"
#include "tests/viewport/viewport_fixture.h"

// Loading objects and their material textures into a shown viewport.

namespace {

const int colorMode = 4;
const int textureMode = 10;

// The object's materials in list order.
std::vector<Material*> materials(Object3D* object)
{
    // Follows the singly linked next chain from object->materials; an object without materials
    // gives an empty vector.
    std::vector<Material*> result;
    for (Material* material = object->materials; material; material = material->next)
        result.push_back(material);
    return result;
}

class LoadingTest : public ViewportTest {};

}

TEST_F(LoadingTest, MaterialImagesAreFoundIgnoringCaseAndDrawn)
{
    struct Case {
        const char* stored;
        const char* onDisk;
        // Each channel of the image is 255, scaled by the default layer grey, so it shows as 191.
        QRgb drawn;   // the image's colour modulated by the layer's light grey
    };
    const Case cases[] = {
        {"GREEN.PNG", "green.png", qRgb(0, 191, 0)},
        {"maps/Wood.tga", "maps/wood.TGA", qRgb(191, 0, 0)},
        {"old.tga", "old.tga", qRgb(0, 0, 191)},   // without the Targa 2.0 footer
    };
    writeImage("green.png", solidImage(qRgb(0, 255, 0)));
    ASSERT_TRUE(QDir(files.path()).mkdir("maps"));
    writeFile("maps/wood.TGA", solidTarga(8, 255, 0, 0, true));
    writeFile("old.tga", solidTarga(8, 0, 0, 255, false));
    view.setRenderMode(0, textureMode);
    // Each case loads a new object over the last one, with its own watcher so boxes are counted
    // per load; the texture render mode set once on layer 0 stays.
    for (const Case& c : cases) {
        MessageBoxWatcher watcher;
        ASSERT_EQ(view.loadObject(writeFile("triangle.3ds", triangle3ds({c.stored}))), 1);
        EXPECT_TRUE(watcher.boxes.empty()) << c.stored;
        EXPECT_TRUE(isLiveTexture(view, view.object->materials->texture)) << c.stored;
        view.update();
        EXPECT_TRUE(closeColour(frame().pixel(projectObjectPoint({10, 8, 0}).toPoint()), c.drawn)) << c.stored;
    }
}

TEST_F(LoadingTest, MissingTexturesWarnOneByOneAndTheLoadSucceeds)
{
    writeImage("present.png", solidImage(qRgb(0, 0, 255)));
    MessageBoxWatcher watcher;
    const QString path = writeFile("three.3ds", triangle3ds({"lost.png", "present.png", "gone.jpg"}));
    // A missing texture does not fail the load: it returns 1 and leaves that material with texture
    // 0.
    ASSERT_EQ(view.loadObject(path), 1);

    // The material list runs newest first.
    ASSERT_EQ(watcher.boxes.size(), 2u);
    EXPECT_EQ(watcher.boxes[0].caption, "Warning");
    EXPECT_EQ(watcher.boxes[0].text, "Texture 'gone.jpg' not found");
    EXPECT_EQ(watcher.boxes[1].caption, "Warning");
    EXPECT_EQ(watcher.boxes[1].text, "Texture 'lost.png' not found");
    const std::vector<Material*> list = materials(view.object);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->texture, 0u);
    EXPECT_TRUE(isLiveTexture(view, list[1]->texture));
    EXPECT_EQ(list[2]->texture, 0u);
    // objectFileName keeps only the last path component.
    EXPECT_EQ(view.objectFileName, "three.3ds");
}

TEST_F(LoadingTest, FailedLoadKeepsObjectNameCameraAndLayers)
{
    writeImage("green.png", solidImage(qRgb(0, 255, 0)));
    ASSERT_EQ(load(writeFile("triangle.3ds", triangle3ds({"green.png"}))), 1);
    view.setRenderMode(0, colorMode);
    view.rotation[0] = 12;
    view.distance = -77;
    Object3D* const before = view.object;
    const unsigned int texture = before->materials->texture;
    // Copies the centre by value, so a later load that changed it would be caught.
    const float centre[3] = {view.center[0], view.center[1], view.center[2]};

    view.update();
    // A reference frame, compared pixel for pixel after all the refused loads.
    const QImage shown = frame();

    // Files no reader takes, whole files without a vertex and files cut
    // short before their first vertex, each refused with its reason.
    Writer3ds materialOnly3ds;
    materialOnly3ds.openScene().open(ID3DS_MATERIAL).stringChunk(ID3DS_MATERIAL_NAME, "Paint").close();
    materialOnly3ds.open(ID3DS_NAMED_OBJECT).string("Empty").open(ID3DS_TRIANGLE_MESH).close().close();
    materialOnly3ds.close().close();
    size_t secondStart;
    std::vector<uint8_t> cut3ds = twoMeshes3ds(&secondStart);
    // Only the byte counts matter here: the 3DS file is cut to 40 bytes and the LWO2 file to 24,
    // both before any vertex, so secondStart is not used.
    cut3ds.resize(40);
    std::vector<uint8_t> cutLwo2 = twoLayersLwo2(&secondStart);
    cutLwo2.resize(24);
    const QString unknown = "Unable to load file\nOnly 3DS and LWO2 are supported";
    const QString noVertex = "File '%1' holds no vertex: there is nothing to show";
    const QString nothingRead = "File '%1' is damaged or cut short: nothing could be read";
    const struct {
        QString path;
        QString text;
    } cases[] = {
        {writeFile("notes.txt", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'o', 'b', 'j'}), unknown},
        {files.filePath("absent.3ds"), unknown},
        {writeFile("empty.3ds", {0x4D, 0x4D, 6, 0, 0, 0}), noVertex.arg("empty.3ds")},
        {writeFile("material-only.3ds", materialOnly3ds.bytes()), noVertex.arg("material-only.3ds")},
        {writeFile("header.lwo", {'F', 'O', 'R', 'M', 0, 0, 0, 4, 'L', 'W', 'O', '2'}), noVertex.arg("header.lwo")},
        {writeFile("layer-only.lwo", lwo2Form([](Lwo2Writer& w) { w.chunk("LAYR").end(); })),
         noVertex.arg("layer-only.lwo")},
        {writeFile("cut.3ds", cut3ds), nothingRead.arg("cut.3ds")},
        {writeFile("cut.lwo", cutLwo2), nothingRead.arg("cut.lwo")},
    };
    for (const auto& c : cases) {
        MessageBoxWatcher watcher;
        EXPECT_EQ(view.loadObject(c.path), 0) << c.path.toStdString();
        // Waits briefly so that a box raised after loadObject returns is still counted for this
        // case.
        QTest::qWait(20);
        ASSERT_EQ(watcher.boxes.size(), 1u) << c.path.toStdString();
        const MessageBoxWatcher::Box& box = watcher.boxes[0];
        EXPECT_EQ(box.caption, "Error");
        // Compared as std::string so that a failure prints readable text.
        EXPECT_EQ(box.text.toStdString(), c.text.toStdString());
        EXPECT_EQ(box.icon, QMessageBox::Critical);
        EXPECT_EQ(box.parent, &view);
        EXPECT_EQ(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
    // After every refusal the old object pointer, file name, camera, render mode and texture are
    // unchanged.
    EXPECT_EQ(view.object, before);
    EXPECT_EQ(view.objectFileName, "triangle.3ds");
    EXPECT_EQ(view.rotation[0], 12);
    EXPECT_EQ(view.distance, -77);
    EXPECT_EQ(view.center[0], centre[0]);
    EXPECT_EQ(view.center[1], centre[1]);
    EXPECT_EQ(view.center[2], centre[2]);
    EXPECT_EQ(view.getRenderMode(0), colorMode);
    EXPECT_TRUE(isLiveTexture(view, texture));
    view.update();
    EXPECT_TRUE(imagesEqual(frame(), shown));
}

// A file cut in the middle of its second mesh or layer shows what could be
// read and says once that it is damaged, over the new object; the whole file
// says nothing.
TEST_F(LoadingTest, DamagedFileShowsWhatWasReadWithOneWarning)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> (*write)(size_t*);
    };
    const Case cases[] = {{"two.3ds", twoMeshes3ds}, {"two.lwo", twoLayersLwo2}};
    view.setRenderMode(0, colorMode);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        size_t secondStart = 0;
        std::vector<uint8_t> bytes = c.write(&secondStart);
        const size_t whole = bytes.size();
        // Cuts in the middle of the second part: with secondStart 200 and a 600-byte file, 400
        // bytes are kept.
        bytes.resize(secondStart + (whole - secondStart) / 2);

        view.update();
        const QImage before = frame();
        QImage underTheBox;
        // The callback grabs the frame when the box appears, showing what is on screen under the
        // box.
        MessageBoxWatcher watcher([&] { underTheBox = frame(); });
        ASSERT_EQ(view.loadObject(writeFile(c.name, bytes)), 1);
        // The warning appears after loadObject has returned, so the test waits for it instead of
        // checking at once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher.boxes.empty(); }));
        QTest::qWait(20);
        ASSERT_EQ(watcher.boxes.size(), 1u);
        const MessageBoxWatcher::Box& box = watcher.boxes[0];
        EXPECT_EQ(box.caption, "Warning");
        EXPECT_EQ(box.icon, QMessageBox::Warning);
        EXPECT_EQ(box.parent, &view);
        EXPECT_EQ(box.text, QString("File '%1' is damaged or cut short: what is shown is what could be read").arg(c.name));
        EXPECT_EQ(view.objectFileName, c.name);
        // The first mesh is whole with its one face; the second has some but not all of its 100
        // vertices.
        ASSERT_EQ(view.object->meshCount, 2);
        EXPECT_EQ(view.object->meshes[0].faceCount, 1);
        EXPECT_GT(view.object->meshes[1].vertexCount, 0);
        EXPECT_LT(view.object->meshes[1].vertexCount, 100);
        view.update();
        // In colour mode an untextured object is drawn in the layer's default grey 191.
        EXPECT_TRUE(closeColour(frame().pixel(projectObjectPoint({10, 8, 0}).toPoint()), qRgb(191, 191, 191)));
        EXPECT_FALSE(imagesEqual(frame(), before));
        // Equality shows the new object was already drawn when the box came up.
        EXPECT_TRUE(imagesEqual(underTheBox, frame())) << "the box stands over the object it speaks of";

        MessageBoxWatcher quiet;
        // The uncut bytes load with no box and all 100 vertices.
        bytes = c.write(&secondStart);
        ASSERT_EQ(view.loadObject(writeFile(c.name, bytes)), 1);
        QTest::qWait(20);
        EXPECT_TRUE(quiet.boxes.empty());
        EXPECT_EQ(view.object->meshes[1].vertexCount, 100);
    }
}

TEST_F(LoadingTest, CameraIsFramedOnTheBoundingSphere)
{
    // z from -20 to 60: the zoom step is 80 x 0.005.
    const std::vector<Vector3> corners = {{0, 0, -20}, {40, 0, 60}, {0, 30, 10}, {-8, 12, 0}};
    for (bool lwo2 : {false, true}) {
        // Rotation is preset to 5 so the checks show that loading resets it to 0.
        view.rotation[0] = view.rotation[1] = view.rotation[2] = 5;
        ASSERT_EQ(load(lwo2 ? writeFile("fan.lwo", objectLwo2(corners)) : writeFile("fan.3ds", object3ds(corners))), 1);
        const BoundingSphere sphere = view.object->sphere;
        ASSERT_GT(sphere.radius, 0);
        // The 3DS reader gives the centre with x negated and the LWO2 reader keeps x as it is; y
        // and z are negated for both.
        EXPECT_EQ(view.center[0], lwo2 ? sphere.center.x : -sphere.center.x);
        EXPECT_EQ(view.center[1], -sphere.center.y);
        EXPECT_EQ(view.center[2], -sphere.center.z);
        EXPECT_EQ(view.rotation[0], 0);
        EXPECT_EQ(view.rotation[1], 0);
        EXPECT_EQ(view.rotation[2], 0);
        // Puts the sphere in a 45-degree view: with radius 50, tan 22.5° ≈ 0.4142 gives a distance
        // of about −120.7.
        EXPECT_FLOAT_EQ(view.distance, -sphere.radius / std::tan(22.5 * M_PI / 180));
        EXPECT_FLOAT_EQ(view.scalingFactor, sphere.radius * 0.025f);
        EXPECT_FLOAT_EQ(view.zoomStep, 0.4f);
    }
}

TEST_F(LoadingTest, PathsInTheFileSystemEncodingAndWithoutDirectory)
{
    ASSERT_TRUE(QDir(files.path()).mkdir("Würfel"));
    writeImage("Würfel/grün.png", solidImage(qRgb(0, 255, 0)));
    MessageBoxWatcher watcher;
    ASSERT_EQ(view.loadObject(writeFile("Würfel/dreieck-ä.3ds", triangle3ds({"grün.png"}))), 1);
    EXPECT_EQ(view.objectFileName, "dreieck-ä.3ds");
    // The texture is found next to the object even though both names are outside ASCII.
    EXPECT_TRUE(isLiveTexture(view, view.object->materials->texture));

    // Without a "/" the name is the whole path and textures come from the
    // current directory.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(files.filePath("Würfel")));
    const int loaded = view.loadObject("dreieck-ä.3ds");
    // The directory is restored before the ASSERT, so a failed load cannot leave the process in
    // the wrong directory.
    QDir::setCurrent(previous);
    ASSERT_EQ(loaded, 1);
    EXPECT_EQ(view.objectFileName, "dreieck-ä.3ds");
    EXPECT_TRUE(isLiveTexture(view, view.object->materials->texture));
    EXPECT_TRUE(watcher.boxes.empty());
}

TEST_F(LoadingTest, ReplacedObjectsTexturesAreDeleted)
{
    writeImage("green.png", solidImage(qRgb(0, 255, 0)));
    ASSERT_EQ(load(writeFile("first.3ds", triangle3ds({"green.png", "green.png"}))), 1);
    const std::vector<Material*> first = materials(view.object);
    const unsigned int names[2] = {first[0]->texture, first[1]->texture};
    // Two materials naming the same image still get separate GL names, and both must go.
    ASSERT_NE(names[0], names[1]);
    ASSERT_EQ(load(writeFile("second.3ds", triangle3ds({"green.png"}))), 1);
    EXPECT_FALSE(isLiveTexture(view, names[0]));
    EXPECT_FALSE(isLiveTexture(view, names[1]));
    EXPECT_TRUE(isLiveTexture(view, view.object->materials->texture));
}

// Before the first show there is no GL context: the images wait for it.
TEST(LoadingBeforeShow, TexturesAreMadeWhenTheContextIs)
{
    QTemporaryDir files;
    solidImage(qRgb(0, 255, 0)).save(files.filePath("green.png"));
    QFile file(files.filePath("triangle.3ds"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Without the fixture, the files are written here and the view is never shown before the load.
    const std::vector<uint8_t> bytes = triangle3ds({"green.png"});
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    file.close();

    ViewportProbe view;
    ASSERT_EQ(view.context(), nullptr);
    ASSERT_EQ(view.loadObject(file.fileName()), 1);
    view.loadTexture(0, solidImage(qRgb(255, 0, 0)), "/maps/red.png");
    view.setBackgroundColor(QColor(1, 2, 3));
    view.update();
    // With no context, the texture names stay 0 and no paint runs, even after update().
    EXPECT_EQ(view.object->materials->texture, 0u);
    EXPECT_EQ(view.layers[0].textureId, 0u);
    EXPECT_EQ(view.paints, 0);

    view.setFixedSize(512, 512);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // The first paint, once a context exists, creates both waiting textures and applies the
    // background colour set earlier.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.paints > 0; }));
    EXPECT_TRUE(isLiveTexture(view, view.object->materials->texture));
    EXPECT_TRUE(isLiveTexture(view, view.layers[0].textureId));
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    // The blue channel 3 of QColor(1, 2, 3) shows that the colour set before the show reached the
    // GL clear colour.
    EXPECT_FLOAT_EQ(clear[2], 3 / 255.0f);
}
