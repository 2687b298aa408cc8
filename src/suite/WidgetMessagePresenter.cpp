/*
 * Turns a message into a modal box and the pressed button back into an answer. present first
 * checks for a widget application; with one, it builds the box, lets addButtons set captions,
 * default and Esc button, runs it and has answerOf read the result. Without one,
 * printToStandardError answers by itself.
 */
#include "suite/WidgetMessagePresenter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>

namespace orvane {

namespace {

QMessageBox::Icon boxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

void addButtons(QMessageBox& box, MessageButtons buttons)
{
    if (buttons == MessageButtons::Ok) {
        box.setDefaultButton(box.addButton(QMessageBox::Ok));
        box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
        box.setEscapeButton(QMessageBox::Ok);
        return;
    }
    box.addButton(QMessageBox::Yes);
    box.addButton(QMessageBox::No);
    // Enter takes the default button: No for YesNoDefaultNo, Yes for the other questions.
    box.setDefaultButton(buttons == MessageButtons::YesNoDefaultNo ? QMessageBox::No : QMessageBox::Yes);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Sì"));
    box.button(QMessageBox::No)->setText(QStringLiteral("No"));
    // Esc or closing the window counts as No, whichever button is the default.
    box.setEscapeButton(QMessageBox::No);
}

MessageAnswer answerOf(QMessageBox& box)
{
    if (box.clickedButton() == box.button(QMessageBox::Yes))
        return MessageAnswer::Yes;
    if (box.clickedButton() == box.button(QMessageBox::No))
        return MessageAnswer::No;
    // An OK box has neither Yes nor No, so it ends here.
    return MessageAnswer::Ok;
}

MessageAnswer printToStandardError(const Message& message)
{
    std::fprintf(stderr, "%s: %s\n", qUtf8Printable(message.caption), qUtf8Printable(message.text));
    return message.buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::No;
}

} // namespace

MessageAnswer WidgetMessagePresenter::present(const Message& message)
{
    // The cast also gives null when no application object exists at all, so that case prints too.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return printToStandardError(message);
    QMessageBox box(
        boxIcon(message.icon), message.caption, message.text, QMessageBox::NoButton, QApplication::activeWindow());
    addButtons(box, message.buttons);
    box.exec();
    return answerOf(box);
}

} // namespace orvane
