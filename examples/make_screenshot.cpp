// Takes the picture of the window that the README shows: the torus with the
// tiles document and a glow layer added, the sky layer selected. Needs an X
// server:
//   xvfb-run -s "-screen 0 1600x1200x24" build/examples/make_screenshot docs/screenshot.png

#include <cstdio>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>

#include "app/mainform.h"
#include "tests/app/modal_robot.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 2) {
        fprintf(stderr, "usage: make_screenshot picture.png\n");
        return 2;
    }
    MainForm form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    ModalRobot robot;
    robot.typeFileName(QStringLiteral(VELTRANE_EXAMPLES "/torus.3ds"));
    form.openObject();
    robot.typeFileName(QStringLiteral(VELTRANE_EXAMPLES "/tiles.layer"));
    form.loadLayers();

    form.addLayerButton->click();
    form.layerName->setText(QStringLiteral("Glow"));
    form.setLayerName();
    form.effectWidget->setCurrentIndex(1);
    form.filterMode->setCurrentIndex(6);
    form.setFilterMode(6);
    for (QSlider* component : {form.red, form.green, form.blue})
        component->setValue(80);
    form.radius->setValue(6);
    form.accum->setValue(1);
    form.layerList->setCurrentRow(2);
    QTest::qWait(200);

    if (!robot.boxes.empty() || !form.grab().save(QString::fromLocal8Bit(argv[1]))) {
        fprintf(stderr, "no picture taken\n");
        return 1;
    }
    return 0;
}
