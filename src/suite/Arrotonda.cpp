#include "suite/Arrotonda.h"

#include <QString>

#include <cmath>

namespace orvane {

namespace {

constexpr int cifreSignificative = 15;
constexpr int decimali = 2;

// Decimal exponent of a text in the form "d.dddddddddddddde±x".
int esponente(const QString& testo)
{
    return testo.mid(testo.indexOf(QLatin1Char('e')) + 1).toInt();
}

} // namespace

double Arrotonda(double importo)
{
    if (!std::isfinite(importo))
        return importo;
    const QString testo = QString::number(std::abs(importo), 'e', cifreSignificative - 1);
    const QString cifre = testo.left(1) + testo.mid(2, cifreSignificative - 1);
    const int cifreFinoAiCentesimi = esponente(testo) + 1 + decimali;
    if (cifreFinoAiCentesimi >= cifre.size())
        return std::copysign(testo.toDouble(), importo);
    if (cifreFinoAiCentesimi < 0)
        return 0.0;
    qint64 centesimi = cifreFinoAiCentesimi == 0 ? 0 : cifre.left(cifreFinoAiCentesimi).toLongLong();
    if (cifre.at(cifreFinoAiCentesimi) >= QLatin1Char('5'))
        ++centesimi;
    if (centesimi == 0)
        return 0.0;
    // The exact integer divided by 100 is the double nearest to the rounded decimal
    // text, the same number that converting the text back would give.
    return std::copysign(static_cast<double>(centesimi) / 100.0, importo);
}

} // namespace orvane
