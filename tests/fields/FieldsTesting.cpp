/*
 * Makes a test window active, returning false if that does not happen in time, and reads the
 * palette colours of an edit.
 */
#include "FieldsTesting.h"

#include <QApplication>
#include <QTest>

namespace orvane::test {

bool showActive(QWidget& window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    return QTest::qWaitForWindowActive(&window);
}

QColor background(const QWidget& edit)
{
    return edit.palette().color(QPalette::Base);
}

QColor textColor(const QWidget& edit)
{
    return edit.palette().color(QPalette::Text);
}

} // namespace orvane::test
