/*
 * Implements the shared viewport test helpers. The watcher polls for an active modal QMessageBox
 * every 10 ms, records it, runs the optional check and closes it with OK. SetUp shows the widget
 * and waits for its context and first paint, which frame() and the projection helpers need.
 * frame() reads back what the last paint drew. project() and projectObjectPoint() turn scene
 * positions into pixels of the 512 x 512 frame. The colour helpers compare RGB only, within a
 * tolerance.
 */
#include "tests/viewport/viewport_fixture.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTest>
#include <cmath>

#include "render/gl_headers.h"

MessageBoxWatcher::MessageBoxWatcher(std::function<void()> whileOpen)
{
    // A modal box runs its own event loop, and the timer fires inside it, so the watcher sees the
    // box while the code that opened it is still blocked in exec.
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [this, whileOpen] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes.push_back({box->windowTitle(), box->text(), box->icon(), box->parentWidget(),
                             box->standardButtons()});
            if (whileOpen)
                whileOpen();
            // Closing with OK ends that exec and returns control to the opener; whileOpen runs
            // before this, so it still sees the box shown.
            box->done(QMessageBox::Ok);
        }
    });
    poll.start();
}

QStringList MessageBoxWatcher::texts() const
{
    QStringList result;
    for (const Box& box : boxes)
        result << box.text;
    return result;
}

void ViewportTest::SetUp()
{
    ASSERT_TRUE(files.isValid());
    view.setFixedSize(512, 512);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Waiting for a first paint as well as the context means frame() never reads a framebuffer
    // that was never drawn.
    ASSERT_TRUE(QTest::qWaitFor([this] { return view.context() && view.paints > 0; }));
}

QString ViewportTest::writeFile(const QString& name, const std::vector<uint8_t>& bytes)
{
    const QString path = files.filePath(name);
    QFile file(path);
    // ADD_FAILURE marks the test failed but carries on, so the path is still returned even when
    // nothing was written.
    if (!file.open(QIODevice::WriteOnly))
        ADD_FAILURE() << "cannot write " << path.toStdString();
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return path;
}

QString ViewportTest::writeImage(const QString& name, const QImage& image)
{
    const QString path = files.filePath(name);
    if (!image.save(path))
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

int ViewportTest::load(const QString& path)
{
    // The watcher lives only as long as loadObject runs, so any box the load opens is answered
    // rather than blocking the test.
    MessageBoxWatcher watcher;
    return view.loadObject(path);
}

QImage ViewportTest::frame()
{
    // glReadPixels reads from the current context, so it must be the view's. RGBA8888 has the same
    // byte order as GL_RGBA with GL_UNSIGNED_BYTE.
    view.makeCurrent();
    QImage image(view.width(), view.height(), QImage::Format_RGBA8888);
    glReadPixels(0, 0, image.width(), image.height(), GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    // GL rows start at the bottom, so the image is flipped to put the top row first.
    return image.mirrored();
}

QPointF ViewportTest::project(const Vector3& offset)
{
    const double depth = -(offset.z + view.distance);
    // Half the visible height at that depth, with fov in degrees halved into radians. With fov 45
    // and offset.z + distance at -100, halfHeight is 41.42, and x = 20 lands at column 256 + 256 *
    // 20 / 41.42, about 379.6. The 256 is half of the 512 size set in SetUp.
    const double halfHeight = depth * std::tan(view.fov * M_PI / 360);
    return {256 + 256 * offset.x / halfHeight, 256 - 256 * offset.y / halfHeight};
}

QPointF ViewportTest::projectObjectPoint(const Vector3& point)
{
    // LWO2 objects are drawn mirrored in x, so x is negated before the centre is added.
    const float mirror = view.object && view.object->format == ObjectFormatLwo2 ? -1 : 1;
    return project({mirror * point.x + view.center[0], point.y + view.center[1], point.z + view.center[2]});
}

QImage solidImage(QRgb colour)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

bool isLiveTexture(GLMain& view, unsigned int name)
{
    view.makeCurrent();
    // Name 0 is rejected before glIsTexture is asked.
    return name && glIsTexture(name) == GL_TRUE;
}

int countPixels(const QImage& image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); y++)
        for (int x = 0; x < image.width(); x++)
            count += (image.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
    return count;
}

bool colourNear(const QImage& image, const QPointF& point, QRgb colour, int reach)
{
    // floor rather than truncation keeps negative coordinates in the pixel to their left. The
    // search covers a (2 * reach + 1) square, 9 pixels for reach 1, and valid() skips pixels
    // outside the frame.
    const int cx = static_cast<int>(std::floor(point.x()));
    const int cy = static_cast<int>(std::floor(point.y()));
    for (int y = cy - reach; y <= cy + reach; y++)
        for (int x = cx - reach; x <= cx + reach; x++)
            if (image.valid(x, y) && closeColour(image.pixel(x, y), colour))
                return true;
    return false;
}

::testing::AssertionResult closeColour(QRgb actual, QRgb expected, int tolerance)
{
    // Each channel must be within the tolerance inclusive; alpha is never compared.
    if (std::abs(qRed(actual) - qRed(expected)) <= tolerance &&
        std::abs(qGreen(actual) - qGreen(expected)) <= tolerance &&
        std::abs(qBlue(actual) - qBlue(expected)) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << qRed(actual) << ", " << qGreen(actual) << ", "
                                         << qBlue(actual) << "), expected (" << qRed(expected) << ", "
                                         << qGreen(expected) << ", " << qBlue(expected) << ")";
}
