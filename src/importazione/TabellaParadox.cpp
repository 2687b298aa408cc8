#include "TabellaParadox.h"

#include "ErroreImportazione.h"
#include "StrutturaParadox.h"

#include "archive/ErroreDiSistema.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <paradox.h>
}

namespace orvane {

namespace {

const char* testoNonLeggibile = "impossibile aprire il file: %1";
const char* testoBloccato = "il file è bloccato da un altro programma";
const char* testoCodePage = "il code page %1 del file non è convertibile in UTF-8";
const char* testoRigaIllegibile = "file danneggiato: la riga %1 non si legge";
const char* testoFuoriCodePage = "%1: testo non leggibile nel code page %2";
const char* testoBcdIllegibile = "file danneggiato: la riga %1 ha nel campo %2 un numero BCD illeggibile";

// Days from the first day of year 1, the Paradox date origin, to the
// Julian day count.
constexpr qint64 giornoGiulianoOrigine = 1721425;
constexpr qint64 millisecondiGiorno = 86400000;
// Beyond any date a table holds, well inside a 64-bit count.
constexpr double timestampMassimo = 1e17;
// The bits of a BCD number's first byte that give its decimals.
constexpr int bcdDecimali = 0x3f;

void erroreLibreria(pxdoc_t*, int, const char* messaggio, void* dati)
{
    static_cast<TabellaParadox*>(dati)->annotaErrore(QString::fromLocal8Bit(messaggio).trimmed());
}

bool tuttiZero(const char* dati, int lunghezza)
{
    for (int i = 0; i < lunghezza; ++i) {
        if (dati[i] != 0)
            return false;
    }
    return true;
}

// Another program's lock on the table: a whole-file flock, or a byte-range
// lock that forbids reading (as a file server keeps for a table in use).
bool bloccatoDaAltri(int descrittore)
{
    if (::flock(descrittore, LOCK_SH | LOCK_NB) != 0)
        return errno == EWOULDBLOCK;
    struct flock prova { };
    prova.l_type = F_RDLCK;
    prova.l_whence = SEEK_SET;
    if (::fcntl(descrittore, F_OFD_GETLK, &prova) != 0)
        return false;
    return prova.l_type != F_UNLCK;
}

TabellaParadox::Flusso& flussoDi(pxstream_t* stream)
{
    return *static_cast<TabellaParadox::Flusso*>(stream->s.stream);
}

size_t leggiFlusso(pxdoc_t*, pxstream_t* stream, size_t quanti, void* destinazione)
{
    TabellaParadox::Flusso& flusso = flussoDi(stream);
    size_t letti = 0;
    while (letti < quanti) {
        const ssize_t n = ::pread(flusso.descrittore, static_cast<char*>(destinazione) + letti, quanti - letti,
            off_t(flusso.posizione + qint64(letti)));
        if (n <= 0)
            break;
        letti += size_t(n);
    }
    flusso.posizione += qint64(letti);
    return letti;
}

int spostaFlusso(pxdoc_t*, pxstream_t* stream, long scarto, int da)
{
    TabellaParadox::Flusso& flusso = flussoDi(stream);
    const qint64 base = da == SEEK_SET ? 0 : da == SEEK_CUR ? flusso.posizione : flusso.dimensione;
    if (base + scarto < 0)
        return -1;
    flusso.posizione = base + scarto;
    return 0;
}

long posizioneFlusso(pxdoc_t*, pxstream_t* stream)
{
    return long(flussoDi(stream).posizione);
}

} // namespace

TabellaParadox::TabellaParadox(const QString& percorso)
    : m_nomeFile(QFileInfo(percorso).fileName())
{
    try {
        apri(percorso);
    } catch (...) {
        if (m_doc) {
            PX_close(m_doc);
            PX_delete(m_doc);
        }
        if (m_file)
            std::fclose(m_file);
        throw;
    }
}

TabellaParadox::~TabellaParadox()
{
    PX_close(m_doc);
    PX_delete(m_doc);
    std::fclose(m_file);
}

void TabellaParadox::annotaErrore(const QString& messaggio)
{
    if (m_erroreLibreria.isEmpty())
        m_erroreLibreria = messaggio;
}

void TabellaParadox::fallisci(const QString& motivo) const
{
    throw ErroreImportazione(ErroreImportazione::Tipo::File, QStringLiteral("%1: %2").arg(m_nomeFile, motivo));
}

void TabellaParadox::apri(const QString& percorso)
{
    const int descrittore = ::open(QFile::encodeName(percorso).constData(), O_RDONLY | O_CLOEXEC);
    if (descrittore < 0)
        fallisci(QString::fromLatin1(testoNonLeggibile).arg(ErroreDiSistema(errno)));
    m_file = ::fdopen(descrittore, "rb");
    if (!m_file) {
        ::close(descrittore);
        fallisci(QString::fromLatin1(testoNonLeggibile).arg(ErroreDiSistema(errno)));
    }
    controllaBlocchi(descrittore);
    if (const QString difetto = difettoStrutturaParadox(descrittore); !difetto.isEmpty())
        fallisci(difetto);

    PX_boot();
    m_doc = PX_new3(erroreLibreria, nullptr, nullptr, nullptr, this);
    if (!m_doc)
        fallisci(nonTabellaParadox());
    if (PX_open_fp(m_doc, m_file) < 0) {
        const QString dettaglio = m_erroreLibreria;
        fallisci(
            dettaglio.isEmpty() ? nonTabellaParadox() : QStringLiteral("%1 (%2)").arg(nonTabellaParadox(), dettaglio));
    }
    controllaIntestazione();
    leggiCampi();
    if (PX_set_targetencoding(m_doc, "UTF-8") < 0)
        fallisci(QString::fromUtf8(testoCodePage).arg(m_codePage));
    leggiDaFlusso(descrittore);
    m_erroreLibreria.clear();
}

// pxlib reads through a stdio stream that it seeks before every read, a
// system call or more per field; from here on it reads through functions of
// its stream that keep the position themselves and read with pread, one
// call per data block it caches.
void TabellaParadox::leggiDaFlusso(int descrittore)
{
    struct stat stato { };
    if (::fstat(descrittore, &stato) != 0)
        fallisci(QString::fromLatin1(testoNonLeggibile).arg(ErroreDiSistema(errno)));
    m_flusso = { descrittore, 0, qint64(stato.st_size) };
    pxstream_t* stream = m_doc->px_stream;
    stream->type = pxfIOStream;
    stream->s.stream = &m_flusso;
    stream->read = leggiFlusso;
    stream->seek = spostaFlusso;
    stream->tell = posizioneFlusso;
}

void TabellaParadox::controllaBlocchi(int descrittore)
{
    if (bloccatoDaAltri(descrittore))
        fallisci(QString::fromUtf8(testoBloccato));
}

// The structure was checked before pxlib read it; this only confirms that
// pxlib took the file as the table it is.
void TabellaParadox::controllaIntestazione()
{
    const pxhead_t* testa = m_doc->px_head;
    if (!testa || (testa->px_filetype != pxfFileTypIndexDB && testa->px_filetype != pxfFileTypNonIndexDB))
        fallisci(nonTabellaParadox());
    if (testa->px_numfields <= 0 || testa->px_recordsize <= 0 || testa->px_numrecords < 0 || !testa->px_fields)
        fallisci(fileDanneggiato(QStringLiteral("intestazione non valida")));
    m_righe = testa->px_numrecords;
    m_codePage = testa->px_doscodepage;
}

void TabellaParadox::leggiCampi()
{
    const pxhead_t* testa = m_doc->px_head;
    int posizione = 0;
    for (int i = 0; i < testa->px_numfields; ++i) {
        const pxfield_t& campo = testa->px_fields[i];
        if (!campo.px_fname || campo.px_flen <= 0)
            fallisci(fileDanneggiato(QStringLiteral("campo %1 senza nome o lunghezza").arg(i + 1)));
        m_campi.append({ QString::fromLatin1(campo.px_fname), campo.px_ftype, campo.px_flen, posizione, campo.px_fdc });
        posizione += campo.px_flen;
    }
    if (posizione != testa->px_recordsize)
        fallisci(fileDanneggiato(
            QStringLiteral("campi di %1 byte in righe di %2").arg(posizione).arg(testa->px_recordsize)));
    m_record.resize(testa->px_recordsize);
}

QString TabellaParadox::leggi(int riga, QVector<QVariant>& valori)
{
    m_motivoRiga.clear();
    if (riga < 0 || riga >= m_righe || !leggiRecord(riga))
        fallisci(QString::fromUtf8(testoRigaIllegibile).arg(riga + 1));
    valori.resize(m_campi.size());
    for (int i = 0; i < m_campi.size(); ++i)
        valori[i] = valore(m_campi[i], m_record.data() + m_campi[i].posizione, riga);
    return m_motivoRiga;
}

// pxlib finds record n by walking its list of data blocks from the first
// every time, which makes reading a large table quadratic in its blocks.
// Rows are read in order, so pxlib is shown its list from the block of the
// row on, and finds the row at once; the list is given back after each read.
bool TabellaParadox::leggiRecord(int riga)
{
    auto* blocchi = static_cast<pxpindex_t*>(m_doc->px_indexdata);
    const int quanti = m_doc->px_indexdatalen;
    if (!blocchi)
        return PX_get_record(m_doc, riga, m_record.data()) != nullptr;
    if (riga < m_primaRigaDelBlocco) {
        m_blocco = 0;
        m_primaRigaDelBlocco = 0;
    }
    while (m_blocco < quanti
        && (blocchi[m_blocco].level != 1 || riga - m_primaRigaDelBlocco >= blocchi[m_blocco].numrecords)) {
        if (blocchi[m_blocco].level == 1)
            m_primaRigaDelBlocco += blocchi[m_blocco].numrecords;
        ++m_blocco;
    }
    m_doc->px_indexdata = blocchi + m_blocco;
    m_doc->px_indexdatalen = quanti - m_blocco;
    const bool letto = PX_get_record(m_doc, riga - m_primaRigaDelBlocco, m_record.data()) != nullptr;
    m_doc->px_indexdata = blocchi;
    m_doc->px_indexdatalen = quanti;
    return letto;
}

QVariant TabellaParadox::valore(const CampoParadox& campo, char* dati, int riga)
{
    // Paradox writes a null field as zero bytes; a stored zero has its sign
    // bit set, so zero bytes never stand for a value.
    if (tuttiZero(dati, campo.lunghezza))
        return QVariant();
    switch (campo.tipo) {
    case pxfAlpha: {
        char* testo = nullptr;
        if (PX_get_data_alpha(m_doc, dati, campo.lunghezza, &testo) <= 0 || !testo) {
            // pxlib gives no text for bytes its code page does not have.
            if (m_motivoRiga.isEmpty())
                m_motivoRiga = QString::fromUtf8(testoFuoriCodePage).arg(campo.nome).arg(m_codePage);
            return QVariant();
        }
        QString risultato = QString::fromUtf8(testo);
        m_doc->free(m_doc, testo);
        return risultato;
    }
    case pxfShort: {
        short numero = 0;
        PX_get_data_short(m_doc, dati, campo.lunghezza, &numero);
        return int(numero);
    }
    case pxfLong:
    case pxfAutoInc: {
        long numero = 0;
        PX_get_data_long(m_doc, dati, campo.lunghezza, &numero);
        return int(numero);
    }
    case pxfNumber:
    case pxfCurrency: {
        double numero = 0;
        PX_get_data_double(m_doc, dati, campo.lunghezza, &numero);
        return numero;
    }
    case pxfBCD: {
        // The first byte repeats the field's count of decimals; pxlib
        // refuses a number where it does not, and loses its buffer.
        if ((dati[0] & bcdDecimali) != campo.decimali)
            fallisci(QString::fromUtf8(testoBcdIllegibile).arg(riga + 1).arg(campo.nome));
        char* testo = nullptr;
        if (PX_get_data_bcd(m_doc, reinterpret_cast<unsigned char*>(dati), campo.decimali, &testo) <= 0 || !testo)
            return QVariant();
        const double numero = QString::fromLatin1(testo).toDouble();
        m_doc->free(m_doc, testo);
        return numero;
    }
    case pxfDate: {
        long giorni = 0;
        PX_get_data_long(m_doc, dati, campo.lunghezza, &giorni);
        return QDate::fromJulianDay(giorni + giornoGiulianoOrigine);
    }
    case pxfTime: {
        long millisecondi = 0;
        PX_get_data_long(m_doc, dati, campo.lunghezza, &millisecondi);
        return QTime::fromMSecsSinceStartOfDay(int(millisecondi % millisecondiGiorno));
    }
    case pxfTimestamp: {
        double millisecondi = 0;
        PX_get_data_double(m_doc, dati, campo.lunghezza, &millisecondi);
        if (!std::isfinite(millisecondi) || std::abs(millisecondi) > timestampMassimo)
            return QDateTime();
        const qint64 totale = qint64(millisecondi);
        return QDateTime(QDate::fromJulianDay(totale / millisecondiGiorno + giornoGiulianoOrigine),
            QTime::fromMSecsSinceStartOfDay(int(totale % millisecondiGiorno)));
    }
    case pxfLogical: {
        char valoreLogico = 0;
        PX_get_data_byte(m_doc, dati, campo.lunghezza, &valoreLogico);
        return valoreLogico != 0;
    }
    default:
        return QVariant();
    }
}

QString TabellaParadox::nomeTipo(int tipo)
{
    switch (tipo) {
    case pxfAlpha:
        return QStringLiteral("alfanumerico");
    case pxfDate:
        return QStringLiteral("data");
    case pxfShort:
        return QStringLiteral("intero breve");
    case pxfLong:
        return QStringLiteral("intero lungo");
    case pxfAutoInc:
        return QStringLiteral("autoincremento");
    case pxfCurrency:
        return QStringLiteral("valuta");
    case pxfNumber:
        return QStringLiteral("numero");
    case pxfBCD:
        return QStringLiteral("BCD");
    case pxfLogical:
        return QStringLiteral("logico");
    case pxfTime:
        return QStringLiteral("ora");
    case pxfTimestamp:
        return QStringLiteral("data e ora");
    case pxfMemoBLOb:
    case pxfFmtMemoBLOb:
        return QStringLiteral("memo");
    default:
        return QStringLiteral("binario");
    }
}

} // namespace orvane
