/*
 * Polls every 5 ms for a visible modal QMessageBox. When one is found, it records the box's title,
 * text, icon, parent and buttons, runs the optional check, and closes the box through its OK
 * button, or rejects it when it has none.
 */
#include "tests/viewport/message_boxes.h"

#include <QAbstractButton>
#include <QApplication>

MessageBoxCloser::MessageBoxCloser(std::function<void()> whileOpen)
    : check(std::move(whileOpen))
{
    connect(&timer, &QTimer::timeout, this, &MessageBoxCloser::closeOpenBox);
    timer.start(5);
}

QStringList MessageBoxCloser::texts() const
{
    QStringList result;
    for (const Box& box : boxes)
        result << box.text;
    return result;
}

void MessageBoxCloser::closeOpenBox()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible())
        return;
    boxes.push_back({box->windowTitle(), box->text(), box->icon(), box->parentWidget(), box->standardButtons()});
    if (check)
        check();
    if (QAbstractButton* ok = box->button(QMessageBox::Ok))
        ok->click();
    else
        box->reject();
}
