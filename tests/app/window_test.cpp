#include "tests/app/window_test.h"

#include <QListWidget>
#include <QTest>

#include "tests/app/stack_access.h"

void WindowTest::SetUp()
{
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    activate();
}

// Keys and shortcuts go to the active window only. Without a window manager
// nothing gives the focus back to the window when a dialog closes.
void WindowTest::activate()
{
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
}

void WindowTest::TearDown()
{
    EXPECT_TRUE(robot.unexpectedDialogs.empty()) << robot.unexpectedDialogs.join(", ").toStdString();
    EXPECT_EQ(robot.pendingAnswers(), 0u);
}

void WindowTest::press(const QKeySequence& keys)
{
    activate();
    QTest::keySequence(&form, keys);
}

void WindowTest::openObject(const QString& path)
{
    robot.typeFileName(path);
    press(QKeySequence(QStringLiteral("Ctrl+O")));
}

QStringList WindowTest::listNames()
{
    QStringList names;
    for (int row = 0; row < form.layerList->count(); row++)
        names << form.layerList->item(row)->text();
    return names;
}

QStringList WindowTest::layerNames()
{
    QStringList names;
    for (int layer = 0; layer < StackAccess::layersInUse(form.Viewport); layer++)
        names << form.Viewport->getName(layer);
    return names;
}
