#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

// The main of every widget test. An X server refuses a connection now and
// then (Xvfb resets itself whenever its last client leaves, and drops whoever
// connects meanwhile), and Qt gives up on the first refusal with a fatal
// message. So that fatal message starts the test again, after a short pause,
// a few times before it gives up.

namespace {

const char* const attemptVariable = "VELTRANE_DISPLAY_ATTEMPT";
constexpr int maxAttempts = 5;

std::vector<char*> startArguments;
QtMessageHandler qtHandler = nullptr;
bool displayRefused = false;

int attempt()
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(attemptVariable, &ok);
    return ok ? value : 1;
}

void startAgain()
{
    const int next = attempt() + 1;
    fprintf(stderr, "Could not connect to the X display \"%s\"; attempt %d of %d follows.\n",
            qgetenv("DISPLAY").constData(), next, maxAttempts);
    // Staggered by process, so that tests refused together do not come back together.
    usleep(useconds_t((200 * (next - 1) + getpid() % 100) * 1000));
    qputenv(attemptVariable, QByteArray::number(next));
    fflush(nullptr);
    execv("/proc/self/exe", startArguments.data());
    perror("Could not start the test again");
}

void retryRefusedDisplay(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && qstrcmp(context.category, "qt.qpa.xcb") == 0
        && message.startsWith(QLatin1String("could not connect to display")))
        displayRefused = true;
    if (type == QtFatalMsg && displayRefused) {
        if (attempt() < maxAttempts)
            startAgain();
        fprintf(stderr,
                "Widget tests: could not connect to the X display \"%s\" in %d attempts. They need an X server "
                "(./test starts Xvfb) and DISPLAY naming it.\n",
                qgetenv("DISPLAY").constData(), attempt());
    }
    qtHandler(type, context, message);
}

}

int main(int argc, char** argv)
{
    // Qt takes its own options out of argv; a new start gets them all again.
    startArguments.assign(argv, argv + argc + 1);
    qtHandler = qInstallMessageHandler(retryRefusedDisplay);
    QApplication application(argc, argv);
    qInstallMessageHandler(qtHandler);
    qunsetenv(attemptVariable);

    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
