/*
 * Runs the Paradox import on archives made for each test: it writes .DB files into a temporary
 * folder, imports that folder into the Telmar alias, then compares the result object, the report
 * lines and the rows left in the archive. The helpers at the top build rows that match the field
 * lists by position and patch single words of a finished file to damage it. In the test class,
 * init gives each case an empty folder and report, and importa runs the import in this process;
 * the last test starts the command-line program instead.
 */
#include "ParadoxDiProva.h"
#include "TestArchive.h"
#include "TestRegistry.h"

#include "archive/Aliases.h"
#include "archive/Session.h"
#include "archive/Table.h"
#include "importazione/ErroreImportazione.h"
#include "importazione/ImportazioneArchivio.h"
#include "suite/PublishedTitle.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

using namespace orvane;
using namespace orvane::test;

// Qt Test stores data columns by metatype, so addColumn<Engine> and QFETCH need this declaration.
// The macro specialises a Qt template and has to stand at global scope, before the first use.
Q_DECLARE_METATYPE(orvane::test::Engine)

namespace {

using P = ParadoxDiProva;

// The fifteen receipt fields as an agency's file holds them, in another
// order and with a field we do not keep.
const QList<CampoDiProva> campiTitoli { { "Polizza", P::alfa, 8 }, { "Quietanza", P::alfa, 10 },
    { "CASSA", P::breve, 2 }, { "numeroregistrazione", P::lungo, 4 }, { "DataRegistrazione", P::data, 4 },
    { "Ramo", P::alfa, 2 }, { "Scadenza", P::data, 4 }, { "Zona", P::alfa, 4 }, { "Premio", P::numero, 8 },
    { "Mora", P::valuta, 8 }, { "Cognome", P::alfa, 40 }, { "Esito", P::alfa, 1 }, { "NoteAgenzia", P::alfa, 20 } };

// The values follow campiTitoli by position, so a field added or moved there needs the same change
// here; rigaRifiutata also relies on index 0 being Polizza and index 10 being Cognome. A null
// QVariant as scadenza leaves that date empty in the file. Cassa and DataRegistrazione are fixed,
// so two rows share a key exactly when number, Polizza and Quietanza agree.
QVariantList titolo(int numero, const char* polizza, const char* quietanza, const QString& cognome,
    const QVariant& scadenza = QDate(2003, 5, 31))
{
    return { polizza, quietanza, 1, numero, QDate(2003, 6, 2), "30", scadenza, "0001", 250.5, 2.25, cognome, "A",
        "DA RICHIAMARE" };
}

// Together with campiTitoli this uses the eight field types that ParadoxDiProva offers; time and
// logical occur here alone.
const QList<CampoDiProva> campiMovimenti { { "Cassa", P::breve, 2 }, { "NumeroRegistrazione", P::lungo, 4 },
    { "DataRegistrazione", P::data, 4 }, { "TotaleOperazione", P::valuta, 8 }, { "ImpR", P::numero, 8 },
    { "OraOperazione", P::ora, 4 }, { "Storno", P::logico, 1 }, { "Stornato", P::logico, 1 } };

// Stornato is null in each row, so that a logical field without a value can be told from false.
// The order is that of campiMovimenti.
QVariantList movimento(int numero, bool storno)
{
    return { 1, numero, QDate(2003, 6, 2), 1250.75, 12.5, QTime(10, 15, 30), storno, QVariant() };
}

// Little-endian figures of a table file, as its header and blocks keep them.
int parola(QFile& file, qint64 posizione)
{
    // The casts to unsigned char keep a byte above 0x7f from turning negative before the two are
    // joined. A row length of 115 is stored as 73 00 and read back as 0x73 = 115. The file must be
    // open and have two bytes at this place, as both are indexed directly.
    file.seek(posizione);
    const QByteArray dati = file.read(2);
    return static_cast<unsigned char>(dati[0]) | (static_cast<unsigned char>(dati[1]) << 8);
}

// Overwrites two bytes in place, low byte first, and so keeps the file's length when they lie
// inside it: 4600 is 0x11f8 and is written as f8 11. Bits above the sixteenth are dropped.
void scriviParola(QFile& file, qint64 posizione, int valore)
{
    file.seek(posizione);
    const char dati[2] = { char(valore & 0xff), char((valore >> 8) & 0xff) };
    file.write(dati, 2);
}

// Damages a table file written by pxlib the way a broken disk or a copy
// cut short does: in its header or in the chain of its data blocks.
void danneggia(QFile& file, const QString& danno)
{
    // A failed check returns from danneggia alone; the calling test goes on, already marked as
    // failed.
    QVERIFY(file.open(QIODevice::ReadWrite));
    // The header's length is also the place where data block 1 starts. A block opens with three
    // words: the number of the next block, that of the previous one, and the bytes taken by its
    // rows after the first.
    const qint64 testata = parola(file, 2);
    // The shift takes byte 5, the block size in units of 1024 bytes, out of the word at 4: a word
    // of 0x0302 would give 3 * 1024 = 3072. Block 2 then starts at testata + blocco.
    const qint64 blocco = qint64(parola(file, 4) >> 8) * 1024;
    // The names come from fileIllegibile_data; one that matches no branch leaves the file whole.
    // At 0 stands the row length, 115 for campiTitoli, and at 6 the row count, 200 in that test.
    // Type and length of the fields are byte pairs from 0x78 on, so 0x7c is the third field:
    // 0x0303 keeps type 3 and claims 3 bytes.
    if (danno == "next block past the file")
        scriviParola(file, testata, 99);
    else if (danno == "chain in a cycle")
        scriviParola(file, testata + blocco, 1);
    else if (danno == "block with too many rows")
        scriviParola(file, testata + 4, 40 * parola(file, 0));
    else if (danno == "rows unlike the blocks'")
        scriviParola(file, 6, 199);
    else if (danno == "field length unlike its type")
        scriviParola(file, 0x7c, 0x0303);
    else if (danno == "protected by password")
        scriviParola(file, 0x25, 0x1234);
    else if (danno == "cut inside the header")
        QVERIFY(file.resize(600));
    // Closing writes out what QFile still buffers, so the import that follows reads the damaged
    // bytes.
    file.close();
}

// Opens a Table of its own on each call, so the count is taken now and not from a cursor opened
// before the import. With archivio.otherSession() it counts what a second session sees.
qint64 righe(Session& session, const QString& alias, const QString& tabella)
{
    Table table(session, alias, tabella);
    table.open();
    return table.recordCount();
}

} // namespace

// The takeover of Paradox tables, on SQLite and on the PostgreSQL server,
// from files that pxlib's own writer makes.
class ImportazioneTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_cartella;
    // Report lines in the order the import hands them over. init empties the list and importa
    // appends, so a test that imports twice finds the lines of both runs here.
    QStringList m_rapporto;

    QString file(const QString& nome) const { return m_cartella->filePath(nome); }

    // Imports whatever the test has put in the folder. The callback fills m_rapporto while esegui
    // runs; it captures this, which outlives the import object. ErroreImportazione is not caught
    // here, so a test that expects it puts the call in a try block.
    EsitoImportazione importa(Session& session, const QString& alias, OpzioniImportazione opzioni = {})
    {
        ImportazioneArchivio importazione(session, alias, m_cartella->path(), opzioni);
        importazione.setRapporto([this](const QString& riga) { m_rapporto.append(riga); });
        return importazione.esegui();
    }

    // Shared by the _data methods that vary the engine alone. Their tests fetch the column by the
    // name "engine", so it cannot be renamed here alone.
    static void motori()
    {
        QTest::addColumn<Engine>("engine");
        QTest::newRow("sqlite") << Engine::Sqlite;
        QTest::newRow("postgres") << Engine::Postgres;
    }

private slots:
    void initTestCase()
    {
        // Programs that other tests start must not stop these imports.
        static QTemporaryDir registro;
        // The directory is static so that it lasts beyond this method; a local one would be
        // removed on return and leave the variable naming a missing path.
        qputenv("XDG_RUNTIME_DIR", registro.path().toUtf8());
    }

    void init()
    {
        // The import reads the whole folder, so files left by the previous case would be taken in
        // too. Assigning the new directory destroys the old object, which removes its files.
        m_cartella = std::make_unique<QTemporaryDir>();
        m_rapporto.clear();
    }

    void ogniTipoDiCampo_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<int>("codePage");
        // The accented letters of the test exist in both code pages under different bytes: Ò is
        // 0xd2 in 1252 and 0xe3 in 850. Read as 1252, the byte 0xe3 would become ã, and the
        // comparison of Cognome would fail.
        QTest::newRow("sqlite, Windows 1252") << Engine::Sqlite << 1252;
        QTest::newRow("sqlite, DOS 850") << Engine::Sqlite << 850;
        QTest::newRow("postgres, Windows 1252") << Engine::Postgres << 1252;
        QTest::newRow("postgres, DOS 850") << Engine::Postgres << 850;
    }

    void ogniTipoDiCampo()
    {
        QFETCH(Engine, engine);
        QFETCH(int, codePage);
        ORVANE_REQUIRE_ENGINE(engine);
        TestArchive archivio(engine);
        // One file name is in lower case and the other in capitals: both must lead to their table.
        P::scrivi(file("titoli.db"), campiTitoli,
            { titolo(101, "00012345", "0000000001", QStringLiteral("NICCOLÒ D'ANNUNZIO ÈÀÙ")),
                titolo(102, "00012345", "0000000002", "ROSSI", QVariant()) },
            codePage);
        P::scrivi(file("MOVIMENTI.DB"), campiMovimenti, { movimento(101, true), movimento(102, false) }, codePage);

        const EsitoImportazione esito = importa(archivio.session(), aliasTelmar);
        QVERIFY(esito.scritto);
        QCOMPARE(esito.tabelle.size(), 2);
        // Movimenti comes first although Titoli was written first, so the result does not follow
        // the order in which the files were made. Index 1 is therefore Titoli below.
        QCOMPARE(esito.tabelle[0].tabella, QStringLiteral("Movimenti"));
        QCOMPARE(esito.tabelle[1].lette, 2);
        QCOMPARE(esito.tabelle[1].accettate, 2);
        // A field the archive lacks is named in the result but refuses no row, and the report
        // stays empty.
        QCOMPARE(esito.tabelle[1].campiIgnorati, QStringList { "NoteAgenzia" });
        QVERIFY(m_rapporto.isEmpty());

        // The rows are read back through a second session, so the checks do not rest on the state
        // of the one that wrote them.
        std::unique_ptr<Session> altra = archivio.otherSession();
        Table titoli(*altra, aliasTelmar, "Titoli");
        titoli.open();
        QCOMPARE(titoli.recordCount(), 2);
        // The file calls these two fields CASSA and numeroregistrazione; finding 1 and 101 here
        // shows that names are matched whatever their case.
        QCOMPARE(titoli.fieldByName("Cassa").value(), QVariant(1));
        QCOMPARE(titoli.fieldByName("NumeroRegistrazione").value(), QVariant(101));
        QCOMPARE(titoli.fieldByName("DataRegistrazione").asDate(), QDate(2003, 6, 2));
        // Polizza has to stay text: taken as a number, 00012345 would come back as 12345.
        QCOMPARE(titoli.fieldByName("Polizza").asString(), QStringLiteral("00012345"));
        QCOMPARE(titoli.fieldByName("Cognome").asString(), QStringLiteral("NICCOLÒ D'ANNUNZIO ÈÀÙ"));
        QCOMPARE(titoli.fieldByName("Scadenza").asDate(), QDate(2003, 5, 31));
        QCOMPARE(titoli.fieldByName("Premio").asFloat(), 250.5);
        QCOMPARE(titoli.fieldByName("Mora").asFloat(), 2.25);
        // The file has no such field, so the archive's own stays null.
        QVERIFY(titoli.fieldByName("NumeroIP").isNull());
        titoli.next();
        QVERIFY(titoli.fieldByName("Scadenza").isNull());

        Table movimenti(*altra, aliasTelmar, "Movimenti");
        movimenti.open();
        QCOMPARE(movimenti.fieldByName("TotaleOperazione").asFloat(), 1250.75);
        QCOMPARE(movimenti.fieldByName("ImpR").asString(), QStringLiteral("12.5"));
        QCOMPARE(movimenti.fieldByName("OraOperazione").asTime(), QTime(10, 15, 30));
        QCOMPARE(movimenti.fieldByName("Storno").value(), QVariant(true));
        // An empty logical field stays null, while the false of the next row arrives as false: the
        // two must not be merged.
        QVERIFY(movimenti.fieldByName("Stornato").isNull());
        movimenti.next();
        QCOMPARE(movimenti.fieldByName("Storno").value(), QVariant(false));
    }

    // A refused row keeps every row of the alias out, in every table; with
    // --salta-errori the others are written and the refused one is listed
    // with its values.
    void rigaRifiutata_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<bool>("saltaErrori");
        QTest::addColumn<QVariantList>("rigaCattiva");
        QTest::addColumn<QString>("motivo");
        // Has the same five key values as the first row of the file and another Cognome, so the
        // key alone makes it a duplicate.
        const QVariantList doppia = titolo(101, "00012345", "0000000001", "DOPPIONE");
        // Cognome has 40 bytes in the file, so 31 letters reach the import uncut and exceed the 30
        // of the archive. Number and Polizza differ from the other rows, which leaves the width as
        // the one reason for refusal.
        const QVariantList lunga = titolo(103, "00099999", "0000000001", QString(31, QLatin1Char('X')));
        const QString chiave = "chiave duplicata (Cassa, NumeroRegistrazione, DataRegistrazione, Polizza, Quietanza)";
        const QString larghezza = "Cognome: testo di 31 caratteri, il campo ne tiene 30";
        for (Engine engine : { Engine::Sqlite, Engine::Postgres }) {
            for (bool salta : { false, true }) {
                const QString nome = engineName(engine) + (salta ? ", --salta-errori" : "");
                QTest::newRow(qPrintable(nome + ", duplicate key")) << engine << salta << doppia << chiave;
                QTest::newRow(qPrintable(nome + ", text too long")) << engine << salta << lunga << larghezza;
            }
        }
    }

    void rigaRifiutata()
    {
        QFETCH(Engine, engine);
        QFETCH(bool, saltaErrori);
        QFETCH(QVariantList, rigaCattiva);
        QFETCH(QString, motivo);
        ORVANE_REQUIRE_ENGINE(engine);
        TestArchive archivio(engine);
        // One good row in another table shows whether a refusal in Titoli keeps Movimenti out as
        // well.
        P::scrivi(file("Movimenti.DB"), campiMovimenti, { movimento(101, false) });
        P::scrivi(file("Titoli.DB"), campiTitoli,
            { titolo(101, "00012345", "0000000001", "ROSSI"), rigaCattiva,
                titolo(102, "00012345", "0000000002", "BIANCHI") });

        OpzioniImportazione opzioni;
        opzioni.saltaErrori = saltaErrori;
        const EsitoImportazione esito = importa(archivio.session(), aliasTelmar, opzioni);
        // The refusal is counted in both modes. Without saltaErrori the import still returns
        // normally, with scritto false, and throws nothing.
        QCOMPARE(esito.rifiutate(), 1);
        QCOMPARE(esito.scritto, saltaErrori);
        QCOMPARE(m_rapporto.size(), 1);
        QVERIFY2(m_rapporto[0].startsWith("Titoli.DB riga 2 rifiutata: " + motivo + ". Valori: "),
            qPrintable(m_rapporto[0]));
        // Values are listed as Name='value'; index 0 of the row is Polizza and index 10 is
        // Cognome.
        QVERIFY2(m_rapporto[0].contains("Polizza='" + rigaCattiva[0].toString() + "'"), qPrintable(m_rapporto[0]));
        QVERIFY2(m_rapporto[0].contains(rigaCattiva[10].toString()), qPrintable(m_rapporto[0]));

        std::unique_ptr<Session> altra = archivio.otherSession();
        // With saltaErrori, 3 - 1 = 2 receipts and the one movement are there; without it the good
        // rows are missing too.
        QCOMPARE(righe(*altra, aliasTelmar, "Titoli"), saltaErrori ? 2 : 0);
        QCOMPARE(righe(*altra, aliasTelmar, "Movimenti"), saltaErrori ? 1 : 0);
    }

    // The archive refuses a duplicate only when its batch is written, after
    // later rows were read: the refusals are listed all the same in the
    // order of the file.
    void rifiutateNellOrdineDelFile_data() { motori(); }

    void rifiutateNellOrdineDelFile()
    {
        QFETCH(Engine, engine);
        ORVANE_REQUIRE_ENGINE(engine);
        TestArchive archivio(engine);
        // In order of discovery row 3, with its 31 letters, would be reported before row 2, which
        // repeats the key of row 1. Rows 1 and 4 are good and make up the two counted at the end.
        P::scrivi(file("Titoli.DB"), campiTitoli,
            { titolo(101, "00012345", "0000000001", "ROSSI"), titolo(101, "00012345", "0000000001", "DOPPIONE"),
                titolo(103, "00099999", "0000000001", QString(31, QLatin1Char('X'))),
                titolo(102, "00012345", "0000000002", "BIANCHI") });
        OpzioniImportazione opzioni;
        opzioni.saltaErrori = true;
        const EsitoImportazione esito = importa(archivio.session(), aliasTelmar, opzioni);
        QCOMPARE(esito.rifiutate(), 2);
        QCOMPARE(m_rapporto.size(), 2);
        QVERIFY2(m_rapporto[0].startsWith("Titoli.DB riga 2 rifiutata: chiave duplicata"), qPrintable(m_rapporto[0]));
        QVERIFY2(m_rapporto[1].startsWith("Titoli.DB riga 3 rifiutata: Cognome"), qPrintable(m_rapporto[1]));
        QCOMPARE(righe(*archivio.otherSession(), aliasTelmar, "Titoli"), 2);
    }

    // A text with a byte that the file's code page does not have is
    // refused with its row, never taken as an empty field.
    void testoFuoriCodePage()
    {
        TestArchive archivio(Engine::Sqlite);
        P::scrivi(file("Titoli.DB"), campiTitoli,
            { titolo(101, "00012345", "0000000001", "ROSSI"), titolo(102, "00012345", "0000000002", "BIANCHI") });
        QFile titoli(file("Titoli.DB"));
        QVERIFY(titoli.open(QIODevice::ReadWrite));
        QByteArray dati = titoli.readAll();
        dati[dati.indexOf("BIANCHI") + 1] = char(0x81); // no character in Windows 1252
        // readAll leaves the position at the end of the file; without this step the bytes would be
        // added after the table instead of replacing it.
        titoli.seek(0);
        titoli.write(dati);
        titoli.close();

        const EsitoImportazione esito = importa(archivio.session(), aliasTelmar);
        QVERIFY(!esito.scritto);
        QCOMPARE(esito.rifiutate(), 1);
        QCOMPARE(m_rapporto.size(), 1);
        QVERIFY2(m_rapporto[0].startsWith(
                     "Titoli.DB riga 2 rifiutata: Cognome: testo non leggibile nel code page 1252. Valori: "),
            qPrintable(m_rapporto[0]));
        // ROSSI is readable, but without saltaErrori the refusal of the second row keeps it out.
        QCOMPARE(righe(archivio.session(), aliasTelmar, "Titoli"), 0);
    }

    // A file that cannot be read whole stops the import before anything is
    // written, with one line that names the file.
    void fileIllegibile_data()
    {
        // The test compares danno with its own four names and passes the others to danneggia, so
        // the spelling must agree in three places. messaggio is the start of the expected message,
        // which lets figures such as a file size follow it.
        QTest::addColumn<QString>("danno");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("truncated") << "troncato"
                                   << "Titoli.DB: file troncato: ";
        QTest::newRow("not a Paradox table") << "testo"
                                             << "Titoli.DB: non è una tabella Paradox";
        QTest::newRow("empty file") << "vuoto"
                                    << "Titoli.DB: non è una tabella Paradox";
        QTest::newRow("locked by another program") << "bloccato"
                                                   << "Titoli.DB: il file è bloccato da un altro programma";
        // Damage on which pxlib alone loops for ever or reads out of bounds.
        const QString rotto = "Titoli.DB: file danneggiato: ";
        QTest::newRow("cut inside the header") << "cut inside the header"
                                               << "Titoli.DB: file troncato: 600 byte invece dei ";
        QTest::newRow("next block past the file") << "next block past the file"
                                                  << rotto + "il blocco 1 rimanda al blocco 99, ma il file ne ha 8";
        // Block 2 is made to name block 1 as its successor, so a reader that just follows the
        // chain would not come to an end.
        QTest::newRow("chain in a cycle") << "chain in a cycle" << rotto + "la catena dei blocchi torna al blocco 1";
        // The figure counts the bytes of the rows after the first: 40 * 115 = 4600 stands for 41
        // rows in one block, where the file spreads 200 rows over 8 blocks.
        QTest::newRow("block with too many rows") << "block with too many rows"
                                                  << rotto + "il blocco 1 ha un conto di righe non valido (4600)";
        QTest::newRow("rows unlike the blocks'") << "rows unlike the blocks'"
                                                 << rotto + "199 righe dichiarate, 200 nei blocchi";
        // Field 3 is CASSA, a short integer of 2 bytes, whose length is overwritten with 3.
        QTest::newRow("field length unlike its type") << "field length unlike its type"
                                                      << rotto + "campo 3 di 3 byte, il suo tipo ne ha 2";
        QTest::newRow("protected by password")
            << "protected by password"
            << "Titoli.DB: tabella protetta da password: toglierla con Paradox e ripetere l'importazione";
    }

    void fileIllegibile()
    {
        QFETCH(QString, danno);
        QFETCH(QString, messaggio);
        TestArchive archivio(Engine::Sqlite);
        // Movimenti is sound: the last check of this test finds it empty, so one damaged file
        // keeps the others out.
        P::scrivi(file("Movimenti.DB"), campiMovimenti, { movimento(101, false) });
        QList<QVariantList> molte;
        // 200 rows are enough for several blocks, which the damage to the chain needs. The numbers
        // 0 to 199 keep the keys distinct, so no row is refused on its own account.
        for (int i = 0; i < 200; ++i)
            molte.append(titolo(i, "00012345", "0000000001", "ROSSI"));
        P::scrivi(file("Titoli.DB"), campiTitoli, molte);
        QFile titoli(file("Titoli.DB"));
        int blocco = -1;
        if (danno == "troncato") {
            QVERIFY(titoli.resize(titoli.size() - 100));
        } else if (danno == "testo") {
            QVERIFY(titoli.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // The text has 33 bytes, 6600 after 200 repeats: far more than the empty file of the
            // next branch, yet the same message is expected.
            titoli.write(QByteArray("Cassa;Numero;Data\n1;2;03/06/2003\n").repeated(200));
            titoli.close();
        } else if (danno == "vuoto") {
            QVERIFY(titoli.resize(0));
        } else if (danno != "bloccato") {
            danneggia(titoli, danno);
        } else {
            // A file server's byte-range lock on the table in use.
            blocco = ::open(QFile::encodeName(titoli.fileName()).constData(), O_RDWR);
            // Zeroing the structure sets start and length to 0, which with SEEK_SET locks the file
            // from its first byte to its end, however long. It also sets l_pid to 0, as
            // F_OFD_SETLK requires.
            struct flock lock { };
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            // An OFD lock belongs to the open file description, so it conflicts with another
            // opening of the file even inside this process. An ordinary F_SETLK lock would not:
            // the process holds it as a whole, and the import runs in the same one.
            QCOMPARE(::fcntl(blocco, F_OFD_SETLK, &lock), 0);
        }

        try {
            importa(archivio.session(), aliasTelmar);
            QFAIL("the damaged file was imported");
        } catch (const ErroreImportazione& errore) {
            QVERIFY2(errore.messaggio().startsWith(messaggio), qPrintable(errore.messaggio()));
            QVERIFY(!errore.messaggio().contains('\n'));
            QCOMPARE(errore.tipo(), ErroreImportazione::Tipo::File);
        }
        // Closing the descriptor gives up the lock, so it stays open until the import has been
        // tried; -1 means that this case took none.
        if (blocco >= 0)
            ::close(blocco);
        QCOMPARE(righe(archivio.session(), aliasTelmar, "Movimenti"), 0);
    }

    // A trial checks like a real import, writes nothing and may run beside
    // the programs; a real import waits until they are closed.
    void provaEProgrammiInEsecuzione_data() { motori(); }

    void provaEProgrammiInEsecuzione()
    {
        QFETCH(Engine, engine);
        ORVANE_REQUIRE_ENGINE(engine);
        TestArchive archivio(engine);
        P::scrivi(file("Titoli.DB"), campiTitoli,
            { titolo(101, "00012345", "0000000001", "ROSSI"), titolo(101, "00012345", "0000000001", "DOPPIO"),
                titolo(102, "00012345", "0000000002", "BIANCHI") });
        // This object stays in scope for both imports: the trial runs beside it, and the real
        // import is refused because of it.
        PublishedTitle vellor(QStringLiteral("Vellor"));
        QVERIFY(vellor.isPublished());

        OpzioniImportazione prova;
        prova.prova = true;
        const EsitoImportazione esito = importa(archivio.session(), aliasTelmar, prova);
        QVERIFY(!esito.scritto);
        // The trial finds the duplicate as well: of 3 rows 2 are accepted and 1 is refused.
        // Accepted does not mean written; scritto tells that, and the table stays empty.
        QCOMPARE(esito.tabelle[0].accettate, 2);
        QCOMPARE(esito.rifiutate(), 1);
        QCOMPARE(m_rapporto.size(), 1);
        QCOMPARE(righe(archivio.session(), aliasTelmar, "Titoli"), 0);

        try {
            // The default options make this a real import. The file still holds the duplicate, but
            // the running program is reported and not the row.
            importa(archivio.session(), aliasTelmar);
            QFAIL("imported while Vellor runs");
        } catch (const ErroreImportazione& errore) {
            QCOMPARE(errore.tipo(), ErroreImportazione::Tipo::ProgrammiInEsecuzione);
            QVERIFY2(errore.messaggio().contains("Vellor"), qPrintable(errore.messaggio()));
        }
        QCOMPARE(righe(archivio.session(), aliasTelmar, "Titoli"), 0);
    }

    // Rows keep their own numbers; the archive then numbers new rows after them.
    void righeNumerateProseguono_data() { motori(); }

    void righeNumerateProseguono()
    {
        QFETCH(Engine, engine);
        ORVANE_REQUIRE_ENGINE(engine);
        TestArchive archivio(engine);
        const QList<CampoDiProva> campi { { "Cassa", P::breve, 2 }, { "NumeroRegistrazione", P::lungo, 4 },
            { "DataRegistrazione", P::data, 4 }, { "Riga", P::lungo, 4 }, { "Conto", P::alfa, 8 } };
        // The two rows agree in Cassa, number and date; Riga tells them apart, and its values 40
        // and 41 come from the file.
        P::scrivi(file("Coge.DB"), campi,
            { { 1, 7, QDate(2003, 6, 2), 40, "10010001" }, { 1, 7, QDate(2003, 6, 2), 41, "20050010" } });
        QVERIFY(importa(archivio.session(), aliasTelmar).scritto);

        Table coge(archivio.session(), aliasTelmar, "Coge");
        coge.open();
        coge.append();
        coge.fieldByName("Cassa").setValue(1);
        coge.fieldByName("NumeroRegistrazione").setValue(8);
        coge.fieldByName("DataRegistrazione").setValue(QDate(2003, 6, 3));
        coge.post();
        // Riga was not set before post, so the archive has given the number. A counter that
        // explicit values do not move, such as a PostgreSQL sequence, would give one below 41
        // unless the import advances it.
        QVERIFY(coge.fieldByName("Riga").asInteger() > 41);
        QCOMPARE(coge.recordCount(), 3);
    }

    // A table of many data blocks arrives whole, each row with its own
    // values.
    void molteRighe()
    {
        TestArchive archivio(Engine::Sqlite);
        QList<QVariantList> righeFile;
        // Quietanza and Cognome are made from the row's number, so 7 goes with "0000000007" and
        // "7", and a value that slips into another row shows. The pointer from qPrintable is valid
        // until the end of this statement, and titolo has copied the text by then.
        for (int i = 0; i < 3000; ++i)
            righeFile.append(titolo(i, "00012345", qPrintable(QString::asprintf("%010d", i)), QString::number(i)));
        P::scrivi(file("Titoli.DB"), campiTitoli, righeFile);
        const EsitoImportazione esito = importa(archivio.session(), aliasTelmar);
        QCOMPARE(esito.tabelle[0].lette, 3000);
        QCOMPARE(esito.tabelle[0].accettate, 3000);

        Table titoli(archivio.session(), aliasTelmar, "Titoli");
        titoli.open();
        int righeLette = 0;
        // Each row is checked against its own number, so the order in which the table returns them
        // does not matter; the count after the loop shows that the walk met 3000 of them.
        for (titoli.first(); !titoli.eof(); titoli.next(), ++righeLette) {
            const int numero = titoli.fieldByName("NumeroRegistrazione").asInteger();
            QCOMPARE(titoli.fieldByName("Cognome").asString(), QString::number(numero));
            QCOMPARE(titoli.fieldByName("Quietanza").asString(), QString::asprintf("%010d", numero));
        }
        QCOMPARE(righeLette, 3000);
    }

    // Each table the import writes is checked, whichever of them holds rows:
    // nothing is written into the others.
    void tabellaNonVuota_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<QString>("piena");
        QTest::addColumn<QString>("vuota");
        for (Engine engine : { Engine::Sqlite, Engine::Postgres }) {
            for (const auto& [piena, vuota] : { std::pair { "Movimenti", "Titoli" }, { "Titoli", "Movimenti" } })
                QTest::addRow("%s: %s", qPrintable(engineName(engine)), piena)
                    << engine << QString(piena) << QString(vuota);
        }
    }

    void tabellaNonVuota()
    {
        QFETCH(Engine, engine);
        QFETCH(QString, piena);
        QFETCH(QString, vuota);
        ORVANE_REQUIRE_ENGINE(engine);
        TestArchive archivio(engine);
        // Writes one good row for the table named. The file goes into the same folder each time,
        // so a second call adds to what the next import reads.
        auto scriviFile = [this](const QString& tabella) {
            if (tabella == "Titoli")
                P::scrivi(file("Titoli.DB"), campiTitoli, { titolo(101, "00012345", "0000000001", "ROSSI") });
            else
                P::scrivi(file("Movimenti.DB"), campiMovimenti, { movimento(101, false) });
        };
        scriviFile(piena);
        QVERIFY(importa(archivio.session(), aliasTelmar).scritto);
        // The first file is still in the folder, so this import meets both. With Titoli full, the
        // empty Movimenti is the earlier one in the result: a check made just before filling each
        // table could already have written into it.
        scriviFile(vuota);
        try {
            importa(archivio.session(), aliasTelmar);
            QFAIL("imported into a table that holds rows");
        } catch (const ErroreImportazione& errore) {
            QCOMPARE(errore.tipo(), ErroreImportazione::Tipo::TabellaNonVuota);
            QCOMPARE(errore.messaggio(),
                QStringLiteral("La tabella %1 di Telmar contiene già dati: importazione non eseguita").arg(piena));
        }
        // One row and not two: the file of the full table was not imported a second time.
        QCOMPARE(righe(archivio.session(), aliasTelmar, piena), 1);
        QCOMPARE(righe(archivio.session(), aliasTelmar, vuota), 0);
    }

    // The command as the administrator runs it: what it prints and its exit
    // codes, a trial and then the import, then a second import refused.
    void comandoOrvaneAdmin()
    {
        QTemporaryDir casa;
        const QString archivio = casa.filePath("archivio");
        QDir().mkpath(casa.filePath("config/orvane"));
        QFile ini(casa.filePath("config/orvane/archivi.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // The archive directory is only named here and not made, which lets the trial show that it
        // leaves no table file behind.
        ini.write(QString("[Telmar]\nDRIVER=SQLITE\nPATH=%1\n[TelmarLocale]\nDRIVER=SQLITE\nPATH=%2\n")
                      .arg(archivio, casa.filePath("locale"))
                      .toUtf8());
        ini.close();
        P::scrivi(file("Titoli.DB"), campiTitoli,
            { titolo(101, "00012345", "0000000001", "ROSSI"), titolo(101, "00012345", "0000000001", "DOPPIO"),
                titolo(102, "00012345", "0000000002", "BIANCHI") });
        // No table of Telmar has this name, so the file is listed as not imported without stopping
        // the rest. The empty list is typed because a bare {} would fit both the list and the
        // source overload of scrivi.
        P::scrivi(file("Altro.DB"), campiMovimenti, QList<QVariantList> {});

        // Runs the program with "import" before the arguments and returns exit code, standard
        // output and standard error, in that order. The environment keeps it inside casa: its own
        // configuration, a system configuration directory that does not exist, and a runtime
        // directory where no other program is announced.
        auto admin = [&](const QStringList& argomenti) {
            QProcess processo;
            QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
            ambiente.insert("XDG_CONFIG_HOME", casa.filePath("config"));
            ambiente.insert("XDG_CONFIG_DIRS", casa.filePath("etc"));
            ambiente.insert("XDG_RUNTIME_DIR", casa.path());
            processo.setProcessEnvironment(ambiente);
            processo.start(QStringLiteral(ORVANE_ADMIN), QStringList { "import" } + argomenti);
            processo.waitForFinished(60000);
            return std::make_tuple(processo.exitCode(), QString::fromUtf8(processo.readAllStandardOutput()),
                QString::fromUtf8(processo.readAllStandardError()));
        };

        // The alias is given in lower case and still names Telmar. A refused row makes the exit
        // code 1 in a trial too.
        auto [codice, out, err] = admin({ "telmar", m_cartella->path(), "--prova" });
        QCOMPARE(codice, 1);
        QVERIFY2(out.contains("Titoli.DB -> Titoli: 3 righe lette, 2 accettate, 1 rifiutata"), qPrintable(out));
        QVERIFY2(out.contains("Titoli.DB riga 2 rifiutata: chiave duplicata"), qPrintable(out));
        QVERIFY2(out.contains("File non importati (non sono tabelle di Telmar): Altro.DB"), qPrintable(out));
        QVERIFY2(err.contains("Nessuna riga scritta in Telmar: 1 riga rifiutata"), qPrintable(err));
        QVERIFY(!QFile::exists(archivio + "/tabelle.sqlite"));

        // The same file now gives 0, since the refused row is skipped by request; it is still
        // listed with its values.
        std::tie(codice, out, err) = admin({ "Telmar", m_cartella->path(), "--salta-errori" });
        QCOMPARE(codice, 0);
        QVERIFY2(out.contains("Scritte 2 righe in Telmar."), qPrintable(out));
        QVERIFY2(out.contains("'DOPPIO'"), qPrintable(out));

        // Titoli now holds two rows. Code 3 stands for a table that is not empty, and this is
        // reported although the duplicate in the file would refuse the import as well.
        std::tie(codice, out, err) = admin({ "Telmar", m_cartella->path() });
        QCOMPARE(codice, 3);
        QCOMPARE(err,
            QStringLiteral("orvane-admin: La tabella Titoli di Telmar contiene già dati: importazione non "
                           "eseguita\n"));

        // Without the folder the arguments are incomplete, which has the exit code 2.
        std::tie(codice, out, err) = admin({ "Telmar" });
        QCOMPARE(codice, 2);
    }
};

ORVANE_TEST(ImportazioneTest)

#include "tst_importazione.moc"
