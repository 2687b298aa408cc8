#pragma once

#include "fields/FieldText.h"

#include <QLineEdit>
#include <QStringList>
#include <QStyle>
#include <QTest>
#include <QVariant>

namespace orvane::test {

// An amount as whole cents and what it holds beyond them. A stored amount is
// the double nearest to its cents; a sum left unrounded (0,1 + 0,2) carries
// a remainder, so two amounts compare equal only when they are exactly the
// same number of cents.
struct Centesimi {
    qint64 interi = 0;
    double oltre = 0;

    friend bool operator==(const Centesimi&, const Centesimi&) = default;
};

inline Centesimi centesimi(double importo)
{
    const qint64 interi = qRound64(importo * 100);
    return { interi, importo - double(interi) / 100 };
}

inline Centesimi centesimi(const QVariant& importo)
{
    return centesimi(importo.toDouble());
}

inline char* toString(const Centesimi& importo)
{
    const QString testo = importo.oltre == 0
        ? QStringLiteral("%1 centesimi").arg(importo.interi)
        : QStringLiteral("%1 centesimi e %2 in più").arg(importo.interi).arg(importo.oltre, 0, 'g', 17);
    return qstrdup(qPrintable(testo));
}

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
