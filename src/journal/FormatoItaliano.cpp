/*
 * Turns amounts, dates and registration numbers into text with a fixed Italian locale. Amounts are
 * rounded first and lose the sign of a negative zero, then are written with or without thousands
 * separators.
 */
#include "FormatoItaliano.h"

#include "suite/Arrotonda.h"

#include <QLocale>

#include <cmath>

namespace orvane {

namespace {

QLocale italiano(bool migliaia)
{
    QLocale locale(QLocale::Italian, QLocale::Italy);
    locale.setNumberOptions(migliaia ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
    return locale;
}

// Cents as the system rounds them, never "-0,00".
double centesimi(double euro)
{
    const double arrotondato = Arrotonda(euro);
    // Negative zero compares equal to 0, so it is replaced here by a plain 0.
    return arrotondato == 0 ? 0 : arrotondato;
}

double lireIntere(double lire)
{
    const double intere = std::round(lire);
    return intere == 0 ? 0 : intere;
}

} // namespace

QString importoEuro(double euro)
{
    return italiano(true).toString(centesimi(euro), 'f', 2);
}

QString importoLire(double lire)
{
    // The test follows the rounding, so 0.4 lire gives an empty text just as 0 does.
    const double intere = lireIntere(lire);
    return intere == 0 ? QString() : italiano(true).toString(intere, 'f', 0);
}

QString numeroEuroCsv(double euro)
{
    return italiano(false).toString(centesimi(euro), 'f', 2);
}

QString numeroLireCsv(double lire)
{
    return italiano(false).toString(lireIntere(lire), 'f', 0);
}

QString dataItaliana(const QDate& data)
{
    return data.toString(QStringLiteral("dd/MM/yyyy"));
}

QString numeroRegistrazione(int numero)
{
    // Five digits are a minimum: 123456 is written whole.
    return QStringLiteral("%1").arg(numero, 5, 10, QLatin1Char('0'));
}

} // namespace orvane
