#include "tests/app/modal_robot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

namespace {
constexpr int pollMilliseconds = 10;
constexpr int answeredDialogPatience = 3000;
// A file dialog goes on setting itself up for a moment after it shows.
constexpr int settleMilliseconds = 150;
// A person types once the dialog has the keyboard focus, and so must the
// robot: a file dialog puts the name of the file its list selects into the
// name field whenever the field has no focus, over what was typed. On a busy
// machine the X server gives a new window the focus only after a while.
constexpr int focusPatience = 10000;
}

ModalRobot::ModalRobot()
{
    connect(&timer, &QTimer::timeout, this, &ModalRobot::poll);
    timer.start(pollMilliseconds);
}

void ModalRobot::typeFileName(const QString& name, std::function<void()> afterwards)
{
    answers.push_back([name, afterwards](QWidget* modal) {
        QLineEdit* field = modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!qobject_cast<QFileDialog*>(modal) || !field) {
            QTest::keyClick(modal, Qt::Key_Escape);
            return;
        }
        field->setFocus();
        QTest::keyClicks(field, name);
        QTest::keyClick(field, Qt::Key_Return);
        // The dialog's call returns only once this answer has returned.
        if (afterwards)
            afterwards();
    });
}

void ModalRobot::pickColor(const QColor& color)
{
    answers.push_back([color](QWidget* modal) {
        QColorDialog* dialog = qobject_cast<QColorDialog*>(modal);
        if (!dialog) {
            QTest::keyClick(modal, Qt::Key_Escape);
            return;
        }
        dialog->setCurrentColor(color);
        QTest::keyClick(dialog, Qt::Key_Return);
    });
}

void ModalRobot::cancelDialog()
{
    answers.push_back([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
}

void ModalRobot::poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    if (modal == lastHandled) {
        if (sinceHandled.elapsed() > answeredDialogPatience) {
            unexpectedDialogs.push_back(QStringLiteral("still open: ") + modal->metaObject()->className());
            if (QDialog* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
        }
        return;
    }
    if (modal != seen) {
        seen = modal;
        sinceSeen.start();
    }
    if (sinceSeen.elapsed() < settleMilliseconds)
        return;
    if (!modal->isActiveWindow() && sinceSeen.elapsed() < focusPatience)
        return;
    lastHandled = modal;
    sinceHandled.start();
    if (QMessageBox* box = qobject_cast<QMessageBox*>(modal)) {
        boxes.push_back({box->windowTitle(), box->text(), box->icon()});
        if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            QTest::mouseClick(ok, Qt::LeftButton);
        else
            QTest::keyClick(box, Qt::Key_Escape);
        return;
    }
    if (answers.empty()) {
        unexpectedDialogs.push_back(QString::fromLatin1(modal->metaObject()->className()));
        QTest::keyClick(modal, Qt::Key_Escape);
        return;
    }
    auto answer = answers.front();
    answers.pop_front();
    answer(modal);
}
