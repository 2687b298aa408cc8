#pragma once

#include "fields/FieldText.h"

#include <QLineEdit>
#include <QStringList>
#include <QStyle>

namespace orvane::test {

// The amount fields of a window that would cut the widest amount they take,
// negative, with its display pattern: its sign would be lost from sight.
inline QStringList importiTagliati(const QWidget& finestra)
{
    constexpr int margineDelTesto = 2;
    QStringList tagliati;
    for (QLineEdit* campo : finestra.findChildren<QLineEdit*>()) {
        const QString formato = campo->property("DisplayFormat").toString();
        if (formato.isEmpty() || campo->isReadOnly())
            continue;
        const double massimo = patternDecimals(formato) == 0 ? 999999999999.0 : 999999999.99;
        const QString testo = formatNumber(-massimo, formato);
        const QMargins margini = campo->textMargins();
        const int spazio = campo->width() - 2 * campo->style()->pixelMetric(QStyle::PM_DefaultFrameWidth)
            - 2 * margineDelTesto - margini.left() - margini.right();
        if (campo->fontMetrics().horizontalAdvance(testo) > spazio)
            tagliati << campo->objectName();
    }
    return tagliati;
}

} // namespace orvane::test
