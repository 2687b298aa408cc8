#pragma once

#include <QDateTime>
#include <QWidget>

#include <array>

class QLabel;

namespace orvane {

// Status bar of the main screens: four panels side by side, each with its own width,
// text and alignment. The last panel, "Aiuto", reaches to the right edge; a left click
// on it asks for help. A text wider than its panel is shown cut with an ellipsis.
class BarraDiStato : public QWidget {
    Q_OBJECT

public:
    enum Panel { Agency, Desk, Clock, Help };
    static constexpr int panelCount = 4;

    explicit BarraDiStato(QWidget* parent = nullptr);

    QString panelText(Panel panel) const;
    void setPanelText(Panel panel, const QString& text);
    // The text as the panel shows it in its width.
    QString panelShownText(Panel panel) const;
    int panelWidth(Panel panel) const;
    void setPanelWidth(Panel panel, int width);
    Qt::Alignment panelAlignment(Panel panel) const;
    void setPanelAlignment(Panel panel, Qt::Alignment alignment);
    QRect panelGeometry(Panel panel) const;

    QSize sizeHint() const override;

signals:
    void helpRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void placePanels();
    void showText(Panel panel);

    std::array<QLabel*, panelCount> m_panels {};
    std::array<QString, panelCount> m_texts {};
    std::array<int, panelCount> m_widths {};
};

// Writes the current date and time into the clock panel, as " Domenica 13 Dicembre
// 2026 ... 03.15.22": the long date of the locale, " ... ", the time with full stops,
// each word with a capital initial.
void AggiornaOrologio(BarraDiStato& barra);
void AggiornaOrologio(BarraDiStato& barra, const QDateTime& adesso);
QString TestoOrologio(const QDateTime& adesso);

// Widens the agency and desk panels that are narrower than their text to the text
// width plus 35 pixels, centres their text, and gives the clock panel the rest. The
// clock always keeps room for its longest text: when the agency and desk texts do not
// fit beside it, those two panels share what is left and show their texts cut.
void DimensionaBarraDiStato(BarraDiStato& barra);

} // namespace orvane
