#pragma once

#include <functional>
#include <vector>

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>

// Closes each message box that opens while it lives by clicking its OK
// button, as a user would, and records what the box showed. The check given
// runs while each box is still open, inside the box's event loop.
class MessageBoxCloser : public QObject {
public:
    struct Box {
        QString title;
        QString text;
        QMessageBox::Icon icon;
        QWidget* parent;
        QMessageBox::StandardButtons buttons;
    };

    explicit MessageBoxCloser(std::function<void()> whileOpen = {});

    std::vector<Box> boxes;
    QStringList texts() const;

private:
    void closeOpenBox();

    std::function<void()> check;
    QTimer timer;
};
