#include "suite/BarraDiStato.h"

#include <QLabel>
#include <QLocale>
#include <QMouseEvent>

#include <algorithm>

namespace orvane {

namespace {

constexpr std::array<int, BarraDiStato::panelCount> defaultWidths { 150, 150, 300, 60 };
constexpr int textMarginBeyondWidth = 35;

QLabel* makePanel(QWidget* parent)
{
    auto* panel = new QLabel(parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return panel;
}

// Capital initial for the first character and every one after a space; only the
// letters a to z change.
QString conIniziali(QString testo)
{
    for (qsizetype i = 0; i < testo.size(); ++i) {
        const bool inizioParola = i == 0 || testo.at(i - 1) == QLatin1Char(' ');
        const QChar c = testo.at(i);
        if (inizioParola && c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            testo[i] = c.toUpper();
    }
    return testo;
}

} // namespace

BarraDiStato::BarraDiStato(QWidget* parent)
    : QWidget(parent)
    , m_widths(defaultWidths)
{
    for (QLabel*& panel : m_panels)
        panel = makePanel(this);
    QLabel* help = m_panels[Help];
    help->setFrameStyle(QFrame::Panel | QFrame::Raised);
    help->setAlignment(Qt::AlignCenter);
    help->setText(QStringLiteral("Aiuto"));
    help->setCursor(Qt::WhatsThisCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    placePanels();
}

QString BarraDiStato::panelText(Panel panel) const
{
    return m_panels[panel]->text();
}

void BarraDiStato::setPanelText(Panel panel, const QString& text)
{
    m_panels[panel]->setText(text);
}

int BarraDiStato::panelWidth(Panel panel) const
{
    return m_widths[panel];
}

void BarraDiStato::setPanelWidth(Panel panel, int width)
{
    m_widths[panel] = std::max(0, width);
    placePanels();
}

Qt::Alignment BarraDiStato::panelAlignment(Panel panel) const
{
    return m_panels[panel]->alignment();
}

void BarraDiStato::setPanelAlignment(Panel panel, Qt::Alignment alignment)
{
    m_panels[panel]->setAlignment(alignment);
}

QRect BarraDiStato::panelGeometry(Panel panel) const
{
    return m_panels[panel]->geometry();
}

QSize BarraDiStato::sizeHint() const
{
    int width = 0;
    for (const int panelWidth : m_widths)
        width += panelWidth;
    return { width, fontMetrics().height() + 8 };
}

void BarraDiStato::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placePanels();
}

void BarraDiStato::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && panelGeometry(Help).contains(event->position().toPoint()))
        emit helpRequested();
    else
        QWidget::mouseReleaseEvent(event);
}

// Panels side by side from the left, each as wide as set; the help panel also takes
// whatever is left up to the right edge.
void BarraDiStato::placePanels()
{
    int left = 0;
    for (int i = 0; i < panelCount; ++i) {
        const int width = i == Help ? std::max(m_widths[i], this->width() - left) : m_widths[i];
        m_panels[i]->setGeometry(left, 0, width, height());
        left += m_widths[i];
    }
}

void AggiornaOrologio(BarraDiStato& barra)
{
    AggiornaOrologio(barra, QDateTime::currentDateTime());
}

void AggiornaOrologio(BarraDiStato& barra, const QDateTime& adesso)
{
    const QString testo = QLocale().toString(adesso.date(), QLocale::LongFormat) + QStringLiteral(" ... ")
        + adesso.time().toString(QStringLiteral("HH.mm.ss"));
    barra.setPanelText(BarraDiStato::Clock, QLatin1Char(' ') + conIniziali(testo));
}

void DimensionaBarraDiStato(BarraDiStato& barra)
{
    for (const BarraDiStato::Panel panel : { BarraDiStato::Agency, BarraDiStato::Desk }) {
        const int textWidth = barra.fontMetrics().horizontalAdvance(barra.panelText(panel));
        if (barra.panelWidth(panel) < textWidth)
            barra.setPanelWidth(panel, textWidth + textMarginBeyondWidth);
        barra.setPanelAlignment(panel, Qt::AlignCenter);
    }
    const int others = barra.panelWidth(BarraDiStato::Agency) + barra.panelWidth(BarraDiStato::Desk)
        + barra.panelWidth(BarraDiStato::Help);
    barra.setPanelWidth(BarraDiStato::Clock, barra.width() - others);
}

} // namespace orvane
