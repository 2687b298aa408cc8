#include "suite/BarraDiStato.h"

#include <QLabel>
#include <QLocale>
#include <QMouseEvent>

#include <algorithm>
#include <utility>

namespace orvane {

namespace {

constexpr std::array<int, BarraDiStato::panelCount> defaultWidths { 150, 150, 300, 60 };
constexpr int textMarginBeyondWidth = 35;
// Beside the clock's text: the panel's frame and a little air.
constexpr int clockMargin = 16;
// The room a text has inside its panel's sunken frame.
constexpr int panelFrameAndPadding = 8;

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

// The widest text the clock shows in this year: every month with every weekday.
int larghezzaOrologio(const BarraDiStato& barra)
{
    const int anno = QDate::currentDate().year();
    int larghezza = 0;
    for (int mese = 1; mese <= 12; ++mese) {
        for (int giorno = 21; giorno <= 27; ++giorno) {
            const QDateTime adesso(QDate(anno, mese, giorno), QTime(23, 58, 58));
            larghezza = std::max(larghezza, barra.fontMetrics().horizontalAdvance(TestoOrologio(adesso)));
        }
    }
    return larghezza + clockMargin;
}

// The widths the agency and desk panels want, held to the room they have:
// when both do not fit, each keeps at most half, or what the other leaves.
std::pair<int, int> entroLoSpazio(int agenzia, int cassa, int spazio)
{
    if (agenzia + cassa <= spazio)
        return { agenzia, cassa };
    const int quota = spazio / 2;
    if (agenzia <= quota)
        return { agenzia, spazio - agenzia };
    if (cassa <= spazio - quota)
        return { spazio - cassa, cassa };
    return { quota, spazio - quota };
}

int larghezzaVoluta(const BarraDiStato& barra, BarraDiStato::Panel panel)
{
    const int textWidth = barra.fontMetrics().horizontalAdvance(barra.panelText(panel));
    return barra.panelWidth(panel) < textWidth ? textWidth + textMarginBeyondWidth : barra.panelWidth(panel);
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
    m_texts[Help] = QStringLiteral("Aiuto");
    help->setCursor(Qt::WhatsThisCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    placePanels();
}

QString BarraDiStato::panelText(Panel panel) const
{
    return m_texts[panel];
}

void BarraDiStato::setPanelText(Panel panel, const QString& text)
{
    m_texts[panel] = text;
    showText(panel);
}

QString BarraDiStato::panelShownText(Panel panel) const
{
    return m_panels[panel]->text();
}

void BarraDiStato::showText(Panel panel)
{
    QLabel* label = m_panels[panel];
    const int room = std::max(0, label->width() - panelFrameAndPadding);
    label->setText(label->fontMetrics().elidedText(m_texts[panel], Qt::ElideRight, room));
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
        showText(static_cast<Panel>(i));
        left += m_widths[i];
    }
}

void AggiornaOrologio(BarraDiStato& barra)
{
    AggiornaOrologio(barra, QDateTime::currentDateTime());
}

QString TestoOrologio(const QDateTime& adesso)
{
    const QString testo = QLocale().toString(adesso.date(), QLocale::LongFormat) + QStringLiteral(" ... ")
        + adesso.time().toString(QStringLiteral("HH.mm.ss"));
    return QLatin1Char(' ') + conIniziali(testo);
}

void AggiornaOrologio(BarraDiStato& barra, const QDateTime& adesso)
{
    barra.setPanelText(BarraDiStato::Clock, TestoOrologio(adesso));
}

void DimensionaBarraDiStato(BarraDiStato& barra)
{
    const int spazio = std::max(0, barra.width() - barra.panelWidth(BarraDiStato::Help) - larghezzaOrologio(barra));
    const auto [agenzia, cassa] = entroLoSpazio(
        larghezzaVoluta(barra, BarraDiStato::Agency), larghezzaVoluta(barra, BarraDiStato::Desk), spazio);
    barra.setPanelWidth(BarraDiStato::Agency, agenzia);
    barra.setPanelWidth(BarraDiStato::Desk, cassa);
    barra.setPanelAlignment(BarraDiStato::Agency, Qt::AlignCenter);
    barra.setPanelAlignment(BarraDiStato::Desk, Qt::AlignCenter);
    barra.setPanelWidth(BarraDiStato::Clock, barra.width() - agenzia - cassa - barra.panelWidth(BarraDiStato::Help));
}

} // namespace orvane
