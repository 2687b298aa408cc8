#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QStyle>

namespace orvane::test {

// The texts of a window that the operator cannot read whole: a caption or
// a read-only field whose text is wider (or, wrapped, taller) than its box,
// or a box that runs out of the widget it stands in.
inline QStringList testiTagliati(const QWidget& finestra)
{
    QStringList tagliati;
    for (const QLabel* etichetta : finestra.findChildren<QLabel*>()) {
        if (!etichetta->isVisibleTo(&finestra) || etichetta->text().isEmpty() || !etichetta->pixmap().isNull())
            continue;
        const QRect spazio = etichetta->contentsRect();
        const bool taglia = etichetta->wordWrap()
            ? etichetta->heightForWidth(etichetta->width()) > etichetta->height()
            : etichetta->fontMetrics().horizontalAdvance(etichetta->text()) > spazio.width();
        const bool fuori = !etichetta->parentWidget()->rect().contains(etichetta->geometry());
        if (taglia || fuori)
            tagliati << etichetta->text();
    }
    for (const QLineEdit* campo : finestra.findChildren<QLineEdit*>()) {
        if (!campo->isVisibleTo(&finestra) || !campo->isReadOnly() || campo->text().isEmpty())
            continue;
        constexpr int margineDelTesto = 2;
        const QMargins margini = campo->textMargins();
        const int spazio = campo->width() - 2 * campo->style()->pixelMetric(QStyle::PM_DefaultFrameWidth)
            - 2 * margineDelTesto - margini.left() - margini.right();
        if (campo->fontMetrics().horizontalAdvance(campo->text()) > spazio)
            tagliati << campo->text();
    }
    return tagliati;
}

} // namespace orvane::test
