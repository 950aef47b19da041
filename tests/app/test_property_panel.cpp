/*
 * Tests that the property panel writes each control into the current layer only, shows a layer's
 * stored values on selection without writing them back, and handles the colour and texture
 * dialogs. The fixture starts from a first object loaded by signal, adds two layers and makes the
 * middle one current. Row 1 is therefore the target, and rows 0 and 2 are neighbours that must
 * stay untouched. StackAccess::record gives direct access to a layer's record, used both to plant
 * values the controls cannot show and to compare whole records with expectSameRecord.
 */
#include <functional>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "tests/app/stack_access.h"
#include "tests/app/user_actions.h"
#include "tests/app/window_test.h"
#include "tests/support/images/image_compare.h"
#include "tests/support/writer_targa.h"

namespace {

class PropertyPanel : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        emit form.Viewport->newDraggedFile();
        click(form.addLayerButton);
        click(form.addLayerButton);
        clickRow(form.layerList, 1);
    }

    // A swatch's colour is read from its palette's Window role.
    QColor swatch(QLabel* label) { return label->palette().color(QPalette::Window); }
};

// Compares the listed fields one at a time, images by content, so a failure names the field that
// changed.
void expectSameRecord(const Layer& a, const Layer& b)
{
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.disabled, b.disabled);
    EXPECT_EQ(a.srcBlend, b.srcBlend);
    EXPECT_EQ(a.dstBlend, b.dstBlend);
    EXPECT_EQ(a.red, b.red);
    EXPECT_EQ(a.green, b.green);
    EXPECT_EQ(a.blue, b.blue);
    EXPECT_EQ(a.alpha, b.alpha);
    EXPECT_EQ(a.effectMode, b.effectMode);
    EXPECT_EQ(a.renderMode, b.renderMode);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.smooth, b.smooth);
    EXPECT_EQ(a.cull, b.cull);
    EXPECT_TRUE(imagesEqual(a.textureImage, b.textureImage));
    EXPECT_EQ(a.textureId, b.textureId);
    EXPECT_EQ(a.textureFile, b.textureFile);
    EXPECT_EQ(a.filterMode, b.filterMode);
    EXPECT_EQ(a.radius, b.radius);
    EXPECT_EQ(a.accum, b.accum);
    EXPECT_EQ(a.accum2, b.accum2);
    EXPECT_EQ(a.recursive, b.recursive);
}

}

TEST_F(PropertyPanel, EachControlStoresIntoTheCurrentLayerOnly)
{
    GLMain* view = form.Viewport;
    struct Step {
        const char* control;
        std::function<void()> act;
        std::function<bool()> stored;
    };
    // Each step drives one control, then checks that layer 1 holds the value; the trace names the
    // control when a check fails.
    const Step steps[] = {
        {"disabledCheck", [&] { clickCheckBox(form.disabledCheck); }, [&] { return view->getDisabled(1); }},
        {"srcBlend", [&] { pickItem(form.srcBlend, 4); }, [&] { return view->getSrcBlend(1) == 4; }},
        {"dstBlend", [&] { pickItem(form.dstBlend, 9); }, [&] { return view->getDstBlend(1) == 9; }},
        {"red", [&] { slideTo(form.red, 200); }, [&] { return qRed(view->getColor(1)) == 200; }},
        {"green", [&] { slideTo(form.green, 180); }, [&] { return qGreen(view->getColor(1)) == 180; }},
        {"blue", [&] { slideTo(form.blue, 170); }, [&] { return qBlue(view->getColor(1)) == 170; }},
        {"alpha", [&] { slideTo(form.alpha, 240); }, [&] { return qAlpha(view->getColor(1)) == 240; }},
        {"renderMode", [&] { pickItem(form.renderMode, 12); }, [&] { return view->getRenderMode(1) == 12; }},
        {"width", [&] { slideTo(form.width, 25); }, [&] { return view->getWidth(1) == 25; }},
        {"smooth", [&] { clickCheckBox(form.smooth); }, [&] { return view->getSmooth(1); }},
        {"cull", [&] { pickItem(form.cull, 2); }, [&] { return view->getCull(1) == 2; }},
        {"effectWidget", [&] { clickTab(form.effectWidget, 1); }, [&] { return view->getEffectMode(1) == 1; }},
        {"filterMode", [&] { pickItem(form.filterMode, 8); }, [&] { return view->getFilterMode(1) == 8; }},
        {"radius", [&] { slideTo(form.radius, 12); }, [&] { return view->getRadius(1) == 12; }},
        {"accum", [&] { slideTo(form.accum, 7); }, [&] { return view->getAccum(1) == 7; }},
        {"accum2", [&] { slideTo(form.accum2, 9); }, [&] { return view->getAccum2(1) == 9; }},
        {"recursive", [&] { clickCheckBox(form.recursive); }, [&] { return view->getRecursive(1); }},
    };
    // Copies of the neighbours taken before any step, so later changes to them are detected.
    Layer before[] = {StackAccess::record(view, 0), StackAccess::record(view, 2)};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.control);
        step.act();
        EXPECT_TRUE(step.stored());
    }
    // The colour swatch shows the RGB set by the sliders, and the alpha swatch a grey at the alpha
    // value, 240.
    EXPECT_EQ(swatch(form.colorPixmap), QColor(200, 180, 170));
    EXPECT_EQ(swatch(form.alphaPixmap), QColor(240, 240, 240));
    expectSameRecord(StackAccess::record(view, 0), before[0]);
    expectSameRecord(StackAccess::record(view, 2), before[1]);

    // Back on the layer, the panel shows what was stored.
    clickRow(form.layerList, 0);
    clickRow(form.layerList, 1);
    EXPECT_TRUE(form.disabledCheck->isChecked());
    EXPECT_EQ(form.srcBlend->currentIndex(), 4);
    EXPECT_EQ(form.dstBlend->currentIndex(), 9);
    EXPECT_EQ(form.red->value(), 200);
    EXPECT_EQ(form.alpha->value(), 240);
    EXPECT_EQ(form.renderMode->currentIndex(), 12);
    EXPECT_EQ(form.width->value(), 25);
    EXPECT_EQ(form.cull->currentIndex(), 2);
    EXPECT_EQ(form.effectWidget->currentIndex(), 1);
    EXPECT_EQ(form.filterMode->currentIndex(), 8);
    EXPECT_EQ(form.radius->value(), 12);
    EXPECT_EQ(form.accum->value(), 7);
    EXPECT_EQ(form.accum2->value(), 9);
    EXPECT_TRUE(form.recursive->isChecked());
    EXPECT_EQ(swatch(form.colorPixmap), QColor(200, 180, 170));
    EXPECT_EQ(swatch(form.alphaPixmap), QColor(240, 240, 240));
}

TEST_F(PropertyPanel, SelectingALayerNeverChangesIt)
{
    GLMain* view = form.Viewport;
    // Values a document can hold and the controls cannot show.
    Layer& odd = StackAccess::record(view, 0);
    odd.red = 300;
    odd.green = -5;
    odd.alpha = 999;
    odd.width = 1.55f;
    odd.radius = 2.5f;
    odd.cull = 7;
    odd.filterMode = 12;
    odd.effectMode = 3;
    // And a layer whose values all lie within the controls' ranges.
    view->setColor(2, qRgba(10, 20, 30, 40));
    view->setWidth(2, 37);
    view->setRadius(2, 64);
    view->setAccum(2, 50);
    view->setAccum2(2, 1);
    view->setEffectMode(2, 1);
    view->setFilterMode(2, 6);
    view->setRecursive(2, true);
    view->setSmooth(2, true);
    view->setCull(2, 1);
    const Layer before[] = {StackAccess::record(view, 0), StackAccess::record(view, 1), StackAccess::record(view, 2)};

    // The order reaches each row from each other row, and every step checks all three records.
    for (int row : {0, 2, 1, 0, 1, 2, 0}) {
        clickRow(form.layerList, row);
        for (int layer = 0; layer < 3; layer++) {
            SCOPED_TRACE(testing::Message() << "row " << row << ", layer " << layer);
            expectSameRecord(StackAccess::record(view, layer), before[layer]);
        }
    }
    // The controls show what they can; a list lacking the value shows no item.
    EXPECT_EQ(form.cull->currentIndex(), -1);
    EXPECT_EQ(form.filterMode->currentIndex(), -1);
    // Width 1.55 shows as 16 and radius 2.5 as 2 on their integer sliders, while the records keep
    // the fractions.
    EXPECT_EQ(form.width->value(), 16);
    EXPECT_EQ(form.radius->value(), 2);
    // Alpha 999 shows only its low byte, 231.
    EXPECT_EQ(form.alpha->value(), 999 & 0xFF);
}

TEST_F(PropertyPanel, ColourDialogSetsAllFourComponents)
{
    // A cancelled dialog leaves the default colour, the same opaque grey 191 the untouched layer 0
    // still has at the end.
    robot.cancelDialog();
    click(form.colorButton);
    EXPECT_EQ(form.Viewport->getColor(1), qRgba(191, 191, 191, 255));
    EXPECT_EQ(form.red->value(), 191);

    // The picked colour carries alpha 128, and all four components reach the layer and the
    // sliders.
    robot.pickColor(QColor(255, 64, 16, 128));
    click(form.colorButton);
    EXPECT_EQ(form.Viewport->getColor(1), qRgba(255, 64, 16, 128));
    EXPECT_EQ(form.red->value(), 255);
    EXPECT_EQ(form.green->value(), 64);
    EXPECT_EQ(form.blue->value(), 16);
    EXPECT_EQ(form.alpha->value(), 128);
    EXPECT_EQ(swatch(form.colorPixmap), QColor(255, 64, 16));
    // The alpha swatch is grey at the alpha value, 128, while the colour swatch drops the alpha.
    EXPECT_EQ(swatch(form.alphaPixmap), QColor(128, 128, 128));
    EXPECT_EQ(form.Viewport->getColor(0), qRgba(191, 191, 191, 255));
}

TEST_F(PropertyPanel, ATextureIsShownOnlyWhenItsImageCanBeRead)
{
    QTemporaryDir dir;
    QString good = dir.filePath("stripes.png");
    QImage image(32, 8, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 30));
    ASSERT_TRUE(image.save(good));
    QString broken = dir.filePath("broken.png");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not an image");
    file.close();

    // An unreadable file on a layer with no texture leaves both the preview and the layer's
    // texture empty.
    robot.typeFileName(broken);
    click(form.textureButton);
    EXPECT_TRUE(form.texturePixmap->pixmap().isNull());
    EXPECT_TRUE(form.Viewport->getTexture(1).isNull());

    robot.typeFileName(good);
    click(form.textureButton);
    EXPECT_FALSE(form.texturePixmap->pixmap().isNull());
    // The preview is a fixed 70 by 70 label that scales its pixmap; the layer keeps the image at
    // its own 32 by 8.
    EXPECT_EQ(form.texturePixmap->size(), QSize(70, 70));
    EXPECT_TRUE(form.texturePixmap->hasScaledContents());
    EXPECT_EQ(form.Viewport->getTexture(1).size(), QSize(32, 8));
    // Only the file name is stored, without its directory.
    EXPECT_EQ(StackAccess::record(form.Viewport, 1).textureFile, "stripes.png");

    // An unreadable file after a good one keeps the earlier texture and its preview.
    robot.typeFileName(broken);
    click(form.textureButton);
    EXPECT_FALSE(form.texturePixmap->pixmap().isNull());
    EXPECT_EQ(form.Viewport->getTexture(1).size(), QSize(32, 8));

    robot.cancelDialog();
    click(form.textureButton);
    EXPECT_EQ(form.Viewport->getTexture(1).size(), QSize(32, 8));

    QString targa = dir.filePath("old.tga");
    QFile targaFile(targa);
    ASSERT_TRUE(targaFile.open(QIODevice::WriteOnly));
    const std::vector<uint8_t> bytes = solidTarga(16, 60, 120, 180, false);
    targaFile.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    targaFile.close();
    robot.typeFileName(targa);
    // A Targa file loads as a texture as well, replacing the earlier image.
    click(form.textureButton);
    EXPECT_EQ(form.Viewport->getTexture(1).size(), QSize(16, 16));
    EXPECT_EQ(StackAccess::record(form.Viewport, 1).textureFile, "old.tga");

    // Layer 2 has no texture, so its preview is empty; returning to layer 1 shows its texture
    // again.
    clickRow(form.layerList, 2);
    EXPECT_TRUE(form.texturePixmap->pixmap().isNull());
    clickRow(form.layerList, 1);
    EXPECT_FALSE(form.texturePixmap->pixmap().isNull());
}

// The plain WindowTest fixture, with no object loaded: changing the effect tab must not write
// effect mode 1 into layer 0.
TEST_F(WindowTest, EffectPageStoresNothingBeforeALayerIsCurrent)
{
    form.effectWidget->setCurrentIndex(1);
    EXPECT_EQ(form.Viewport->getEffectMode(0), 0);
}
