/*
 * Counts widget paints through an event filter on the application and times actions by watching
 * that count. Each wait compares it with a value taken before the action, so a paint during the
 * action itself counts too. The application must exist before a PaintTimer is made and outlive it.
 */
#include "PaintTimer.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace orvane::bench {

namespace {

constexpr int paintTimeoutMs = 10000;

} // namespace

PaintTimer::PaintTimer()
{
    qApp->installEventFilter(this);
}

PaintTimer::~PaintTimer()
{
    qApp->removeEventFilter(this);
}

bool PaintTimer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && watched->isWidgetType())
        ++m_paints;
    // False lets the event go on to its widget.
    return false;
}

void PaintTimer::show(QWidget& window)
{
    const int before = m_paints;
    window.show();
    QApplication::setActiveWindow(&window);
    waitForPaint(before);
}

void PaintTimer::settle()
{
    int before = 0;
    do {
        before = m_paints;
        // Paints may queue further work, so rounds repeat until one leaves the count unchanged.
        QApplication::processEvents();
    } while (m_paints != before);
}

// Processes events until something painted, then until nothing more does.
void PaintTimer::waitForPaint(int paintsBefore)
{
    const QDeadlineTimer deadline(paintTimeoutMs);
    while (m_paints == paintsBefore && !deadline.hasExpired())
        QApplication::processEvents();
    if (m_paints == paintsBefore) {
        std::fprintf(stderr, "nothing was painted on the screen\n");
        std::exit(1);
    }
    // The timed figure includes this last round without paints.
    settle();
}

double PaintTimer::timePainted(const std::function<void()>& action)
{
    const int before = m_paints;
    QElapsedTimer timer;
    timer.start();
    action();
    waitForPaint(before);
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace orvane::bench
