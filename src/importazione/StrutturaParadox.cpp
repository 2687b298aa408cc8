/*
 * Judges a Paradox table from its raw bytes, so that pxlib is given only files whose figures agree
 * with one another. A function takes the size of an open descriptor and hands both to a
 * short-lived checker object, which runs its tests in a fixed order: kind of file, encryption,
 * sizes, field descriptions and names, chain of data blocks. Each test relies on bounds proved by
 * the ones before it, through figures kept in the object, so the order must stand. The first test
 * that fails supplies the phrase returned, and an empty string means that all of them passed.
 */
#include "StrutturaParadox.h"

#include "suite/Plurale.h"

#include <QByteArray>

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

extern "C" {
#include <paradox.h>
}

namespace orvane {

namespace {

// These phrases hold accented letters, so they must go through QString::fromUtf8; the numbered
// marks are filled in order by arg().
const char* testoNonParadox = "non è una tabella Paradox";
const char* testoTroncato = "file troncato: %1 byte invece dei %2 che la sua intestazione descrive";
const char* testoDanneggiato = "file danneggiato: %1";
const char* testoIntestazione = "intestazione non valida";
const char* testoCifrata = "tabella protetta da password: toglierla con Paradox e ripetere l'importazione";
const char* testoCampi = "%1 campi dichiarati";
const char* testoCampoSenzaLunghezza = "campo %1 senza lunghezza";
const char* testoLunghezzaTipo = "campo %1 di %2 byte, il suo tipo ne ha %3";
const char* testoLunghezzaRighe = "campi di %1 byte in righe di %2";
const char* testoRigaNelBlocco = "righe di %1 byte in blocchi di %2";
const char* testoNomi = "nomi della tabella o dei campi fuori dall'intestazione";
const char* testoRigheDichiarate = "%1 in %2";
const char* testoBloccoFuori = "il blocco %1 rimanda al blocco %2, ma il file ne ha %3";
const char* testoPrimoFuori = "il primo blocco è il %1, ma il file ne ha %2";
const char* testoCiclo = "la catena dei blocchi torna al blocco %1";
const char* testoRigheBlocco = "il blocco %1 ha un conto di righe non valido (%2)";
const char* testoContoRighe = "%1, %2 nei blocchi";

QString righeDichiarate(qint64 righe)
{
    return Plurale(righe, "%1 riga dichiarata", "%1 righe dichiarate");
}

// The fixed header, the data header that follows it in tables of format
// 4 and later, and the places of the figures checked here.
constexpr qint64 testataFissa = 0x58;
constexpr qint64 testataConDati = 0x78;
constexpr int posDimensioneRiga = 0x00;
constexpr int posDimensioneTestata = 0x02;
constexpr int posTipoFile = 0x04;
constexpr int posKbBlocco = 0x05;
constexpr int posRighe = 0x06;
constexpr int posBlocchi = 0x0c;
constexpr int posPrimoBlocco = 0x0e;
constexpr int posCampi = 0x21;
constexpr int posVersione = 0x39;
constexpr int posCifratura = 0x25;
constexpr int posCifraturaDati = 0x5c;
// In the fixed header, the mark that sends to the data header's figure.
constexpr quint32 cifraturaNeiDati = 0xff00ff00;

constexpr int tipoConChiave = 0;
constexpr int tipoSenzaChiave = 2;
constexpr int versioneMinima = 3;
constexpr int versioneMassima = 15;
constexpr int versioneNomeLungo = 12;
constexpr int nomeTabellaCorto = 79;
constexpr int nomeTabellaLungo = 261;
constexpr int campiMassimi = 255;
// pxlib keeps at most this many characters of a field name.
constexpr int nomeCampoMassimo = 299;
constexpr int lunghezzaBcd = 17;
// Each data block starts with the next block's number, the previous
// one's and the offset of its last row.
constexpr qint64 testataBlocco = 6;

// The bytes a field of this type takes, 0 for a type of any length.
int lunghezzaDelTipo(int tipo)
{
    // The default also covers types unknown here: their length is not questioned, except that it
    // must not be zero.
    switch (tipo) {
    case pxfLogical:
        return 1;
    case pxfShort:
        return 2;
    case pxfDate:
    case pxfLong:
    case pxfTime:
    case pxfAutoInc:
        return 4;
    case pxfNumber:
    case pxfCurrency:
    case pxfTimestamp:
        return 8;
    case pxfBCD:
        return lunghezzaBcd;
    default:
        return 0;
    }
}

int byte(const QByteArray& dati, qint64 pos)
{
    // Plain char may be signed: without the cast a byte 0xff would come out as -1 instead of 255.
    // The position is not checked, so callers must first make sure that it lies inside the data.
    return static_cast<unsigned char>(dati[pos]);
}

int parola(const QByteArray& dati, qint64 pos)
{
    // Low byte first: the bytes 34 12 give 0x1234. The result runs from 0 to 65535 and is never
    // negative.
    return byte(dati, pos) | (byte(dati, pos + 1) << 8);
}

int corto(const QByteArray& dati, qint64 pos)
{
    // The same two bytes read as a signed number: 9c ff gives -100, which is how a block's
    // last-row offset can be negative.
    return static_cast<qint16>(parola(dati, pos));
}

qint64 lungo(const QByteArray& dati, qint64 pos)
{
    // The halves are joined unsigned, because shifting a high half of 0x8000 or more left by 16
    // would overflow an int.
    return static_cast<qint32>(quint32(parola(dati, pos)) | (quint32(parola(dati, pos + 2)) << 16));
}

// The bytes [inizio, inizio + quanti) of the file, fewer at its end.
QByteArray leggi(int descrittore, qint64 inizio, qint64 quanti)
{
    QByteArray dati(quanti, '\0');
    qint64 letti = 0;
    // pread may return less than was asked, hence the loop. An error ends it just as the end of
    // the file does, so callers must look at the size of what they get.
    while (letti < quanti) {
        const ssize_t n = ::pread(descrittore, dati.data() + letti, size_t(quanti - letti), off_t(inizio + letti));
        if (n <= 0)
            break;
        letti += n;
    }
    dati.truncate(letti);
    return dati;
}

// Serves a single check of one file: the descriptor stays the caller's and is not closed here, and
// the size is the one measured before the check began.
class Struttura {
public:
    Struttura(int descrittore, qint64 dimensione)
        : m_descrittore(descrittore)
        , m_dimensione(dimensione)
    {
    }

    QString difetto()
    {
        // The first read stops at the data header, since the header's real length is not known
        // yet. With at least 0x58 bytes present, every figure of the fixed header can be read
        // without further checks.
        m_testata = leggi(m_descrittore, 0, testataConDati);
        if (m_testata.size() < testataFissa)
            return nonTabellaParadox();
        const int tipo = byte(m_testata, posTipoFile);
        const int versione = byte(m_testata, posVersione);
        if ((tipo != tipoConChiave && tipo != tipoSenzaChiave) || versione < versioneMinima
            || versione > versioneMassima)
            return nonTabellaParadox();
        if (cifrata(versione))
            return QString::fromUtf8(testoCifrata);
        if (QString motivo = difettoMisure(); !motivo.isEmpty())
            return motivo;
        // Read again at the declared length, which difettoMisure() has shown to fit in the file;
        // the field names need the whole header.
        m_testata = leggi(m_descrittore, 0, m_dimensioneTestata);
        if (QString motivo = difettoCampi(versione); !motivo.isEmpty())
            return motivo;
        return difettoCatena();
    }

private:
    static bool conTestataDati(int versione) { return versione >= 5 && versione <= versioneNomeLungo; }

    // pxlib decrypts a protected table's blocks as it reads them, so their
    // chain cannot be checked here; such a table is not taken.
    bool cifrata(int versione) const
    {
        // Compared unsigned, because the mark has its top bit set and would be negative as a
        // signed number.
        const quint32 cifratura = quint32(lungo(m_testata, posCifratura));
        if (cifratura == 0)
            return false;
        // A non-zero figure other than the mark means a protected table. The mark with no data
        // header to look into counts as protected too, so doubt leads to refusal.
        if (cifratura != cifraturaNeiDati || !conTestataDati(versione) || m_testata.size() < testataConDati)
            return true;
        return lungo(m_testata, posCifraturaDati) != 0;
    }

    QString difettoMisure()
    {
        m_dimensioneRiga = parola(m_testata, posDimensioneRiga);
        m_dimensioneTestata = parola(m_testata, posDimensioneTestata);
        m_dimensioneBlocco = qint64(byte(m_testata, posKbBlocco)) * 1024;
        m_righe = lungo(m_testata, posRighe);
        m_blocchi = parola(m_testata, posBlocchi);
        m_primoBlocco = parola(m_testata, posPrimoBlocco);
        // A row size of zero must be stopped here, as it divides further down.
        if (m_dimensioneRiga == 0 || m_dimensioneTestata < testataConDati || m_dimensioneBlocco == 0
            || m_dimensioneBlocco > 32 * 1024)
            return fileDanneggiato(QString::fromUtf8(testoIntestazione));
        // A header of 2048 bytes and 10 blocks of 4096 need 43008 bytes. Only a shorter file is
        // refused; extra bytes at the end are accepted.
        const qint64 attesa = m_dimensioneTestata + m_blocchi * m_dimensioneBlocco;
        if (m_dimensione < attesa)
            return QString::fromUtf8(testoTroncato).arg(m_dimensione).arg(attesa);
        // With blocks of 4096 bytes and rows of 100, (4096 - 6) / 100 gives 40 rows; a result of 0
        // means that not even one row fits.
        m_righePerBlocco = (m_dimensioneBlocco - testataBlocco) / m_dimensioneRiga;
        if (m_righePerBlocco == 0)
            return fileDanneggiato(QString::fromUtf8(testoRigaNelBlocco).arg(m_dimensioneRiga).arg(m_dimensioneBlocco));
        if (m_righe < 0 || m_righe > m_righePerBlocco * m_blocchi)
            return fileDanneggiato(QString::fromUtf8(testoRigheDichiarate)
                                       .arg(righeDichiarate(m_righe), Plurale(m_blocchi, "%1 blocco", "%1 blocchi")));
        return {};
    }

    // The field descriptions, the table's name and the fields' names, as
    // pxlib reads them one after the other, must all lie in the header;
    // the fields' lengths must make up the row.
    QString difettoCampi(int versione)
    {
        const int campi = corto(m_testata, posCampi);
        if (campi <= 0 || campi > campiMassimi)
            return fileDanneggiato(QString::fromUtf8(testoCampi).arg(campi));
        const qint64 inizioCampi = conTestataDati(versione) ? testataConDati : testataFissa;
        // Ten fields after a data header put the table's name at 120 + 60 + 4 = 184. Its slot has
        // a fixed width, whatever the length of the name in it.
        const qint64 nomeTabella = inizioCampi + qint64(campi) * (2 + 4) + 4;
        const qint64 fineNomeTabella
            = nomeTabella + (versione == versioneNomeLungo ? nomeTabellaLungo : nomeTabellaCorto);
        // This also covers the field descriptions, which lie before the name, so the loop below
        // cannot read past the header.
        if (fineNomeTabella > m_testata.size())
            return fileDanneggiato(QString::fromUtf8(testoNomi));
        qint64 lunghezza = 0;
        for (int i = 0; i < campi; ++i) {
            const int tipo = byte(m_testata, inizioCampi + 2 * i);
            // For a BCD field the second byte is not taken as its length; the field always counts
            // as 17 bytes in the row.
            const int dimensione = tipo == pxfBCD ? lunghezzaBcd : byte(m_testata, inizioCampi + 2 * i + 1);
            if (dimensione == 0)
                return fileDanneggiato(QString::fromUtf8(testoCampoSenzaLunghezza).arg(i + 1));
            if (const int attesa = lunghezzaDelTipo(tipo); attesa != 0 && dimensione != attesa)
                return fileDanneggiato(QString::fromUtf8(testoLunghezzaTipo).arg(i + 1).arg(dimensione).arg(attesa));
            lunghezza += dimensione;
        }
        if (lunghezza != m_dimensioneRiga)
            return fileDanneggiato(QString::fromUtf8(testoLunghezzaRighe).arg(lunghezza).arg(m_dimensioneRiga));
        // The name's closing zero must fall within its slot, not merely somewhere later in the
        // header.
        if (m_testata.indexOf('\0', nomeTabella) < 0 || m_testata.indexOf('\0', nomeTabella) >= fineNomeTabella)
            return fileDanneggiato(QString::fromUtf8(testoNomi));
        // Field names start after the whole slot and follow one another, each closed by a zero
        // byte.
        qint64 nome = fineNomeTabella;
        for (int i = 0; i < campi; ++i) {
            const qint64 fine = m_testata.indexOf('\0', nome);
            if (fine < 0 || fine - nome > nomeCampoMassimo)
                return fileDanneggiato(QString::fromUtf8(testoNomi));
            nome = fine + 1;
        }
        return {};
    }

    QString difettoCatena()
    {
        // Blocks are numbered from 1, so there is one place more than there are blocks and place 0
        // stays unused. Since no block is entered twice, the walk ends after at most m_blocchi
        // steps.
        std::vector<bool> visto(size_t(m_blocchi) + 1, false);
        qint64 contate = 0;
        int precedente = 0;
        // Number 0 closes the chain. An empty table may start with it: the loop is then skipped
        // and the declared rows must be 0.
        for (int blocco = m_primoBlocco; blocco != 0;) {
            if (blocco > m_blocchi && precedente == 0)
                return fileDanneggiato(QString::fromUtf8(testoPrimoFuori).arg(blocco).arg(m_blocchi));
            if (blocco > m_blocchi)
                return fileDanneggiato(QString::fromUtf8(testoBloccoFuori).arg(precedente).arg(blocco).arg(m_blocchi));
            if (visto[size_t(blocco)])
                return fileDanneggiato(QString::fromUtf8(testoCiclo).arg(blocco));
            visto[size_t(blocco)] = true;
            // Block 1 starts right after the header: with a header of 2048 and blocks of 4096,
            // block 3 starts at 10240.
            const QByteArray testa
                = leggi(m_descrittore, m_dimensioneTestata + (blocco - 1) * m_dimensioneBlocco, testataBlocco);
            if (testa.size() < testataBlocco)
                return QString::fromUtf8(testoTroncato)
                    .arg(m_dimensione)
                    .arg(m_dimensioneTestata + m_blocchi * m_dimensioneBlocco);
            // pxlib counts (offset of the last row) / row size + 1 rows.
            const int ultima = corto(testa, 4);
            // With rows of 100 bytes and 40 to a block, offset 300 means 4 rows and -100 an empty
            // block; 350 is refused as no multiple, 4000 because it would make 41 rows.
            if (ultima < -m_dimensioneRiga || (ultima + m_dimensioneRiga) % m_dimensioneRiga != 0
                || (ultima + m_dimensioneRiga) / m_dimensioneRiga > m_righePerBlocco)
                return fileDanneggiato(QString::fromUtf8(testoRigheBlocco).arg(blocco).arg(ultima));
            contate += (ultima + m_dimensioneRiga) / m_dimensioneRiga;
            precedente = blocco;
            blocco = parola(testa, 0);
        }
        // Blocks that the chain does not reach are not a defect in themselves; what must agree is
        // the number of rows found along it.
        if (contate != m_righe)
            return fileDanneggiato(QString::fromUtf8(testoContoRighe).arg(righeDichiarate(m_righe)).arg(contate));
        return {};
    }

    const int m_descrittore;
    const qint64 m_dimensione;
    // Holds the first 0x78 bytes until the sizes are checked, then the whole header.
    QByteArray m_testata;
    // The figures from here on are set by difettoMisure() and mean nothing before it has run.
    int m_dimensioneRiga = 0;
    qint64 m_dimensioneTestata = 0;
    qint64 m_dimensioneBlocco = 0;
    qint64 m_righe = 0;
    qint64 m_righePerBlocco = 0;
    int m_blocchi = 0;
    int m_primoBlocco = 0;
};

} // namespace

QString difettoStrutturaParadox(int descrittore)
{
    struct stat stato { };
    // Only a regular file has a length to measure the header against; a directory or a pipe gets
    // the same answer as a file of another kind.
    if (::fstat(descrittore, &stato) != 0 || !S_ISREG(stato.st_mode))
        return nonTabellaParadox();
    return Struttura(descrittore, qint64(stato.st_size)).difetto();
}

QString nonTabellaParadox()
{
    return QString::fromUtf8(testoNonParadox);
}

QString fileDanneggiato(const QString& dettaglio)
{
    return QString::fromUtf8(testoDanneggiato).arg(dettaglio);
}

} // namespace orvane
