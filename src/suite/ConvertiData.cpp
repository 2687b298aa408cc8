/*
 * Turns what an operator types into a date: the digits are picked out, completed with today's
 * parts into a day-month-year text, and that text is split and parsed again. DataDigitata runs
 * this path silently, and ConvertiData adds the message and the fallback to today. DataPerEsteso
 * stands apart and completes nothing.
 */
#include "suite/ConvertiData.h"

#include "suite/Messaggi.h"

#include <QLocale>

namespace orvane {

namespace {

QString soloCifre(const QString& testo)
{
    QString cifre;
    for (const QChar c : testo) {
        // Separators are dropped here, so "07/03/26" and "070326" are the same input.
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            cifre += c;
    }
    return cifre;
}

// Day, month and year text by the number of digits typed; the month and year that
// are missing, or the leading digits of the year, come from today.
QString testoData(const QString& cifre, const QDate& oggi, const QString& sep)
{
    const QString mese = QStringLiteral("%1").arg(oggi.month(), 2, 10, QLatin1Char('0'));
    const QString anno = QStringLiteral("%1").arg(oggi.year(), 4, 10, QLatin1Char('0'));
    const QString giorno = QStringLiteral("%1").arg(oggi.day(), 2, 10, QLatin1Char('0'));
    switch (cifre.size()) {
    case 0:
        return giorno + sep + mese + sep + anno;
    case 1:
        return QLatin1Char('0') + cifre + sep + mese + sep + anno;
    case 2:
        return cifre + sep + mese + sep + anno;
    // The third digit is a whole month: "073" is 7 March of the current year.
    case 3:
        return cifre.left(2) + sep + QLatin1Char('0') + cifre.mid(2) + sep + anno;
    case 4:
        return cifre.left(2) + sep + cifre.mid(2) + sep + anno;
    case 5:
    case 6:
    case 7:
        // Today's year lends the digits not typed: in 2026, "070326" takes "20" and gives 2026,
        // while "07036" takes "202" and gives 2026 too.
        return cifre.left(2) + sep + cifre.mid(2, 2) + sep + anno.left(8 - cifre.size()) + cifre.mid(4);
    case 8:
    case 9:
    case 10:
        // Digits after the eighth are ignored.
        return cifre.left(2) + sep + cifre.mid(2, 2) + sep + cifre.mid(4, 4);
    default:
        // Without separators the text has a single part, so dataDaTesto rejects more than ten
        // digits.
        return cifre;
    }
}

// Reads "day sep month sep year"; an invalid date when the text is not one.
QDate dataDaTesto(const QString& testo, const QString& sep)
{
    const QStringList parti = testo.split(sep);
    if (parti.size() != 3)
        return {};
    bool giornoOk = false;
    bool meseOk = false;
    bool annoOk = false;
    // QDate wants year, month, day, the reverse of the text. An impossible day such as 31/02 makes
    // it invalid even when the three numbers parse.
    const QDate data(parti[2].toInt(&annoOk), parti[1].toInt(&meseOk), parti[0].toInt(&giornoOk));
    return giornoOk && meseOk && annoOk ? data : QDate();
}

} // namespace

QString SeparatoreData()
{
    const QString formato = QLocale().dateFormat(QLocale::ShortFormat);
    // Letters, quotes and spaces belong to the pattern or its literal text; the first other
    // character is the separator, "/" for "dd/MM/yy".
    for (const QChar c : formato) {
        if (!c.isLetter() && c != QLatin1Char('\'') && !c.isSpace())
            return QString(c);
    }
    return QStringLiteral("/");
}

QDate ConvertiData(const QString& digitato)
{
    return ConvertiData(digitato, QDate::currentDate());
}

QDate DataDigitata(const QString& digitato, const QDate& oggi)
{
    const QString sep = SeparatoreData();
    return dataDaTesto(testoData(soloCifre(digitato), oggi, sep), sep);
}

QDate ConvertiData(const QString& digitato, const QDate& oggi)
{
    const QDate data = DataDigitata(digitato, oggi);
    if (data.isValid())
        return data;
    MostraMessaggio(QStringLiteral("Data non valida"));
    return oggi;
}

QDate DataPerEsteso(const QString& testo)
{
    for (const QString& formato : { QStringLiteral("dd/MM/yyyy"), QStringLiteral("d/M/yyyy") }) {
        const QDate data = QDate::fromString(testo, formato);
        if (data.isValid())
            return data;
    }
    return {};
}

} // namespace orvane
