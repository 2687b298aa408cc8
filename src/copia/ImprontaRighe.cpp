/*
 * Turns typed rows into canonical bytes and adds their hashes into one 256-bit total. aggiungi
 * takes the row's text from testoCanonico, which calls testoDelCampo field by field, and adds its
 * SHA-256 to m_somma; esadecimale prints the total reached so far. Changing a text form here
 * changes the checksums, so manifests written earlier would no longer match.
 */
#include "ImprontaRighe.h"

#include <QCryptographicHash>
#include <QDate>
#include <QLocale>
#include <QTime>
#include <QtEndian>

namespace orvane {

namespace {

QByteArray testoDelTesto(const QString& testo)
{
    QByteArray uscita;
    const QByteArray utf8 = testo.toUtf8();
    uscita.reserve(utf8.size());
    // Single bytes can be tested because those of a multi-byte UTF-8 character are all above 127.
    // Escaping the backslash keeps a text of \N, written \\N, apart from NULL.
    for (const char c : utf8) {
        switch (c) {
        case '\\':
            uscita.append("\\\\");
            break;
        case '\t':
            uscita.append("\\t");
            break;
        case '\n':
            uscita.append("\\n");
            break;
        case '\r':
            uscita.append("\\r");
            break;
        default:
            uscita.append(c);
        }
    }
    return uscita;
}

QByteArray testoDelCampo(FieldType tipo, const QVariant& valore)
{
    if (!valore.isValid() || valore.isNull())
        return QByteArrayLiteral("\\N");
    switch (tipo) {
    case FieldType::Text:
        return testoDelTesto(valore.toString());
    case FieldType::Integer:
    case FieldType::AutoIncrement:
        return QByteArray::number(valore.toLongLong());
    case FieldType::Float:
        return QByteArray::number(valore.toDouble(), 'g', QLocale::FloatingPointShortest);
    case FieldType::Date:
        return valore.toDate().toString(Qt::ISODate).toLatin1();
    case FieldType::Time:
        return valore.toTime().toString(Qt::ISODateWithMs).toLatin1();
    case FieldType::Boolean:
        return valore.toBool() ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
    }
    return {};
}

} // namespace

QByteArray ImprontaRighe::testoCanonico(const QList<FieldDefinition>& campi, const QVector<QVariant>& valori)
{
    QByteArray testo;
    for (qsizetype i = 0; i < campi.size(); ++i) {
        if (i > 0)
            testo.append('\t');
        // value(i) gives an invalid QVariant past the end, so a field missing from a short row
        // counts as NULL. The values 7, NULL and true give 7, tab, \N, tab, 1 and the line end.
        testo.append(testoDelCampo(campi[i].type, valori.value(i)));
    }
    testo.append('\n');
    return testo;
}

void ImprontaRighe::aggiungi(const QList<FieldDefinition>& campi, const QVector<QVariant>& valori)
{
    const QByteArray hash = QCryptographicHash::hash(testoCanonico(campi, valori), QCryptographicHash::Sha256);
    quint64 riporto = 0;
    for (int parola = 3; parola >= 0; --parola) {
        const quint64 addendo = qFromBigEndian<quint64>(hash.constData() + parola * 8);
        const quint64 parziale = m_somma[size_t(parola)] + addendo;
        const quint64 somma = parziale + riporto;
        // At most one of the two additions can overflow. With a word at 2^64-1, addend 1 and carry
        // 1, parziale wraps to 0, below the addend, so the new carry is 1 and the word becomes 1.
        // The carry out of word 0 is dropped, which makes the sum modulo 2^256.
        riporto = (parziale < addendo || somma < parziale) ? 1 : 0;
        m_somma[size_t(parola)] = somma;
    }
    ++m_righe;
}

QString ImprontaRighe::esadecimale() const
{
    QByteArray byte(32, '\0');
    for (size_t parola = 0; parola < m_somma.size(); ++parola)
        qToBigEndian<quint64>(m_somma[parola], byte.data() + parola * 8);
    return QString::fromLatin1(byte.toHex());
}

} // namespace orvane
