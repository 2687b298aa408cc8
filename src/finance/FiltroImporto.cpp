/*
 * Filters one typed character of an amount against the text already in the field, changing it in
 * place.
 */
#include "finance/FiltroImporto.h"

#include <QLocale>

namespace orvane {

void FiltroImporto(const QString& testo, QChar& carattere)
{
    const bool controllo = carattere == QLatin1Char('\b') || carattere == QLatin1Char('\r');
    if ((carattere >= QLatin1Char('0') && carattere <= QLatin1Char('9')) || controllo)
        return;
    if (carattere == QLatin1Char('-')) {
        if (testo.contains(QLatin1Char('-')))
            carattere = QChar();
        // The position is not checked: a first minus passes wherever it is typed.
        return;
    }
    if (carattere == QLatin1Char(',') || carattere == QLatin1Char('.')) {
        const bool separatore = testo.contains(QLatin1Char(',')) || testo.contains(QLatin1Char('.'));
        // Where the system uses a comma, "." typed after "12" becomes ","; after "12,5" it is
        // refused.
        carattere = separatore ? QChar() : QLocale().decimalPoint().front();
        return;
    }
    carattere = QChar();
}

} // namespace orvane
