/*
 * Clears a typed Enter, so the caller drops it, then synchronously sends the field a Tab press
 * instead.
 */
#include "fields/InvioComeTab.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace orvane {

void invioComeTab(QWidget* campo, QChar& carattere)
{
    if (carattere != QLatin1Char('\r'))
        return;
    carattere = QChar();
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(campo, &tab);
}

} // namespace orvane
