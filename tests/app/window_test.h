#pragma once

#include <gtest/gtest.h>

#include <ostream>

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

    // The texts of the layer list's rows, top first.
    QStringList listNames();
    // The names of the viewport's layers in use, bottom first.
    QStringList layerNames();

    MainForm form;
    ModalRobot robot;
};
