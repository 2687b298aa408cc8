/*
 * Writes Paradox tables through pxlib as test data. The rows come from a list or from a source
 * function; the list form wraps itself in a source, so both go through the same writing loop. That
 * loop lays a row into a fixed-size record, field after field, with text converted to the table's
 * code page.
 */
#include "ParadoxDiProva.h"

#include <QByteArray>
#include <QDate>
#include <QDebug>
#include <QTime>

#include <iconv.h>

#include <stdexcept>
#include <vector>

extern "C" {
#include <paradox.h>
}

namespace orvane::test {

// These carry pxlib's own type codes, so a type added here also needs a case in scriviValore,
// which throws on those it does not know.
const int ParadoxDiProva::alfa = pxfAlpha;
const int ParadoxDiProva::data = pxfDate;
const int ParadoxDiProva::breve = pxfShort;
const int ParadoxDiProva::lungo = pxfLong;
const int ParadoxDiProva::numero = pxfNumber;
const int ParadoxDiProva::valuta = pxfCurrency;
const int ParadoxDiProva::logico = pxfLogical;
const int ParadoxDiProva::ora = pxfTime;

namespace {

// Subtracted from a Julian day so that 1 January of year 1 becomes day 1; 1 January 1970, Julian
// day 2440588, gives 719163.
constexpr long giornoGiulianoOrigine = 1721425;

// Prints the message and returns; failures are acted on where the return values are tested.
void errore(pxdoc_t*, int, const char* messaggio, void*)
{
    qWarning("pxlib: %s", messaggio);
}

QByteArray inCodePage(const QString& testo, int codePage)
{
    const QByteArray utf8 = testo.toUtf8();
    iconv_t conversione = iconv_open(QByteArray("CP" + QByteArray::number(codePage)).constData(), "UTF-8");
    if (conversione == iconv_t(-1))
        throw std::runtime_error("code page non gestito");
    // Four bytes for each UTF-8 byte, plus four, leave ample room for the converted text.
    QByteArray uscita(utf8.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(utf8.constData());
    size_t restoIn = size_t(utf8.size());
    char* out = uscita.data();
    size_t restoOut = size_t(uscita.size());
    const size_t esito = iconv(conversione, &in, &restoIn, &out, &restoOut);
    // Closed before the result is tested, so the exception below does not leave the descriptor
    // open.
    iconv_close(conversione);
    if (esito == size_t(-1))
        throw std::runtime_error("testo non rappresentabile nel code page");
    // Keeps the bytes written: a single è takes 2 bytes in UTF-8 and gets a buffer of 12;
    // converted to one byte it leaves 11 free, and 12 - 11 = 1.
    uscita.truncate(uscita.size() - qsizetype(restoOut));
    return uscita;
}

void scriviValore(pxdoc_t* doc, char* dati, const CampoDiProva& campo, const QVariant& valore, int codePage)
{
    // A null value leaves the field's bytes at zero, as the caller cleared them.
    if (valore.isNull())
        return;
    switch (campo.tipo) {
    case pxfAlpha: {
        QByteArray testo = inCodePage(valore.toString(), codePage);
        PX_put_data_alpha(doc, dati, campo.lunghezza, testo.data());
        break;
    }
    // The widths given to pxlib here and below are fixed, while the caller advances by lunghezza;
    // the two must agree or later fields shift.
    case pxfDate:
        PX_put_data_long(doc, dati, 4, int(valore.toDate().toJulianDay() - giornoGiulianoOrigine));
        break;
    case pxfTime:
        PX_put_data_long(doc, dati, 4, valore.toTime().msecsSinceStartOfDay());
        break;
    case pxfShort:
        PX_put_data_short(doc, dati, 2, short(valore.toInt()));
        break;
    case pxfLong:
        PX_put_data_long(doc, dati, 4, valore.toInt());
        break;
    case pxfNumber:
    case pxfCurrency:
        PX_put_data_double(doc, dati, 8, valore.toDouble());
        break;
    case pxfLogical:
        PX_put_data_byte(doc, dati, 1, valore.toBool() ? 1 : 0);
        break;
    default:
        throw std::runtime_error("tipo di campo non previsto dai test");
    }
}

} // namespace

void ParadoxDiProva::scrivi(
    const QString& percorso, const QList<CampoDiProva>& campi, const QList<QVariantList>& righe, int codePage)
{
    // Captured by reference, so the position survives from one call of the source to the next.
    qsizetype prossima = 0;
    scrivi(
        percorso, campi,
        [&](QVariantList& riga) {
            if (prossima >= righe.size())
                return false;
            riga = righe[prossima++];
            return true;
        },
        codePage);
}

void ParadoxDiProva::scrivi(
    const QString& percorso, const QList<CampoDiProva>& campi, const Sorgente& sorgente, int codePage)
{
    PX_boot();
    pxdoc_t* doc = PX_new3(errore, nullptr, nullptr, nullptr, nullptr);
    // Array and names come from the document's own allocator and are handed to it with
    // PX_create_file, so they are not freed here.
    auto* definizioni = static_cast<pxfield_t*>(doc->malloc(doc, sizeof(pxfield_t) * size_t(campi.size()), "campi"));
    for (int i = 0; i < campi.size(); ++i) {
        definizioni[i].px_fname = PX_strdup(doc, campi[i].nome.toLatin1().constData());
        definizioni[i].px_ftype = char(campi[i].tipo);
        definizioni[i].px_flen = campi[i].lunghezza;
        definizioni[i].px_fdc = 0;
    }
    if (PX_create_file(doc, definizioni, int(campi.size()), percorso.toLocal8Bit().constData(), pxfFileTypNonIndexDB)
        < 0)
        throw std::runtime_error("PX_create_file");
    PX_set_value(doc, "codepage", float(codePage));
    // The record size is known once the file has been created from the definitions.
    std::vector<char> record(size_t(PX_get_recordsize(doc)));
    QVariantList riga;
    while (sorgente(riga)) {
        // Clears what the previous row left, which null fields would otherwise inherit.
        std::fill(record.begin(), record.end(), 0);
        int posizione = 0;
        for (int i = 0; i < campi.size(); ++i) {
            // value(i) gives an invalid QVariant past the end of a short row, so its missing
            // fields stay blank.
            scriviValore(doc, record.data() + posizione, campi[i], riga.value(i), codePage);
            posizione += campi[i].lunghezza;
        }
        if (PX_put_record(doc, record.data()) < 0)
            throw std::runtime_error("PX_put_record");
    }
    PX_close(doc);
    PX_delete(doc);
}

} // namespace orvane::test
