#pragma once

#include <gtest/gtest.h>

#include <ostream>

#include <QKeySequence>
#include <QStringList>

#include "app/mainform.h"
#include "tests/app/modal_robot.h"

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// A shown main window with a robot that answers its dialogs. Every dialog a
// test opens must have been expected.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void activate();

    // Presses the keys on the window, as a shortcut of its menus.
    void press(const QKeySequence& keys);
    // Open Object with the name typed into the file dialog.
    void openObject(const QString& path);

    // The texts of the layer list's rows, top first.
    QStringList listNames();
    // The names of the viewport's layers in use, bottom first.
    QStringList layerNames();

    static QString example(const char* name) { return QStringLiteral(VELTRANE_EXAMPLES "/") + name; }

    MainForm form;
    ModalRobot robot;
};
