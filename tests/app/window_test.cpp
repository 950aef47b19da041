#include "tests/app/window_test.h"

#include <QListWidget>
#include <QTest>

#include "tests/app/stack_access.h"

void WindowTest::SetUp()
{
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Keys and shortcuts go to the active window only.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
}

void WindowTest::TearDown()
{
    EXPECT_TRUE(robot.unexpectedDialogs.empty()) << robot.unexpectedDialogs.join(", ").toStdString();
    EXPECT_EQ(robot.pendingAnswers(), 0u);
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
