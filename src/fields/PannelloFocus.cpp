/*
 * Draws a label that acts as a button, with m_sfondo and m_testo as its resting colours. Each
 * change of focus or colour ends in colora, which writes the palette; Enter and the left button
 * both end in scelto.
 */
#include "fields/PannelloFocus.h"

#include "fields/NamedColors.h"

#include <QKeyEvent>

namespace orvane {

PannelloFocus::PannelloFocus(const QString& testo, QWidget* parent)
    : QLabel(testo, parent)
    , m_sfondo(colors::navy)
    , m_testo(colors::yellow)
{
    setFocusPolicy(Qt::StrongFocus);
    setAlignment(Qt::AlignCenter);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    // Without this the label would not paint the Window colour that colora sets.
    setAutoFillBackground(true);
    colora(m_sfondo);
}

void PannelloFocus::setColore(const QColor& sfondo, const QColor& testo)
{
    m_sfondo = sfondo;
    m_testo = testo;
    // A focused panel stays grey and takes the new background when it loses the focus; the new
    // text colour shows at once.
    colora(hasFocus() ? QColor(colors::grey) : m_sfondo);
}

void PannelloFocus::colora(const QColor& sfondo)
{
    QPalette colori = palette();
    colori.setColor(QPalette::Window, sfondo);
    colori.setColor(QPalette::WindowText, m_testo);
    setPalette(colori);
}

void PannelloFocus::focusInEvent(QFocusEvent* event)
{
    QLabel::focusInEvent(event);
    colora(QColor(colors::grey));
    emit entrato();
}

void PannelloFocus::focusOutEvent(QFocusEvent* event)
{
    QLabel::focusOutEvent(event);
    colora(m_sfondo);
}

void PannelloFocus::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit scelto();
        return;
    case Qt::Key_Right:
        focusNextChild();
        return;
    default:
        QLabel::keyPressEvent(event);
    }
}

void PannelloFocus::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    // The focus comes first, so a panel not yet focused emits entrato before scelto.
    setFocus(Qt::MouseFocusReason);
    emit scelto();
}

} // namespace orvane
