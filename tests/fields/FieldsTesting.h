#pragma once

#include <QLocale>
#include <QWidget>

namespace orvane::test {

// Shows a window and makes it the active one, so that focus moves as it
// does for the operator.
bool showActive(QWidget& window);

// Sets the default locale for one test and puts the Italian one back.
class ScopedLocale {
public:
    explicit ScopedLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~ScopedLocale() { QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy)); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;
};

// The background and text colours a line edit is drawn with.
QColor background(const QWidget& edit);
QColor textColor(const QWidget& edit);

} // namespace orvane::test
