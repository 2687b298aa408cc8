#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace orvane::bench {

// Times screens as the operator sees them: from an action to its result
// painted on the platform's screen. After the action every event it caused
// is processed, as the program's event loop would (the window shown, the
// paints, any work a widget left for later), until a round paints nothing
// more. An action that paints nothing ends the benchmark: its figure would
// measure no drawing.
class PaintTimer : public QObject {
public:
    PaintTimer();
    ~PaintTimer() override;

    // Shows the window, makes it active and waits until it is painted.
    void show(QWidget& window);
    // Seconds from the start of the action to its result painted.
    double timePainted(const std::function<void()>& action);
    // Processes what is pending, painting included.
    void settle();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void waitForPaint(int paintsBefore);

    int m_paints = 0;
};

} // namespace orvane::bench
