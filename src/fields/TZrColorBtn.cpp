/*
 * Both colours live in the button's palette and the hover setting in its WA_Hover attribute, so
 * only the two pictures are members, swapped in as the icon on enter and leave.
 */
#include "fields/TZrColorBtn.h"

namespace orvane {

TZrColorBtn::TZrColorBtn(QWidget* parent)
    : TZrColorBtn(QString(), parent)
{
}

TZrColorBtn::TZrColorBtn(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
{
    setShowMouseFocus(true);
}

QColor TZrColorBtn::color() const
{
    return palette().color(QPalette::Button);
}

void TZrColorBtn::setColor(const QColor& color)
{
    // Changing a copy of the palette leaves its other roles, such as the font colour, as they
    // were.
    QPalette colors = palette();
    colors.setColor(QPalette::Button, color);
    setPalette(colors);
}

QColor TZrColorBtn::fontColor() const
{
    return palette().color(QPalette::ButtonText);
}

void TZrColorBtn::setFontColor(const QColor& color)
{
    QPalette colors = palette();
    colors.setColor(QPalette::ButtonText, color);
    setPalette(colors);
}

void TZrColorBtn::enterEvent(QEnterEvent* event)
{
    QPushButton::enterEvent(event);
    if (isEnabled() && showMouseFocus() && !m_imagineAttiva.isNull())
        setIcon(QIcon(m_imagineAttiva));
}

void TZrColorBtn::leaveEvent(QEvent* event)
{
    QPushButton::leaveEvent(event);
    // Enabled state and mouse focus are not tested here, so a button disabled under the mouse
    // still drops its active picture.
    if (!m_imagineInattiva.isNull())
        setIcon(QIcon(m_imagineInattiva));
}

} // namespace orvane
