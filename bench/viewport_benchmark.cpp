#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "model/object3d.h"
#include "tests/support/writer_3ds.h"
#include "viewport/glmain.h"

// Frames per second of GLMain::benchmark (a full turn, 181 frames, each drawn
// and shown at once) on a 3DS object of 100,000 textured triangles with the
// stack Shaded, Wireframe, Box blur, Glow, Radial blur, next to the same five
// steps timed alone in the same run. Needs an X display, for instance:
//   xvfb-run -s "-screen 0 1024x768x24" build/bench/viewport_benchmark

namespace {

// The grid lies flat in the plane y = 0: seen from above at an angle it
// fills much of the frame while the benchmark turns it.
class TiltedView : public GLMain {
public:
    void tilt() { rotation[0] = 60; }
};

struct Step {
    const char* name;
    int effectMode;
    int mode;
};

const Step fiveSteps[] = {
    {"Shaded", 0, 6}, {"Wireframe", 0, 1}, {"Box blur", 1, 5}, {"Glow", 1, 6}, {"Radial blur", 1, 7},
};

// Replaces the stack by one layer per step, through the window's slots; with
// no step, one disabled layer (the frame is a clear and the camera).
void setStack(GLMain& view, const std::vector<Step>& steps)
{
    while (view.addLayer("Layer")) {
    }
    for (int i = GLMain::maxLayers - 1; i > 0; i--)
        view.removeLayer(i);
    view.resetLayer(0, "Layer");
    view.setDisabled(0, steps.empty());
    for (size_t i = 0; i < steps.size(); i++) {
        const int layer = static_cast<int>(i);
        if (i > 0)
            view.addLayer("Layer");
        view.setEffectMode(layer, steps[i].effectMode);
        view.setRenderMode(layer, steps[i].effectMode == 0 ? steps[i].mode : 0);
        view.setFilterMode(layer, steps[i].effectMode == 1 ? steps[i].mode : 0);
        view.setAccum(layer, 1);
        view.setAccum2(layer, 8);
        view.setRadius(layer, 8);
    }
}

// Milliseconds per frame of one benchmark run.
double frameMilliseconds(GLMain& view, const std::vector<Step>& steps)
{
    setStack(view, steps);
    return 1000.0 / view.benchmark();
}

bool writeObject(const QString& directory)
{
    const std::vector<uint8_t> bytes = synthetic3dsGrid(100000);
    QFile file(directory + "/grid.3ds");
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    QImage checker(256, 256, QImage::Format_RGB32);
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 256; x++)
            checker.setPixel(x, y, (x / 32 + y / 32) % 2 ? qRgb(230, 179, 128) : qRgb(40, 84, 128));
    return checker.save(directory + "/grid.png");
}

}

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QTemporaryDir directory;
    if (!directory.isValid() || !writeObject(directory.path())) {
        fprintf(stderr, "cannot write the object\n");
        return 1;
    }
    TiltedView view;
    view.setFixedSize(512, 512);
    view.show();
    while (!view.context())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (!view.loadObject(directory.path() + "/grid.3ds")) {
        fprintf(stderr, "cannot load the object\n");
        return 1;
    }
    view.tilt();
    QCoreApplication::processEvents();
    printf("%s\n\n%-22s %10s\n", qPrintable(view.getExtensionsInfo().section('\n', 1, 2)), "layers", "ms/frame");

    // Rounds alternate between the cases so that a busy moment of the
    // machine spoils one round of each rather than all runs of one; each
    // case keeps its fastest round.
    const std::vector<Step> all(std::begin(fiveSteps), std::end(fiveSteps));
    std::vector<std::vector<Step>> cases = {{}};
    for (const Step& step : fiveSteps)
        cases.push_back({step});
    cases.push_back(all);
    std::vector<double> best(cases.size(), 1e30);
    for (int round = 0; round < 3; round++)
        for (size_t i = 0; i < cases.size(); i++)
            best[i] = std::min(best[i], frameMilliseconds(view, cases[i]));

    const double empty = best[0];
    printf("%-22s %10.2f\n", "(none: clear, show)", empty);
    double steps = empty;
    for (size_t i = 1; i <= std::size(fiveSteps); i++) {
        printf("%-22s %10.2f\n", fiveSteps[i - 1].name, best[i]);
        steps += best[i] - empty;
    }
    const double stack = best.back();
    printf("\nstack of five: %.2f ms/frame, %.1f fps\n"
           "steps alone (each net of the empty frame, plus one empty frame): %.2f ms\n"
           "stack / steps: %.3f (limit 1.10)\n",
           stack, 1000 / stack, steps, stack / steps);
    return stack <= 1.1 * steps ? 0 : 2;
}
