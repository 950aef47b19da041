#pragma once

#include <deque>
#include <functional>
#include <vector>

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QElapsedTimer>
#include <QTimer>

class QColor;

// What a person read in a message box before pressing OK.
struct ShownBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon;
};

// Answers the modal dialogs that a command opens, as a person would: polls
// for the active modal widget, closes every message box with OK after
// recording it, and answers other dialogs from a queue of answers given in
// advance. A dialog nobody expected, or one that an answer left open, is
// recorded and cancelled, so that a test fails instead of waiting forever.
class ModalRobot : public QObject {
public:
    ModalRobot();

    // The next file dialog gets this name typed into its name field and
    // Return; then, before the command goes on, whatever is given to run.
    void typeFileName(const QString& name, std::function<void()> afterwards = {});
    // The next colour dialog gets this colour picked and OK.
    void pickColor(const QColor& color);
    // The next dialog other than a message box is cancelled with Escape.
    void cancelDialog();

    std::vector<ShownBox> boxes;
    QStringList unexpectedDialogs;
    // Answers still waiting for their dialog.
    size_t pendingAnswers() const { return answers.size(); }

private:
    void poll();

    QTimer timer;
    QPointer<QWidget> seen;
    QElapsedTimer sinceSeen;
    QPointer<QWidget> lastHandled;
    QElapsedTimer sinceHandled;
    std::deque<std::function<void(QWidget*)>> answers;
};
