/*
 * Checks that copying an archive into a folder and restoring it elsewhere keeps the rows, on
 * SQLite, on PostgreSQL and from one to the other. Most tests take the same path: riempiArchivio
 * fills a TestArchive, copiaDi writes the copy, and a RipristinoArchivio goes through Controlla,
 * ArchivioConDati and Carica in that order, after which righe compares both sides as canonical
 * text. The refusal tests harm the copy or the destination between those steps and look at the
 * errors and at what is left in place. The others compare checksums worked out in two ways, or
 * copy while several threads post. Fixed dates make the names of copies and of archives set aside
 * predictable.
 */
#include "TestArchive.h"
#include "TestRegistry.h"

#include "archive/Aliases.h"
#include "archive/ArchiveSetup.h"
#include "archive/BulkAppend.h"
#include "archive/Database.h"
#include "archive/Session.h"
#include "archive/StorageError.h"
#include "archive/Table.h"
#include "archive/Transaction.h"
#include "copia/CopiaArchivio.h"
#include "copia/ErroreCopia.h"
#include "copia/ImprontaRighe.h"
#include "copia/ImpronteTabelle.h"
#include "copia/Manifesto.h"
#include "copia/RigheTabella.h"
#include "copia/RipristinoArchivio.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

using namespace orvane;
using namespace orvane::test;

namespace {

// The date of the rows, fixed so that no result depends on the clock; the older receipts use
// giorno.addDays(-9), which is 5 December 2026.
const QDate giorno(2026, 12, 14);
// Given as the time of both copies and restores, so the tests can spell out the names made from
// it: orvane-20261215-213005 for a copy, and -20261215-213005 or _20261215_213005 at the end of an
// archive set aside.
const QDateTime momento(QDate(2026, 12, 15), QTime(21, 30, 5));

// Text that a careless canonical form or a lossy engine would change:
// accents, the separators and escapes of the row text, quotes, a NULL marker.
const QString testoScomodo = QStringLiteral("È\tà \\N \"q\"\n'x' ");

using Valori = QList<QPair<const char*, QVariant>>;

// Adds one row, setting just the fields listed, so a field left out keeps what the table gives a
// new row. Without an alias the row goes to Telmar; rows for the historical or the work tables
// must name theirs.
void aggiungi(Session& session, const QString& tabella, const Valori& valori, const QString& alias = aliasTelmar)
{
    Table table(session, alias, tabella);
    table.open();
    // The values are set between append and post, because they belong to the new row that append
    // starts and post closes.
    table.append();
    for (const auto& [campo, valore] : valori)
        table.fieldByName(QLatin1String(campo)).setValue(valore);
    table.post();
}

// The three fields by which the rows of one registration share a key across tables. It returns a
// list, so a caller adds the other fields with +, as in chiave(1, 7) + Valori { ... }.
Valori chiave(int cassa, int numero)
{
    return { { "Cassa", cassa }, { "NumeroRegistrazione", numero }, { "DataRegistrazione", giorno } };
}

// A whole archive with rows in every table of the archive and of the
// historical archive: one registration as the posting writes it, with its
// ledger row, its settled receipts (the historical archive updated too) and
// its records, a reversed pair, and one row in each lookup table.
void riempiArchivio(Session& s)
{
    // NumRegCassa1 is 7 because the registrations of desk 1 below are 5, 6 and 7;
    // contatoriComeNellaCopia expects to read this 7 again after a restore.
    aggiungi(s, "IntestazioneAgenzia",
        { { "CassaOperativa", 1 }, { "NumRegCassa1", 7 }, { "NumRegCassa2", 0 }, { "DataDiLavoro", giorno },
            { "DescrizioneAG", testoScomodo }, { "FlagCoge", "SI" }, { "ValoreEuro", 1936.27 } });
    // As a double, 0.1 + 0.2 is 0.30000000000000004 and not 0.3, so this total comes back equal
    // only if no digit is lost on the way.
    aggiungi(s, "Movimenti",
        chiave(1, 7)
            + Valori { { "CausaleMastrino", "MO34" }, { "TotaleOperazione", 0.1 + 0.2 },
                { "DescrizioneOperazione", testoScomodo }, { "OraOperazione", QTime(23, 59, 58) },
                { "DataOperazione", giorno }, { "Storno", false }, { "Stornato", false } });
    // A registration without money rows and its reversal.
    aggiungi(s, "Movimenti",
        chiave(1, 5)
            + Valori { { "CausaleMastrino", "MO25" }, { "TotaleOperazione", 0.0 }, { "Storno", false },
                { "Stornato", true } });
    aggiungi(s, "Movimenti",
        chiave(1, 6)
            + Valori { { "CausaleMastrino", "MO25" }, { "TotaleOperazione", 0.0 }, { "Storno", true },
                { "Stornato", false } });
    // Ties registration 5, marked Stornato, to registration 6, marked Storno. Both have a total of
    // zero, which agrees with their having no rows in Colonne.
    aggiungi(s, "Storni", chiave(1, 5) + Valori { { "NumeroStorno", 6 }, { "DataStorno", giorno } });
    // This row and the next hold 0.1 and 0.2, which together make the total of registration 7.
    // Controlla compares the two, so a change to one amount here needs the same change in the
    // total.
    aggiungi(s, "Colonne",
        chiave(1, 7)
            + Valori { { "Colonna", "AGEN" }, { "Polizza", "00000001" }, { "Quietanza", "0000000001" },
                { "ColonnaEntrata", 0.1 } });
    aggiungi(s, "Colonne",
        chiave(1, 7)
            + Valori { { "Colonna", "AGEN" }, { "Polizza", "00000002" }, { "Quietanza", "0000000001" },
                { "ColonnaEntrata", 0.2 } });
    for (const char* polizza : { "00000001", "00000002", "00000003" }) {
        // Esito is "A" for policy 00000003 and "I" for the other two. The QByteArray makes the
        // comparison one of characters; two const char pointers would be compared by address. 1e15
        // and -0.01 add a very large and a negative amount to the values that must survive.
        const Valori titolo { { "Cassa", 1 }, { "NumeroRegistrazione", 3 }, { "DataRegistrazione", giorno.addDays(-9) },
            { "Polizza", polizza }, { "Quietanza", "0000000001" }, { "Premio", 1e15 }, { "Mora", -0.01 },
            { "Cognome", testoScomodo }, { "Esito", QByteArray(polizza) == "00000003" ? "A" : "I" } };
        aggiungi(s, "Titoli", titolo);
        // The same values go to the historical alias, so its copy has rows to carry too and both
        // aliases start out in agreement.
        aggiungi(s, "Titoli", titolo, aliasTelmarStorico);
    }
    // Leads from policy 00000001 of registration 3 to registration 7 through the three Saldo
    // fields, so those must stay equal to the key of the registration above.
    aggiungi(s, "SaldiStorico",
        { { "Cassa", 1 }, { "NumeroRegistrazione", 3 }, { "DataRegistrazione", giorno.addDays(-9) },
            { "Polizza", "00000001" }, { "Quietanza", "0000000001" }, { "CassaSaldo", 1 }, { "NumeroSaldo", 7 },
            { "DataSaldo", giorno }, { "Aggiornato", true } });
    // Cash of 0.2 and a cheque of 0.1 split the total of registration 7 once more; the cheque's
    // 0.1 is repeated in the Assegni row that follows.
    aggiungi(s, "Finanziario",
        chiave(1, 7)
            + Valori { { "ABICAB", "000000001" }, { "NumeroCC", "00000000000000000000" }, { "Ragioneria", 1 },
                { "ContanteEuro", 0.2 }, { "AssegnoEuro", 0.1 } });
    // The only row of Assegni: the "a row lost" case in danni expects a message that says 0 rows
    // against 1. Its ABI and CAB are also those of the Abi row further down.
    aggiungi(s, "Assegni",
        chiave(1, 7)
            + Valori { { "ABI", "3069" }, { "CAB", "01600" }, { "NumeroAssegno", "1" }, { "FlagDistinta", "0" },
                { "ImportoEuro", 0.1 } });
    aggiungi(s, "Coge", chiave(1, 7) + Valori { { "Conto", "20050000" }, { "ImportoEntrata", 0.1 + 0.2 } });
    aggiungi(s, "AgganciInSospeso",
        chiave(1, 7) + Valori { { "Progressivo", 1 }, { "Entrata", 0.3 }, { "Agente", "0010" }, { "Stato", "R" } });
    aggiungi(s, "TokenRegistrazioni", chiave(1, 7) + Valori { { "Token", "7f0c2a4e-0000-4000-8000-000000000007" } });
    // Prima carries line breaks, a tab and backslashes inside one field, and Dopo is NULL, so the
    // row shows whether the canonical text keeps field contents apart from its own separators and
    // its NULL marker.
    aggiungi(s, "CogeVariazioni",
        { { "Data", giorno }, { "Ora", QTime(9, 0, 1) }, { "Utente", "cassa" }, { "Azione", "modifica" },
            { "Cassa", 1 }, { "NumeroRegistrazione", 7 }, { "DataRegistrazione", giorno }, { "Riga", 1 },
            { "Prima", QStringLiteral("Conto=20050000\nDescrizione=%1").arg(testoScomodo) }, { "Dopo", QVariant() } });
    // One row for each lookup table from here on. andataERitorno fails on a table of the manifest
    // that has no rows, so a table added to the archive needs a row in this function as well.
    aggiungi(s, "DsColonne", { { "Colonna", "AGEN" }, { "Descrizione", "CONTO AGENTI" }, { "Visualizzazione", 1 } });
    aggiungi(s, "Zone", { { "CodiceZona", "0001" }, { "Descrizione", "BOLOGNA" }, { "CodiceProduttore", "0010" } });
    aggiungi(s, "Produttori", { { "Codice", 10 }, { "Nominativo", "ROSSI MARIO" }, { "Ritenuta", 50.0 } });
    aggiungi(s, "CausaliMastrino", { { "Causale", "MO34" }, { "Descrizione", "SALDO ANTICIPI" } });
    aggiungi(s, "Abi", { { "ABI", "3069" }, { "CAB", "01600" }, { "Banca", "BANCA DEL RENO" } });
    aggiungi(s, "ContiCorrentiBancari",
        { { "NumeroCC", "000000000001" }, { "ABI", "3069" }, { "CAB", "01600" }, { "Ragioneria", 1 } });
    aggiungi(s, "CausaliCoge", { { "Codice", "001" }, { "Classe", "AG" }, { "Descrizione", "VERSAMENTO" } });
    aggiungi(s, "PianoConti", { { "Mastro", "20" }, { "Conto", "050000" }, { "Descrizione", "AGENTI" } });
}

// Every row of every table an alias's copy holds, as canonical text, in
// the order the rows were added.
QMap<QString, QList<QByteArray>> righe(Session& session, const QString& alias)
{
    QMap<QString, QList<QByteArray>> tutte;
    Database& database = session.database(alias);
    // The result of luogo is dereferenced at once, so the alias has to be one that has a place in
    // the manifest, as Telmar and TelmarStorico have.
    for (const TableDefinition* definizione : Manifesto::tabelleDi(*Manifesto::luogo(alias))) {
        RigheTabella lette(database, *definizione);
        // Indexing the map creates the entry before any row is read, so an empty table appears as
        // an empty list and two archives are compared on the same set of table names.
        QList<QByteArray>& tabella = tutte[definizione->name];
        while (lette.prossima())
            tabella.append(ImprontaRighe::testoCanonico(definizione->fields, lette.valori()));
    }
    return tutte;
}

// Used to show that a refused restore left the tables empty and, on copies taken during posting,
// that tables agree in their number of rows.
int contaRighe(Session& session, const QString& alias, const QString& tabella)
{
    Table table(session, alias, tabella);
    table.open();
    return table.recordCount();
}

ArchiveConfiguration configurazioneDi(const TestArchive& archivio)
{
    // Built from the parameters the TestArchive itself uses, so a RipristinoArchivio, which takes
    // a configuration and not a session, works on the same archive that the test reads through its
    // own sessions.
    ArchiveConfiguration configurazione;
    for (const QString& alias : { aliasTelmar, aliasTelmarLocale, aliasTelmarStorico })
        configurazione.setAlias(alias, archivio.params(alias));
    return configurazione;
}

// A session on the archive of an SQLite folder (a copy, or one set aside).
std::unique_ptr<Session> sessioneSqlite(const QString& alias, const QString& cartella)
{
    // Starts from an empty configuration, so the given alias is the only one added. PATH is the
    // folder that holds the database file, not the file. The caller owns the session and must keep
    // it as long as it uses a Database taken from it.
    auto session = std::make_unique<Session>(ArchiveConfiguration());
    session->addSessionAlias(
        alias, { { QStringLiteral("DRIVER"), QStringLiteral("SQLITE") }, { QStringLiteral("PATH"), cartella } });
    return session;
}

// The column must be called "engine", since the tests that share this data fetch it by that name.
void engines()
{
    QTest::addColumn<Engine>("engine");
    QTest::newRow("sqlite") << Engine::Sqlite;
    QTest::newRow("postgres") << Engine::Postgres;
}

// One way to spoil a finished copy, with the complaint that Controlla must then make.
struct Danno {
    const char* nome;
    // Receives the folder of the copy, the one that holds manifesto.json and a folder for each
    // alias.
    std::function<void(const QString& copia)> danneggia;
    // Part of the expected message, in UTF-8. It is searched for in the joined problems, so it
    // need not be the whole text nor the only problem.
    const char* problema;
};

void sqlNellaCopia(const QString& copia, const QString& sql)
{
    // Works on the Telmar part of the copy and leaves the manifest as it was, so that rows and
    // manifest no longer agree. The session ends with this function, before the copy is checked.
    auto session = sessioneSqlite(aliasTelmar, copia + QStringLiteral("/Telmar"));
    session->database(aliasTelmar).execute(sql);
}

// Edits the manifest as plain JSON, without going through Manifesto, so it can leave contents that
// do not match the copy.
void cambiaManifesto(const QString& copia, const std::function<void(QJsonObject&)>& cambia)
{
    QFile file(copia + QStringLiteral("/manifesto.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QJsonObject radice = QJsonDocument::fromJson(file.readAll()).object();
    // An open QFile cannot be opened again, so it is closed before the second open, the one for
    // writing.
    file.close();
    cambia(radice);
    // Truncate drops the old text; without it a shorter manifest would keep the tail of the longer
    // one and not be valid JSON. The file is closed, and so written out, when it goes out of
    // scope.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(radice).toJson());
}

// The manifest rewritten to agree with the copy's rows, as a careless hand
// would leave it after editing them.
void manifestoRicalcolato(const QString& copia)
{
    auto session = sessioneSqlite(aliasTelmar, copia + QStringLiteral("/Telmar"));
    Manifesto manifesto = Manifesto::leggi(copia);
    // Takes the first archive of the manifest to be Telmar, the alias opened above. It is a
    // reference, as is the loop variable below, so the new figures land in manifesto itself.
    Manifesto::Archivio& archivio = manifesto.archivi[0];
    for (Manifesto::Tabella& tabella : archivio.tabelle) {
        ImprontaRighe impronta;
        const TableDefinition& definizione = *findTableDefinition(tabella.nome);
        RigheTabella lette(session->database(aliasTelmar), definizione);
        while (lette.prossima())
            impronta.aggiungi(definizione.fields, lette.valori());
        // Both the count and the checksum are replaced; with either one left old, Controlla would
        // report the mismatch and the archive's own rules would not be what the case tests.
        tabella.righe = impronta.righe();
        tabella.impronta = impronta.esadecimale();
    }
    // The old file is removed first, so scrivi finds no manifest in the folder.
    QFile::remove(copia + QStringLiteral("/manifesto.json"));
    manifesto.scrivi(copia);
}

// Built at the first call and then kept. The test data carry an index into this list, not the case
// itself, so the order has to be the same for the function that makes the data and the test that
// uses them.
const QList<Danno>& danni()
{
    static const QList<Danno> elenco {
        { "manifest missing", [](const QString& c) { QFile::remove(c + "/manifesto.json"); }, "manifesto.json" },
        { "a row changed", [](const QString& c) { sqlNellaCopia(c, "update Movimenti set TotaleOperazione = 0.31"); },
            "Le righe della tabella Movimenti di Telmar non corrispondono all'impronta del manifesto" },
        { "a row lost", [](const QString& c) { sqlNellaCopia(c, "delete from Assegni"); },
            "La tabella Assegni di Telmar ha 0 righe nella copia, il manifesto ne indica 1" },
        { "a table lost", [](const QString& c) { sqlNellaCopia(c, "drop table Coge"); },
            "Manca la tabella Coge di Telmar nella copia" },
        { "a count changed in the manifest",
            [](const QString& c) {
                cambiaManifesto(c, [](QJsonObject& radice) {
                    // toArray and toObject return copies, so a change to the innermost object
                    // reaches the manifest only by storing each level back into the one around it,
                    // from prima out to radice.
                    QJsonArray archivi = radice["archivi"].toArray();
                    QJsonObject telmar = archivi[0].toObject();
                    QJsonArray tabelle = telmar["tabelle"].toArray();
                    // The first table is taken to be IntestazioneAgenzia, which the expected
                    // message names; another order of the tables in the manifest would call for
                    // another message.
                    QJsonObject prima = tabelle[0].toObject();
                    // riempiArchivio puts one row in this table, so 2 contradicts the copy while
                    // the rows and their checksum stay as they were.
                    prima["righe"] = 2;
                    tabelle[0] = prima;
                    telmar["tabelle"] = tabelle;
                    archivi[0] = telmar;
                    radice["archivi"] = archivi;
                });
            },
            "La tabella IntestazioneAgenzia di Telmar ha 1 riga nella copia, il manifesto ne indica 2" },
        { "the archive file lost", [](const QString& c) { QFile::remove(c + "/TelmarStorico/tabelle.sqlite"); },
            "Manca il file" },
        { "rows that fail the archive check, manifest made to agree",
            [](const QString& c) {
                // Takes away the 0.2 of registration 7, so Colonne adds up to 0,10 against a total
                // of 0,30.
                sqlNellaCopia(c, "delete from Colonne where Polizza = '00000002'");
                // Has to come after the delete: it counts and sums the rows that remain, so
                // manifest and rows agree and the amounts are the thing left to object to.
                manifestoRicalcolato(c);
            },
            "le righe di Colonne danno 0,10, il totale della registrazione è 0,30" },
    };
    return elenco;
}

// Returns the path of the new copy. The time is fixed and the folder name comes from it, so a
// second copy into the same folder needs a different time, as caricamentoNonRiuscito gives it.
QString copiaDi(Session& session, const QString& cartella)
{
    return copiaArchivio(session, cartella, momento);
}

// The checksum of a table's rows as their Qt values give it.
QString improntaDeiValori(Session& session, const QString& alias, const TableDefinition& definizione)
{
    // The slower way to the checksum, row by row through valori(), used as the reference for the
    // one that impronteTabelle reads from the file.
    ImprontaRighe impronta;
    RigheTabella lette(session.database(alias), definizione);
    while (lette.prossima())
        impronta.aggiungi(definizione.fields, lette.valori());
    return impronta.esadecimale();
}

// Hidden files count too, so a journal or a temporary file left beside tabelle.sqlite makes the
// comparison fail.
QStringList fileDi(const QString& cartella)
{
    return QDir(cartella).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

// Copies of an archive and their restore, on both engines and between them.
class CopiaArchivioTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Programs that other tests start must not stop these restores.
        static QTemporaryDir registro;
        // The folder is static because QTemporaryDir deletes it when destroyed; as a plain local
        // it would be gone before the first test ran. Setting it in initTestCase puts it in place
        // ahead of every test.
        qputenv("XDG_RUNTIME_DIR", registro.path().toUtf8());
    }

    // Every row of every table comes back byte for byte, whichever engine
    // the archive was copied from and is restored into; the copy of the
    // restored archive has the same manifest.
    void andataERitorno_data()
    {
        QTest::addColumn<Engine>("da");
        QTest::addColumn<Engine>("a");
        // Two engines on each side give four rows, the two that stay on one engine included.
        for (Engine da : { Engine::Sqlite, Engine::Postgres })
            for (Engine a : { Engine::Sqlite, Engine::Postgres })
                QTest::addRow("%s to %s", qPrintable(engineName(da)), qPrintable(engineName(a))) << da << a;
    }
    void andataERitorno()
    {
        QFETCH(Engine, da);
        QFETCH(Engine, a);
        ORVANE_REQUIRE_ENGINE(da);
        ORVANE_REQUIRE_ENGINE(a);
        QTemporaryDir copie;
        TestArchive origine(da);
        riempiArchivio(origine.session());
        const QString copia = copiaDi(origine.session(), copie.path());
        // The name is momento written out: 15 December 2026, 21:30:05.
        QCOMPARE(copia, copie.path() + "/orvane-20261215-213005");
        // Nothing but the copy may stand in the folder, hidden entries included, so a working
        // folder left behind would be noticed.
        QCOMPARE(QDir(copie.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList { "orvane-20261215-213005" });
        for (const QString& alias : { aliasTelmar, aliasTelmarStorico })
            QCOMPARE(fileDi(copia + "/" + alias), QStringList { "tabelle.sqlite" });
        // Two empty tables compare as equal whatever the copy does, so the manifest must first
        // show at least one row for each table.
        const Manifesto manifesto = Manifesto::leggi(copia);
        for (const Manifesto::Archivio& archivio : manifesto.archivi)
            for (const Manifesto::Tabella& tabella : archivio.tabelle)
                QVERIFY2(tabella.righe > 0, qPrintable(archivio.alias + ": " + tabella.nome));

        TestArchive destinazione(a);
        RipristinoArchivio ripristino(configurazioneDi(destinazione), copia);
        // The three steps in their order. Empty lists mean, in turn, no problem in the copy, no
        // alias that already holds rows, and no archive set aside. Carica may be given false here
        // because the destination is empty.
        QCOMPARE(ripristino.Controlla(), QStringList());
        QCOMPARE(ripristino.ArchivioConDati(), QStringList());
        QCOMPARE(ripristino.Carica(false, momento), QStringList());

        for (const QString& alias : { aliasTelmar, aliasTelmarStorico })
            QCOMPARE(righe(destinazione.session(), alias), righe(origine.session(), alias));
        QTemporaryDir ancora;
        // The second copy has the same time and therefore the same name as the first, which is why
        // it goes into a temporary folder of its own.
        const Manifesto seconda = Manifesto::leggi(copiaDi(destinazione.session(), ancora.path()));
        for (const Manifesto::Archivio& archivio : manifesto.archivi)
            for (const Manifesto::Tabella& tabella : archivio.tabelle) {
                // Checksums can be compared between engines because they are taken over the
                // canonical text of the values and not over the form in which an engine stores
                // them.
                QCOMPARE(seconda.archivio(archivio.alias)->tabella(tabella.nome)->impronta, tabella.impronta);
                QCOMPARE(seconda.archivio(archivio.alias)->tabella(tabella.nome)->righe, tabella.righe);
            }
    }

    // A restored archive numbers its next rows after the copy's: the desk
    // counters are the copy's and an auto-increment field goes on past it.
    void contatoriComeNellaCopia_data() { engines(); }
    void contatoriComeNellaCopia()
    {
        QFETCH(Engine, engine);
        ORVANE_REQUIRE_ENGINE(engine);
        QTemporaryDir copie;
        // The source is SQLite for both rows of data; the engine varies on the side that is
        // restored, where the numbering has to go on.
        TestArchive origine(Engine::Sqlite);
        riempiArchivio(origine.session());
        const QString copia = copiaDi(origine.session(), copie.path());
        TestArchive destinazione(engine);
        RipristinoArchivio ripristino(configurazioneDi(destinazione), copia);
        QCOMPARE(ripristino.Controlla(), QStringList());
        ripristino.ArchivioConDati();
        ripristino.Carica(false, momento);
        Table agenzia(destinazione.session(), aliasTelmar, "IntestazioneAgenzia");
        agenzia.open();
        QCOMPARE(agenzia.fieldByName("NumRegCassa1").asInteger(), 7);
        // Riga is not given, so the database has to number the row itself.
        aggiungi(destinazione.session(), "Colonne", chiave(1, 8) + Valori { { "Colonna", "AGEN" } });
        Table colonne(destinazione.session(), aliasTelmar, "Colonne");
        colonne.open();
        colonne.last();
        // The copy brings two rows of Colonne, so the next one is 3. A sequence not moved past the
        // loaded rows would start again from 1.
        QCOMPARE(colonne.fieldByName("Riga").asInteger(), 3);
    }

    // A damaged copy is refused with the reason, and nothing is written.
    void copiaDanneggiataRifiutata_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<int>("danno");
        // Pairs each engine with each entry of danni, so a new kind of damage needs only an entry
        // in that list.
        for (Engine engine : { Engine::Sqlite, Engine::Postgres })
            for (int i = 0; i < danni().size(); ++i)
                QTest::addRow("%s: %s", qPrintable(engineName(engine)), danni()[i].nome) << engine << i;
    }
    void copiaDanneggiataRifiutata()
    {
        QFETCH(Engine, engine);
        QFETCH(int, danno);
        ORVANE_REQUIRE_ENGINE(engine);
        QTemporaryDir copie;
        TestArchive origine(Engine::Sqlite);
        riempiArchivio(origine.session());
        const QString copia = copiaDi(origine.session(), copie.path());
        // The harm is done once the copy is complete, so the copy was whole when its manifest was
        // written.
        danni()[danno].danneggia(copia);

        TestArchive destinazione(engine);
        RipristinoArchivio ripristino(configurazioneDi(destinazione), copia);
        const QStringList problemi = ripristino.Controlla();
        // Looks for the expected text among all the problems, since one kind of damage can lead to
        // several; if it is not there, the whole list is printed.
        QVERIFY2(
            problemi.join('\n').contains(QString::fromUtf8(danni()[danno].problema)), qPrintable(problemi.join('\n')));
        // Carica is not called here, so the zero counts show that Controlla alone puts no rows
        // into either alias.
        for (const QString& alias : { aliasTelmar, aliasTelmarStorico })
            for (const TableDefinition* definizione : Manifesto::tabelleDi(*Manifesto::luogo(alias)))
                QCOMPARE(contaRighe(destinazione.session(), alias, definizione->name), 0);
    }

    // An archive holding rows is refused; --sostituisci sets it aside where
    // it says (the SQLite folder or the PostgreSQL schema, renamed with the
    // date and time), whole, and loads the copy in its place.
    void archivioPienoMessoDaParte_data() { engines(); }
    void archivioPienoMessoDaParte()
    {
        QFETCH(Engine, engine);
        ORVANE_REQUIRE_ENGINE(engine);
        QTemporaryDir copie;
        TestArchive origine(Engine::Sqlite);
        riempiArchivio(origine.session());
        const QString copia = copiaDi(origine.session(), copie.path());
        TestArchive destinazione(engine);
        // Code 99 is not in the copy, which has producer 10, so the old archive and the restored
        // one cannot be mistaken for each other.
        aggiungi(destinazione.session(), "Produttori", { { "Codice", 99 }, { "Nominativo", "PRIMA DEL RIPRISTINO" } });
        const auto prima = righe(destinazione.session(), aliasTelmar);

        RipristinoArchivio rifiuto(configurazioneDi(destinazione), copia);
        QCOMPARE(rifiuto.Controlla(), QStringList());
        // The one entry is Telmar; the historical alias has no rows yet and does not count.
        QCOMPARE(rifiuto.ArchivioConDati().size(), 1);
        QVERIFY_THROWS_EXCEPTION(ErroreCopia, rifiuto.Carica(false, momento));
        // The refusal must come before anything is touched: the rows are still those read at the
        // start.
        QCOMPARE(righe(destinazione.session(), aliasTelmar), prima);

        // The restore starts over with a new object and goes through the checks again before the
        // load that is allowed to replace.
        RipristinoArchivio ripristino(configurazioneDi(destinazione), copia);
        QCOMPARE(ripristino.Controlla(), QStringList());
        QCOMPARE(ripristino.ArchivioConDati().size(), 1);
        const AliasParams params = destinazione.params(aliasTelmar);
        // The suffix follows what each engine takes as a name: hyphens in a folder, lower case and
        // underscores in a schema, since PostgreSQL folds unquoted names to lower case and does
        // not accept hyphens in them.
        const QString daParte = engine == Engine::Sqlite ? params["PATH"] + "-20261215-213005"
                                                         : params["SCHEMA"].toLower() + "_20261215_213005";
        // One message and not two, because the empty historical archive is not set aside.
        QCOMPARE(ripristino.Carica(true, momento),
            QStringList { "L'archivio precedente di Telmar è stato messo da parte in " + daParte });

        Session vecchio { ArchiveConfiguration() };
        AliasParams vecchi = params;
        // Just the place changes, PATH or SCHEMA; the other parameters still lead to the same
        // database, so this session reads the old archive under its new name.
        vecchi[engine == Engine::Sqlite ? "PATH" : "SCHEMA"] = daParte;
        vecchio.addSessionAlias(aliasTelmar, vecchi);
        QCOMPARE(righe(vecchio, aliasTelmar), prima);
        // Read through a new session, because the one used so far was opened before the archive
        // was moved.
        auto nuovo = destinazione.otherSession();
        QCOMPARE(righe(*nuovo, aliasTelmar), righe(origine.session(), aliasTelmar));
    }

    // A load that fails leaves its alias as it was, the archive set aside
    // back in its place; an alias loaded before it stays loaded, and the
    // error says so and where its old archive went.
    void caricamentoNonRiuscito_data() { engines(); }
    void caricamentoNonRiuscito()
    {
        QFETCH(Engine, engine);
        ORVANE_REQUIRE_ENGINE(engine);
        QTemporaryDir copie;
        TestArchive origine(Engine::Sqlite);
        riempiArchivio(origine.session());
        const QString guasta = copiaDi(origine.session(), copie.path());
        // One second later than the first copy, so the two get different names in the same folder:
        // one to be spoiled, one to stay whole.
        const QString integra = copiaArchivio(origine.session(), copie.path(), momento.addSecs(1));
        TestArchive destinazione(engine);
        aggiungi(destinazione.session(), "Produttori", { { "Codice", 99 }, { "Nominativo", "PRIMA" } });
        const auto prima = righe(destinazione.session(), aliasTelmar);

        RipristinoArchivio perso(configurazioneDi(destinazione), guasta);
        QCOMPARE(perso.Controlla(), QStringList());
        QCOMPARE(perso.ArchivioConDati().size(), 1);
        // Removed after Controlla has passed, so the failure happens during the load itself and
        // not as a refusal of the copy.
        QVERIFY(QFile::remove(guasta + "/Telmar/tabelle.sqlite"));
        // Telmar is the first alias to load, so nothing is loaded yet and the storage error
        // arrives as it is. Further down, where one alias is already loaded, an ErroreCopia is
        // expected instead.
        QVERIFY_THROWS_EXCEPTION(StorageError, perso.Carica(true, momento));
        QCOMPARE(righe(*destinazione.otherSession(), aliasTelmar), prima);
        // The folder must be gone under its new name too: the old archive was moved back, not
        // copied back.
        if (engine == Engine::Sqlite)
            QVERIFY(!QFileInfo::exists(destinazione.params(aliasTelmar)["PATH"] + "-20261215-213005"));

        Database& storico = destinazione.session().database(aliasTelmarStorico);
        // Leaves the historical archive with a Titoli of a single column, which cannot take the
        // rows of the copy. Telmar is loaded before it, so the failure comes halfway through the
        // restore.
        storico.dropTable("Titoli");
        storico.execute("CREATE TABLE Titoli (Polizza varchar(8))");
        RipristinoArchivio ripristino(configurazioneDi(destinazione), integra);
        QCOMPARE(ripristino.Controlla(), QStringList());
        // Still one: Telmar has its row, while the malformed Titoli is empty and does not make the
        // historical alias count as full.
        QCOMPARE(ripristino.ArchivioConDati().size(), 1);
        // Caught by hand because the message is examined too; QFAIL is reached only when Carica
        // throws nothing.
        try {
            ripristino.Carica(true, momento);
            QFAIL("loaded into a malformed table");
        } catch (const ErroreCopia& errore) {
            QVERIFY2(errore.messaggio().startsWith("Ripristino interrotto: Telmar ripristinato, il resto no"),
                qPrintable(errore.messaggio()));
            QVERIFY2(errore.messaggio().contains("L'archivio precedente di Telmar è stato messo da parte in "),
                qPrintable(errore.messaggio()));
        }
        auto dopo = destinazione.otherSession();
        QCOMPARE(righe(*dopo, aliasTelmar), righe(origine.session(), aliasTelmar));
        // The single column shows that the failed alias was left with its malformed table, neither
        // replaced nor completed.
        QCOMPARE(dopo->database(aliasTelmarStorico).columnNames("Titoli").size(), 1);
    }

    // A row's canonical text is the one copies made before were summed
    // with, so that they still check clean.
    void testoCanonico_data()
    {
        // The type travels as an int and is turned back into a FieldType by the test.
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QVariant>("valore");
        QTest::addColumn<QByteArray>("testo");
        const auto riga = [](const char* nome, FieldType tipo, const QVariant& valore, const QByteArray& testo) {
            QTest::newRow(nome) << int(tipo) << valore << testo;
        };
        // A tab separates fields and a line break ends the row, so both are escaped inside a
        // value, and the backslash too, or an escape could not be told from the same characters in
        // the text.
        riga("text with escapes", FieldType::Text, "a\tb\\c\nd\re", "a\\tb\\\\c\\nd\\re");
        riga("text past ASCII", FieldType::Text, QStringLiteral("È"), "\xc3\x88");
        // NULL is written as a bare \N. A text with those two characters has its backslash
        // doubled, so the two stay distinct.
        riga("NULL", FieldType::Text, QVariant(), "\\N");
        riga("float: sum of tenths", FieldType::Float, 0.1 + 0.2, "0.30000000000000004");
        // The exponent form appears where it is shorter: 1e+05 takes five characters, 100000 takes
        // six.
        riga("float: 10^5", FieldType::Float, 1e5, "1e+05");
        riga("float: 10^15", FieldType::Float, 1e15, "1e+15");
        // Zero and minus zero compare as equal, so they share one text and one checksum.
        riga("float: -0", FieldType::Float, -0.0, "0");
        riga("float: small", FieldType::Float, -1e-7, "-1e-07");
        riga("float: whole of 16 digits", FieldType::Float, 9007199254740994.0, "9007199254740994");
        // Doubles of this size lie 16 apart, so 123456789012345678 is held as 123456789012345680,
        // and that is the text expected.
        riga("float: whole of 18 digits", FieldType::Float, 123456789012345678.0, "123456789012345680");
        riga("integer", FieldType::Integer, -12, "-12");
        riga("date", FieldType::Date, QDate(2026, 12, 14), "2026-12-14");
        riga("time", FieldType::Time, QTime(23, 59, 58), "23:59:58.000");
        riga("boolean", FieldType::Boolean, true, "1");
    }
    void testoCanonico()
    {
        QFETCH(int, tipo);
        QFETCH(QVariant, valore);
        QFETCH(QByteArray, testo);
        // The second field is there to show the frame of a row: for the value -12 the whole text
        // is -12, a tab, 1 and a line break.
        const QList<FieldDefinition> campi { { "Campo", FieldType(tipo), 0 }, { "Altro", FieldType::Integer, 0 } };
        QCOMPARE(ImprontaRighe::testoCanonico(campi, { valore, 1 }), testo + "\t1\n");
    }

    // The checksum read in place from the stored bytes, by readers that each
    // take a part of a large table, is the one the rows' Qt values give,
    // for the values whose text is written from their bytes and for those
    // that go through their Qt value.
    void improntaLettaSulPosto_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QVariant>("valore");
        QTest::addColumn<int>("righe");
        QTest::newRow("text with escapes") << "DescrizioneOperazione" << QVariant("a\tb\\c\nd\re\\N") << 3;
        QTest::newRow("text past ASCII") << "DescrizioneOperazione" << QVariant(testoScomodo) << 3;
        QTest::newRow("text with a zero byte") << "DescrizioneOperazione" << QVariant(QString(QChar(0)) + "x") << 3;
        QTest::newRow("float: sum of tenths") << "TotaleOperazione" << QVariant(0.1 + 0.2) << 3;
        QTest::newRow("float: 10^15") << "TotaleOperazione" << QVariant(1e15) << 3;
        QTest::newRow("float: -0") << "TotaleOperazione" << QVariant(-0.0) << 3;
        QTest::newRow("float: whole of 18 digits") << "TotaleOperazione" << QVariant(123456789012345678.0) << 3;
        QTest::newRow("float: smallest") << "TotaleOperazione" << QVariant(5e-324) << 3;
        QTest::newRow("float stored as integer") << "TotaleOperazione" << QVariant(qlonglong(7)) << 3;
        QTest::newRow("integer past 32 bits") << "NumeroRegistrazione" << QVariant(qlonglong(1) << 40) << 3;
        QTest::newRow("negative integer") << "NumeroRegistrazione" << QVariant(-12) << 3;
        QTest::newRow("date") << "DataOperazione" << QVariant("2024-02-29") << 3;
        // 2023 was not a leap year, so this has the shape of a date without being one, whereas 29
        // February 2024 above is real.
        QTest::newRow("date that is none") << "DataOperazione" << QVariant("2023-02-29") << 3;
        QTest::newRow("date in another form") << "DataOperazione" << QVariant("2024-2-9") << 3;
        QTest::newRow("time") << "OraOperazione" << QVariant("23:59:58") << 3;
        QTest::newRow("time that is none") << "OraOperazione" << QVariant("24:00:00") << 3;
        QTest::newRow("time in another form") << "OraOperazione" << QVariant("7:05") << 3;
        QTest::newRow("boolean") << "Storno" << QVariant(5) << 3;
        QTest::newRow("text in a number field") << "TotaleOperazione" << QVariant("12,5") << 3;
        QTest::newRow("NULL") << "CausaleMastrino" << QVariant() << 3;
        // The value is plain because this case is about joining the parts of several readers; the
        // forms of the values are covered by the cases with three rows.
        QTest::newRow("rows split among readers") << "DescrizioneOperazione" << QVariant("PARTE") << 230001;
    }
    void improntaLettaSulPosto()
    {
        QFETCH(QString, campo);
        QFETCH(QVariant, valore);
        // Hides the helper function righe inside this test, where the name stands for the number
        // of rows.
        QFETCH(int, righe);
        TestArchive archivio(Engine::Sqlite);
        Database& database = archivio.session().database(aliasTelmar);
        const TableDefinition& movimenti = *findTableDefinition("Movimenti");
        {
            // The block ends the transaction before the checksum is read: impronteTabelle is given
            // the folder and not this session, so the rows have to be committed by then.
            Transaction transazione(database);
            BulkAppend scrittura(database, movimenti);
            for (int i = 0; i < righe; ++i)
                scrittura.add({ 1 + i % 4, i, giorno, "0010" });
            // Sends on any rows still held by the bulk writer, so that the update below finds them
            // all.
            scrittura.flush();
            // Gives the value to the rows with an even number and leaves the others. With three
            // rows these are 0 and 2, which have Cassa 1 and 3, so their keys stay distinct even
            // when the field changed is NumeroRegistrazione. The column name is put into the text
            // because a bound parameter can stand only for a value.
            database.run(QStringLiteral("UPDATE Movimenti SET %1 = ? WHERE NumeroRegistrazione % 2 = 0").arg(campo),
                QVariantList { valore });
            transazione.commit();
        }
        const QList<Manifesto::Tabella> lette
            = impronteTabelle(aliasTelmar, archivio.params(aliasTelmar)["PATH"], { &movimenti });
        QCOMPARE(lette[0].righe, qint64(righe));
        // The number of rows alone would not show a value read wrongly, so the checksum is
        // compared with the one that goes through the Qt values.
        QCOMPARE(lette[0].impronta, improntaDeiValori(archivio.session(), aliasTelmar, movimenti));
    }

    // Where the archive's folder holds other tables too (the work tables,
    // when two aliases share it), the copy holds the archive's tables
    // alone, each file whole, and restores.
    void cartellaCondivisa()
    {
        QTemporaryDir cartella;
        Session origine { ArchiveConfiguration() };
        // Both aliases get the same PATH, so the tables of the archive and the work tables lie in
        // one folder.
        for (const QString& alias : { aliasTelmar, aliasTelmarLocale })
            origine.addSessionAlias(alias,
                { { QStringLiteral("DRIVER"), QStringLiteral("SQLITE") },
                    { QStringLiteral("PATH"), cartella.path() + "/archivio" } });
        origine.setCreateMissing(true);
        createMissingTables(origine);
        // A row in a work table, so the source holds something that has to stay out of the copy.
        aggiungi(origine, "MovimentiTmp", chiave(1, 7), aliasTelmarLocale);
        aggiungi(origine, "Produttori", { { "Codice", 10 }, { "Nominativo", "ROSSI MARIO" } });
        QTemporaryDir copie;
        const QString copia = copiaDi(origine, copie.path());
        QCOMPARE(fileDi(copia + "/Telmar"), QStringList { "tabelle.sqlite" });
        auto letta = sessioneSqlite(aliasTelmar, copia + "/Telmar");
        QStringList attese;
        for (const TableDefinition* definizione : Manifesto::tabelleDi(Location::Archive))
            attese.append(definizione->name.toLower());
        // Names are put in lower case and sorted on both sides, so the comparison depends neither
        // on case nor on the order in which the database lists its tables.
        QStringList presenti = letta->database(aliasTelmar).tableNames();
        for (QString& nome : presenti)
            nome = nome.toLower();
        presenti.sort();
        attese.sort();
        QCOMPARE(presenti, attese);
        QCOMPARE(righe(*letta, aliasTelmar), righe(origine, aliasTelmar));
        TestArchive destinazione(Engine::Sqlite, false);
        QCOMPARE(RipristinoArchivio(configurazioneDi(destinazione), copia).Controlla(), QStringList());
    }

    // A table that is not as its definition makes it (left so by an earlier
    // version, or by hand) comes into the copy as defined, its rows as they
    // were, and the copy checks clean.
    void tabellaNonComeDefinita_data()
    {
        QTest::addColumn<QString>("modifica");
        QTest::addColumn<QString>("tabella");
        QTest::newRow("an index missing") << "DROP INDEX Titoli_IdxEsito"
                                          << "Titoli";
        QTest::newRow("a column more") << "ALTER TABLE Zone ADD COLUMN Vecchia TEXT"
                                       << "Zone";
        QTest::newRow("an index more") << "CREATE INDEX Produttori_Citta ON Produttori (Citta)"
                                       << "Produttori";
    }
    void tabellaNonComeDefinita()
    {
        QFETCH(QString, modifica);
        QFETCH(QString, tabella);
        TestArchive origine(Engine::Sqlite);
        riempiArchivio(origine.session());
        origine.session().database(aliasTelmar).execute(modifica);
        // Makes sure the change really took the table away from its definition; otherwise the
        // check on the copy would pass without proving anything.
        QVERIFY(!origine.session().database(aliasTelmar).tableAsDefined(*findTableDefinition(tabella)));
        QTemporaryDir copie;
        const QString copia = copiaDi(origine.session(), copie.path());
        auto letta = sessioneSqlite(aliasTelmar, copia + "/Telmar");
        QVERIFY(letta->database(aliasTelmar).tableAsDefined(*findTableDefinition(tabella)));
        // righe reads by the definition, so a column added by hand, such as Vecchia, has no part
        // in the comparison; the defined fields must be unchanged.
        QCOMPARE(righe(*letta, aliasTelmar), righe(origine.session(), aliasTelmar));
        TestArchive destinazione(Engine::Sqlite);
        QCOMPARE(RipristinoArchivio(configurazioneDi(destinazione), copia).Controlla(), QStringList());
    }

    // Copies taken while four desks post are each one state of the archive:
    // the copy checks clean, the desks' counters add up to the registrations,
    // every registration has its column row.
    void copiaMentreLeCasseRegistrano_data() { engines(); }
    void copiaMentreLeCasseRegistrano()
    {
        QFETCH(Engine, engine);
        ORVANE_REQUIRE_ENGINE(engine);
        TestArchive archivio(engine, false);
        aggiungi(archivio.session(), "IntestazioneAgenzia",
            { { "CassaOperativa", 1 }, { "NumRegCassa1", 0 }, { "NumRegCassa2", 0 }, { "NumRegCassa3", 0 },
                { "NumRegCassa4", 0 }, { "DataDiLavoro", giorno } });
        const QList<int> casse { 1, 2, 3, 4 };
        constexpr int registrazioni = 30;
        std::atomic<int> finite = 0;
        // The body of one desk, run in its own thread with its own session. It captures by
        // reference, so archivio, finite and registrazioni must outlive the threads, which the
        // joins below ensure.
        auto cassa = [&](int numeroCassa) {
            std::unique_ptr<Session> postazione = archivio.otherSession();
            const QString contatore = QStringLiteral("NumRegCassa%1").arg(numeroCassa);
            for (int numero = 1; numero <= registrazioni; ++numero) {
                Database& database = postazione->database(aliasTelmar);
                // One transaction holds the counter, the registration and its column row. A copy
                // must therefore contain all three or none, which is what the sums at the end look
                // for.
                Transaction registrazione(database);
                database.execute(QStringLiteral("update IntestazioneAgenzia set %1 = %1 + 1").arg(contatore));
                // The total and the amount in Colonne are the same product, numero * 1.1, so they
                // are equal to the last digit and the archive check finds nothing to report.
                aggiungi(*postazione, "Movimenti",
                    chiave(numeroCassa, numero) + Valori { { "TotaleOperazione", numero * 1.1 } });
                aggiungi(*postazione, "Colonne",
                    chiave(numeroCassa, numero) + Valori { { "Colonna", "PREM" }, { "ColonnaEntrata", numero * 1.1 } });
                registrazione.commit();
            }
            // Raised after the desk's last commit; the copying loop reads it to know when to stop.
            ++finite;
        };
        std::vector<std::thread> postazioni;
        for (int numeroCassa : casse)
            postazioni.emplace_back(cassa, numeroCassa);
        QTemporaryDir copie;
        QStringList copiate;
        // Goes on copying until all four desks have finished, and makes one copy even if they
        // finish before the first check. Adding i seconds gives each copy its own name: 213005,
        // then 213006, and so on.
        for (int i = 0; finite < casse.size() || i == 0; ++i)
            copiate.append(copiaArchivio(archivio.session(), copie.path(), momento.addSecs(i)));
        // Joined before any comparison: a failed QCOMPARE returns from the test, and destroying a
        // thread that is still joinable ends the program.
        for (std::thread& postazione : postazioni)
            postazione.join();

        for (const QString& copia : std::as_const(copiate)) {
            // The configuration is that of the archive just copied, which is full; only Controlla
            // is called, so nothing is loaded into it.
            RipristinoArchivio ripristino(configurazioneDi(archivio), copia);
            QCOMPARE(ripristino.Controlla(), QStringList());
            auto letta = sessioneSqlite(aliasTelmar, copia + "/Telmar");
            Table agenzia(*letta, aliasTelmar, "IntestazioneAgenzia");
            agenzia.open();
            int contatori = 0;
            for (int numeroCassa : casse)
                contatori += agenzia.fieldByName(QStringLiteral("NumRegCassa%1").arg(numeroCassa)).asInteger();
            const int movimenti = contaRighe(*letta, aliasTelmar, "Movimenti");
            // Each registration raised one counter by one, so counters of, say, 4, 3, 5 and 2 call
            // for 14 rows in Movimenti, and as many in Colonne below.
            QCOMPARE(contatori, movimenti);
            QCOMPARE(contaRighe(*letta, aliasTelmar, "Colonne"), movimenti);
        }
    }

    // A copy into a missing folder is refused; one whose second alias
    // cannot be read leaves nothing behind, not even the first alias's part.
    void copiaNonRiuscitaNonLasciaNulla()
    {
        TestArchive archivio(Engine::Sqlite);
        QTemporaryDir copie;
        // The folder that is to receive the copy has to exist already; it is not created on the
        // way.
        QVERIFY_THROWS_EXCEPTION(ErroreCopia, copiaDi(archivio.session(), copie.path() + "/manca"));
        std::unique_ptr<Session> guasta = archivio.otherSession();
        // Points the historical alias of this session at a folder that does not exist, while
        // Telmar stays readable, so the copy fails after its first part.
        guasta->addSessionAlias(aliasTelmarStorico,
            { { QStringLiteral("DRIVER"), QStringLiteral("SQLITE") },
                { QStringLiteral("PATH"), copie.path() + "/manca" } });
        QVERIFY_THROWS_EXCEPTION(StorageError, copiaDi(*guasta, copie.path()));
        // Hidden entries are listed too, so a half-written copy under a temporary name would also
        // count as something left behind.
        QCOMPARE(QDir(copie.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }
};

// The moc file is included below because the class with Q_OBJECT is defined in this source and not
// in a header.
ORVANE_TEST(CopiaArchivioTest)

#include "tst_CopiaArchivio.moc"
