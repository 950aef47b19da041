#include <gtest/gtest.h>

#include <functional>

#include <QProcess>
#include <QTest>

#include "tests/app/x_client.h"

namespace {

constexpr uint32_t keysymQ = 0x71;
constexpr int startMilliseconds = 20000;
constexpr int exitMilliseconds = 10000;
const char* const title = "Veltrane - 0.1.12dev";

// Starts the program, waits for its window and lets the closer act on it
// (again while the program runs, as a person would try again) until it ends.
void runAndClose(const std::function<void(XClient&, xcb_window_t)>& close)
{
    XClient x;
    ASSERT_TRUE(x.connected());
    QProcess program;
    program.start(VELTRANE_PROGRAM, QStringList());
    ASSERT_TRUE(program.waitForStarted());
    xcb_window_t window = 0;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (window = x.findWindow(program.processId(), title)) != 0; },
                                startMilliseconds));

    // The state, not what waitForFinished returns: that is false when the end
    // was already seen while the closer waited for events.
    for (int attempt = 0; attempt < exitMilliseconds / 1000 && program.state() != QProcess::NotRunning; attempt++) {
        close(x, window);
        program.waitForFinished(1000);
    }
    const bool ended = program.state() == QProcess::NotRunning;
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

}

TEST(ProgramExit, CtrlQEndsTheProgramWithExitCodeZero)
{
    runAndClose([](XClient& x, xcb_window_t window) {
        x.focus(window);
        QTest::qWait(200);
        x.pressWithControl(keysymQ);
    });
}

TEST(ProgramExit, TheWindowsCloseButtonEndsTheProgramWithExitCodeZero)
{
    runAndClose([](XClient& x, xcb_window_t window) { x.sendDeleteWindow(window); });
}
