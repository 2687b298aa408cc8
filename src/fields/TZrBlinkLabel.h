#pragma once

#include <QLabel>
#include <QTimer>

namespace orvane {

// A label that, while `Active`, every `Interval` milliseconds blinks, turns
// its text like a banner or takes a random colour, as `BlinkMode` says.
// Stopping it shows or hides it by `VisibleOnStop` and gives back its colour;
// a turned text stays turned.
class TZrBlinkLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(bool Active READ isActive WRITE setActive)
    Q_PROPERTY(BlinkMode BlinkMode READ blinkMode WRITE setBlinkMode)
    Q_PROPERTY(int Interval READ interval WRITE setInterval)
    Q_PROPERTY(bool VisibleOnStop READ visibleOnStop WRITE setVisibleOnStop)

public:
    enum class BlinkMode { bmBlink, bmBanner, bmRandomColor, bmBlinkBanner, bmBlinkColor, bmBannerColor, bmAll };
    Q_ENUM(BlinkMode)

    explicit TZrBlinkLabel(QWidget* parent = nullptr);

    bool isActive() const { return m_timer->isActive(); }
    void setActive(bool active);
    BlinkMode blinkMode() const { return m_blinkMode; }
    void setBlinkMode(BlinkMode mode) { m_blinkMode = mode; }
    int interval() const { return m_timer->interval(); }
    void setInterval(int milliseconds) { m_timer->setInterval(milliseconds); }
    bool visibleOnStop() const { return m_visibleOnStop; }
    void setVisibleOnStop(bool visible) { m_visibleOnStop = visible; }

private:
    void tick();
    QColor textColor() const;
    void setTextColor(const QColor& color);

    QTimer* m_timer;
    BlinkMode m_blinkMode = BlinkMode::bmBlink;
    bool m_visibleOnStop = true;
    QColor m_savedColor;
};

} // namespace orvane
