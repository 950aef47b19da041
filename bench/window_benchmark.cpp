// How quickly the window answers on a 100 K-triangle object: from the open
// command (the file dialog's Return) to the first finished frame, and from a
// click on a layer to the panel painted for it (a selection draws no frame);
// for comparison, the frame that a property change draws. Needs an X server:
//   xvfb-run -s "-screen 0 1600x1200x24" build/bench/window_benchmark

#include <chrono>
#include <cstdio>
#include <fstream>

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QTemporaryDir>
#include <QTest>

#include "app/mainform.h"
#include "bench/bench_clock.h"
#include "examples/object_files.h"
#include "examples/shapes.h"
#include "examples/textures.h"
#include "tests/app/modal_robot.h"
#include "viewport/glmain.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int rings = 250;
constexpr int sides = 200;
constexpr int runs = 5;
constexpr int selections = 20;
constexpr int pauseBetweenClicks = 50;

struct PaintWatch : QObject {
    bool painted = false;
    bool eventFilter(QObject*, QEvent* event) override
    {
        painted = painted || event->type() == QEvent::Paint;
        return false;
    }
};

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void finishFrame(GLMain* viewport)
{
    viewport->makeCurrent();
    QOpenGLContext::currentContext()->functions()->glFinish();
}

// Two half tori of 50,000 triangles each (a 3DS object holds at most 65,535),
// wearing the sample tiles.
QString writeLargeObject(const QTemporaryDir& directory)
{
    const SampleMaterial tiles{"Tiles", 0.85f, 0.8f, 0.75f, "tiles.png"};
    std::vector<TriangleMesh> halves = {
        torusSection("Front", 60, 20, rings, sides, 0, rings / 2),
        torusSection("Back", 60, 20, rings, sides, rings / 2, rings),
    };
    std::vector<uint8_t> bytes = write3dsObject(halves, tiles);
    QString path = directory.filePath("large.3ds");
    std::ofstream(path.toStdString(), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                              std::streamsize(bytes.size()));
    tileTexture(512, 256).save(directory.filePath("tiles.png"));
    return path;
}

}

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QTemporaryDir directory;
    QString object = writeLargeObject(directory);

    MainForm form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        fprintf(stderr, "the window was not shown\n");
        return 1;
    }
    ModalRobot robot;

    // Sorted times from the dialog's Return to the first frame finished.
    auto timeOpening = [&] {
        Clock::time_point accepted;
        std::vector<double> times;
        for (int run = 0; run < runs; run++) {
            robot.typeFileName(object, [&] { accepted = Clock::now(); });
            form.openObject();
            finishFrame(form.Viewport);
            times.push_back(millisecondsSince(accepted));
        }
        std::sort(times.begin(), times.end());
        return times;
    };
    std::vector<double> openTimes = timeOpening();

    // The sample stack: bump mapping, the texture and the mirrored sky.
    robot.typeFileName(QStringLiteral(VELTRANE_EXAMPLES "/tiles.layer"));
    form.loadLayers();
    if (!robot.boxes.empty() || form.layerList->count() != 3) {
        fprintf(stderr, "the sample stack did not load cleanly\n");
        return 1;
    }
    std::vector<double> openTimesUnderStack = timeOpening();

    // A click is done when the panel has painted the layer's name.
    PaintWatch namePainted;
    form.layerName->installEventFilter(&namePainted);
    std::vector<double> selectionTimes;
    for (int i = 0; i < selections; i++) {
        QTest::qWait(pauseBetweenClicks);
        int row = (i + 1) % form.layerList->count();
        QListWidget* list = form.layerList;
        namePainted.painted = false;
        Clock::time_point clicked = Clock::now();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        while (!namePainted.painted)
            QCoreApplication::processEvents();
        selectionTimes.push_back(millisecondsSince(clicked));
        if (list->currentRow() != row) {
            fprintf(stderr, "a click did not select its layer\n");
            return 1;
        }
    }
    std::sort(selectionTimes.begin(), selectionTimes.end());
    double frame = fastestMilliseconds(selections, [&] {
        form.Viewport->update();
        finishFrame(form.Viewport);
    });

    printf("100,000 triangles, %d runs each\n", runs);
    printf("open command to first finished frame, one layer: %.1f ms fastest, %.1f ms median\n", openTimes.front(),
           openTimes[openTimes.size() / 2]);
    printf("the same under the three sample layers: %.1f ms fastest, %.1f ms median\n", openTimesUnderStack.front(),
           openTimesUnderStack[openTimesUnderStack.size() / 2]);
    printf("layer click to panel painted (no frame is drawn): %.1f ms fastest, %.1f ms median of %d\n",
           selectionTimes.front(), selectionTimes[selectionTimes.size() / 2], selections);
    printf("one frame of the three sample layers, finished: %.1f ms fastest of %d\n", frame, selections);
    return 0;
}
