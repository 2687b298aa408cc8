#pragma once

#include <QColor>
#include <QLabel>

namespace orvane {

// A panel that takes the focus like a button: it turns grey while it has the
// focus and takes its own colour again when it loses it. Enter and a click
// choose it; the right arrow key moves the focus on as Tab does.
class PannelloFocus : public QLabel {
    Q_OBJECT

public:
    explicit PannelloFocus(const QString& testo, QWidget* parent = nullptr);

    // The panel's colour while it does not have the focus.
    void setColore(const QColor& sfondo, const QColor& testo);

signals:
    void scelto();
    void entrato();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void colora(const QColor& sfondo);

    QColor m_sfondo;
    QColor m_testo;
};

} // namespace orvane
