#pragma once

#include <QDir>
#include <QString>

// Puts the process in a directory (the export writes into the current one)
// and back when it goes out of scope.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const QString& path) : previous(QDir::currentPath()) { QDir::setCurrent(path); }
    ~CurrentDirectory() { QDir::setCurrent(previous); }
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

private:
    QString previous;
};
