/*
 * Scans the statement once from left to right, copying ordinary text and calling replacement for
 * each placeholder in order, repeated names included.
 */
#include "Placeholders.h"

namespace orvane {

namespace {

// A digit cannot start a name, so the colon in 12:30 is copied as text.
bool startsName(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool inName(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

} // namespace

QString replacePlaceholders(const QString& sql, const std::function<QString(const QString& name)>& replacement)
{
    QString result;
    result.reserve(sql.size() + 16);
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            // A doubled quote closes and reopens the text, so 'it''s ?' keeps its question mark.
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('?')) {
            result += replacement(QString());
            continue;
        } else if (c == QLatin1Char(':') && i + 1 < sql.size() && sql[i + 1] == QLatin1Char(':')) {
            // Taking both colons together keeps x::date from yielding a placeholder named date.
            result += QLatin1String("::");
            ++i;
            continue;
        } else if (c == QLatin1Char(':') && i + 1 < sql.size() && startsName(sql[i + 1])) {
            qsizetype end = i + 1;
            while (end < sql.size() && inName(sql[end]))
                ++end;
            result += replacement(sql.mid(i + 1, end - i - 1));
            // For ":id)" at 0, end is 3; the loop's increment resumes at the parenthesis.
            i = end - 1;
            continue;
        }
        result += c;
    }
    return result;
}

} // namespace orvane
