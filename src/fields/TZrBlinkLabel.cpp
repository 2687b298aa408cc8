/*
 * The label's own timer calls tick() at each interval, and tick() looks up the effects of the
 * current mode, so a mode set while running counts from the next tick. setActive() starts and
 * stops that timer, whose running state is what isActive() reports, and keeps the text colour at
 * start to put it back at stop.
 */
#include "fields/TZrBlinkLabel.h"

#include "fields/NamedColors.h"

#include <QRandomGenerator>

#include <array>

namespace orvane {

namespace {

struct Effects {
    bool blink;
    bool banner;
    bool randomColor;
};

Effects effectsOf(TZrBlinkLabel::BlinkMode mode)
{
    using Mode = TZrBlinkLabel::BlinkMode;
    switch (mode) {
    case Mode::bmBlink:
        return { true, false, false };
    case Mode::bmBanner:
        return { false, true, false };
    case Mode::bmRandomColor:
        return { false, false, true };
    case Mode::bmBlinkBanner:
        return { true, true, false };
    case Mode::bmBlinkColor:
        return { true, false, true };
    case Mode::bmBannerColor:
        return { false, true, true };
    case Mode::bmAll:
        // Leaves the switch for the final return, so a value outside the enum also gets all three
        // effects.
        break;
    }
    return { true, true, true };
}

// Silver is there twice, as in the colours the label has always drawn from.
constexpr std::array<QRgb, 16> randomColors = { colors::black, colors::red, colors::navy, colors::white, colors::aqua,
    colors::green, colors::blue, colors::yellow, colors::fuchsia, colors::silver, colors::teal, colors::purple,
    colors::silver, colors::maroon, colors::olive, colors::grey };

} // namespace

TZrBlinkLabel::TZrBlinkLabel(QWidget* parent)
    : QLabel(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &TZrBlinkLabel::tick);
    // Blinking must not move the widgets around it.
    QSizePolicy policy = sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
}

void TZrBlinkLabel::setActive(bool active)
{
    // A repeated start would save a random colour as the label's own, and a stop before any start
    // would set an invalid colour.
    if (active == isActive())
        return;
    if (active) {
        m_savedColor = textColor();
        m_timer->start();
        return;
    }
    m_timer->stop();
    setVisible(m_visibleOnStop);
    setTextColor(m_savedColor);
}

void TZrBlinkLabel::tick()
{
    const Effects effects = effectsOf(m_blinkMode);
    // isHidden() looks at the label's own state, so it keeps alternating even while its parent is
    // hidden.
    if (effects.blink)
        setVisible(isHidden());
    // "ABC" becomes "BCA", then "CAB". front() needs at least one character, hence the test for
    // empty text.
    if (effects.banner && !text().isEmpty())
        setText(text().mid(1) + text().front());
    if (effects.randomColor)
        setTextColor(QColor(randomColors[QRandomGenerator::global()->bounded(int(randomColors.size()))]));
    // Drawn at once, without running other pending events inside the tick.
    if (isVisible())
        repaint();
}

QColor TZrBlinkLabel::textColor() const
{
    return palette().color(QPalette::WindowText);
}

void TZrBlinkLabel::setTextColor(const QColor& color)
{
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, color);
    setPalette(colors);
}

} // namespace orvane
