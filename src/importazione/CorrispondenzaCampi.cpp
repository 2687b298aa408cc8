/*
 * Matches the fields of a Paradox table to a table definition once, then converts row after row by
 * that match. The constructor fills m_origine and throws when the types of a pair cannot go
 * together; converti walks our fields in definition order, fetches the file's value by position
 * and lets convertiValore change it in place. A refusal comes back as an Italian sentence and an
 * empty string means success, so a bad value costs its row and not the import. The definition is
 * held by reference and must outlive the object.
 */
#include "CorrispondenzaCampi.h"

#include "ErroreImportazione.h"
#include "TabellaParadox.h"

#include <QDateTime>

#include <cmath>
#include <limits>

extern "C" {
#include <paradox.h>
}

namespace orvane {

namespace {

const char* testoTipoIncompatibile = "%1: il campo %2 è di tipo %3 e non diventa %4 come il campo di %5";
const char* testoTroppoLungo = "%1: testo di %2 caratteri, il campo ne tiene %3";
const char* testoNonIntero = "%1: %2 non è un numero intero";
const char* testoNonNumero = "%1: '%2' non è un numero";
const char* testoDataNonValida = "%1: data non valida";

QString nomeNostroTipo(FieldType tipo)
{
    switch (tipo) {
    case FieldType::Text:
        return QStringLiteral("testo");
    case FieldType::Integer:
    case FieldType::AutoIncrement:
        return QStringLiteral("numero intero");
    case FieldType::Float:
        return QStringLiteral("numero");
    case FieldType::Date:
        return QStringLiteral("data");
    case FieldType::Time:
        return QStringLiteral("ora");
    case FieldType::Boolean:
        return QStringLiteral("sì/no");
    }
    return {};
}

bool numerico(int tipoFile)
{
    return tipoFile == pxfShort || tipoFile == pxfLong || tipoFile == pxfAutoInc || tipoFile == pxfNumber
        || tipoFile == pxfCurrency || tipoFile == pxfBCD;
}

// Judges the types alone, before a value is seen. Text of the file is let through to the numeric
// kinds because convertiValore parses it value by value; a file type not named here, such as a
// BLOB, fits none of our kinds.
bool compatibile(int tipoFile, FieldType nostro)
{
    switch (nostro) {
    case FieldType::Text:
    case FieldType::Integer:
    case FieldType::AutoIncrement:
    case FieldType::Float:
        return tipoFile == pxfAlpha || numerico(tipoFile);
    case FieldType::Date:
        return tipoFile == pxfDate || tipoFile == pxfTimestamp;
    case FieldType::Time:
        return tipoFile == pxfTime || tipoFile == pxfTimestamp;
    case FieldType::Boolean:
        return tipoFile == pxfLogical;
    }
    return false;
}

QString testoDiNumero(const QVariant& valore)
{
    if (valore.typeId() == QMetaType::Int)
        return QString::number(valore.toInt());
    // Fifteen digits hide the binary rounding of a double: 0.30000000000000004 becomes 0.3. From
    // 1e+15 upwards the text takes the exponent form.
    return QString::number(valore.toDouble(), 'g', 15);
}

// A number the file keeps as text: either decimal separator.
bool numeroDaTesto(const QString& testo, double& numero)
{
    QString normale = testo.trimmed();
    normale.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    numero = normale.toDouble(&ok);
    return ok && std::isfinite(numero);
}

} // namespace

CorrispondenzaCampi::CorrispondenzaCampi(const TableDefinition& definizione, const TabellaParadox& tabella)
    : m_definizione(definizione)
    , m_origine(definizione.fields.size(), -1)
{
    const QList<CampoParadox>& campi = tabella.campi();
    for (int i = 0; i < campi.size(); ++i) {
        int nostro = -1;
        for (int f = 0; f < definizione.fields.size(); ++f) {
            if (definizione.fields[f].name.compare(campi[i].nome, Qt::CaseInsensitive) == 0)
                nostro = f;
        }
        // When two fields of the file differ only in case, the first keeps the place and the
        // second is listed as ignored. Ignored fields skip the type check, so an unknown field of
        // whatever type does not stop the import.
        if (nostro < 0 || m_origine[nostro] >= 0) {
            m_ignorati.append(campi[i].nome);
            continue;
        }
        const FieldDefinition& campo = definizione.fields[nostro];
        if (!compatibile(campi[i].tipo, campo.type))
            throw ErroreImportazione(ErroreImportazione::Tipo::File,
                QString::fromUtf8(testoTipoIncompatibile)
                    .arg(tabella.nomeFile(), campi[i].nome, TabellaParadox::nomeTipo(campi[i].tipo),
                        nomeNostroTipo(campo.type), definizione.name));
        m_origine[nostro] = i;
    }
}

// Stops at the first value that does not fit, leaving riga partly filled, so the row may be used
// only when the returned text is empty.
QString CorrispondenzaCampi::converti(const QVector<QVariant>& valoriFile, QVector<QVariant>& riga) const
{
    riga.resize(m_definizione.fields.size());
    for (int f = 0; f < m_definizione.fields.size(); ++f) {
        // A position beyond the end of valoriFile also reads as null.
        riga[f] = m_origine[f] < 0 ? QVariant() : valoriFile.value(m_origine[f]);
        if (const QString motivo = convertiValore(m_definizione.fields[f], riga[f]); !motivo.isEmpty())
            return motivo;
    }
    return {};
}

// Turns one value of the file into the value of our field, in place. Text
// keeps its characters but not the blanks that pad it on the right; a
// number the file keeps as text is read with either decimal separator.
QString CorrispondenzaCampi::convertiValore(const FieldDefinition& campo, QVariant& valore)
{
    if (valore.isNull())
        return {};
    if (valore.typeId() == QMetaType::QString) {
        QString testo = valore.toString();
        while (testo.endsWith(QLatin1Char(' ')))
            testo.chop(1);
        if (campo.type == FieldType::Text) {
            // The width is measured after trimming, so "ABC" followed by two blanks fits a field
            // of 3. A size of 0 sets no limit.
            if (campo.size > 0 && testo.size() > campo.size)
                return QString::fromUtf8(testoTroppoLungo).arg(campo.name).arg(testo.size()).arg(campo.size);
            valore = testo;
            return {};
        }
        // Blank text for a number means no value and becomes null, whereas in a text field it
        // stays an empty string.
        if (testo.trimmed().isEmpty()) {
            valore = QVariant();
            return {};
        }
        // compatibile lets file text reach only text and numeric fields, so the target here is
        // numeric. The number goes on through the switch: "12,0" ends as 12 in an integer field
        // and "12,5" is refused there.
        double numero = 0;
        if (!numeroDaTesto(testo, numero))
            return QString::fromUtf8(testoNonNumero).arg(campo.name, testo);
        valore = numero;
    }
    switch (campo.type) {
    case FieldType::Text: {
        const QString testo = testoDiNumero(valore);
        if (campo.size > 0 && testo.size() > campo.size)
            return QString::fromUtf8(testoTroppoLungo).arg(campo.name).arg(testo.size()).arg(campo.size);
        valore = testo;
        return {};
    }
    case FieldType::Integer:
    case FieldType::AutoIncrement: {
        const double numero = valore.toDouble();
        // The range must be checked before the cast, because converting a double outside the range
        // of int is undefined. 3.0 passes, while 3.5 and 2147483648 are refused.
        if (numero != std::floor(numero) || numero < double(std::numeric_limits<int>::min())
            || numero > double(std::numeric_limits<int>::max()))
            return QString::fromUtf8(testoNonIntero).arg(campo.name, testoDiNumero(valore));
        valore = int(numero);
        return {};
    }
    case FieldType::Float:
        valore = valore.toDouble();
        return {};
    case FieldType::Date:
        // A timestamp is cut down to its date here, and to its time in the case below.
        if (valore.typeId() == QMetaType::QDateTime)
            valore = valore.toDateTime().date();
        if (!valore.toDate().isValid())
            return QString::fromUtf8(testoDataNonValida).arg(campo.name);
        return {};
    case FieldType::Time:
        if (valore.typeId() == QMetaType::QDateTime)
            valore = valore.toDateTime().time();
        return {};
    case FieldType::Boolean:
        return {};
    }
    return {};
}

} // namespace orvane
