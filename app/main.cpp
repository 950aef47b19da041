/*
 * Creates the application and its main editor window, and quits once the last window closes.
 */
#include <QApplication>

#include "app/mainform.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    MainForm window(nullptr, nullptr, Qt::Window);
    window.show();
    QObject::connect(&application, &QApplication::lastWindowClosed, &application, &QApplication::quit);
    return application.exec();
}
