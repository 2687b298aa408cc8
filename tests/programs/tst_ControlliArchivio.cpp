/*
 * Breaks a working demo archive in one way per data row and checks whether a program may start and
 * what the operator is told. The checks under test are ArchivioPronto, which returns the agency's
 * values or nothing, and SessioneInstallata, which returns a session or null; a refusal is
 * expected to give a single message. A RecordingMessages object has to exist before the call,
 * since it is not passed in and gathers what is shown meanwhile. Damage is done by SQL on the test
 * archive, by a second session with one alias changed, or by a configuration file in a temporary
 * home.
 */
#include "TestArchive.h"
#include "TestRegistry.h"

#include "archive/Aliases.h"
#include "archive/ArchiveDemo.h"
#include "archive/Database.h"
#include "archive/Query.h"
#include "archive/Table.h"
#include "programs/avvio/RequisitiProgrammi.h"
#include "suite/ControlliArchivio.h"
#include "suite/RecordingMessages.h"

#include <QDir>
#include <QLocale>
#include <QTest>

using namespace orvane;

namespace {

const RequisitiArchivio vellor = RequisitiVellor();
const RequisitiArchivio quenbo = RequisitiQuenbo();

// The caption shared by the refusals of ArchivioPronto and of SessioneInstallata.
QString startupError()
{
    return QStringLiteral("Errore apertura programma");
}

// The text with its "%1" replaced by the folder, when it has one.
QString withFolder(const QString& text, const QString& folder)
{
    // QString::arg logs a warning when the text has no place marker, so texts without one are
    // passed through unchanged. An empty text stays empty.
    return text.contains(QLatin1String("%1")) ? text.arg(folder) : text;
}

} // namespace

// The archive checks that run before a program creates its data module, on the
// demo archive of orvane-admin with one thing broken at a time.
class ControlliArchivioTest : public QObject {
    Q_OBJECT

public:
    explicit ControlliArchivioTest(test::Engine engine)
        : m_engine(engine)
    {
    }

private:
    test::Engine m_engine;
    // Made by init, which runs after the data function of a test, so the data functions must not
    // use it.
    std::unique_ptr<test::TestArchive> m_archive;
    QDate m_today; // the working date the demo archive was given

    // Depends on the engine alone, so data functions can ask it before an archive exists.
    bool onSqlite() const { return m_engine == test::Engine::Sqlite; }

    // Runs the statement directly on the database behind one alias, so the same table name can be
    // hit in one archive and left intact in another.
    void execute(const QString& alias, const QString& sql) { m_archive->session().database(alias).execute(sql); }

    // How the start-up error names an alias's archive.
    QString archiveOf(const QString& alias) const
    {
        // Needs the archive's real parameters, which is why the data rows carry %1 and the name is
        // filled in by the test itself.
        const AliasParams params = m_archive->params(alias);
        if (onSqlite())
            return QStringLiteral("%1 (SQLite, %2)").arg(alias, params.value("PATH"));
        // All values go into one arg call, so a percent sign inside one of them is not taken for a
        // further marker. The schema is expected in lower case whatever the case of the parameter.
        return QStringLiteral("%1 (PostgreSQL, %2/postgres, schema %3)")
            .arg(alias, params.value("HOST"), params.value("SCHEMA").toLower());
    }

    // A session on the test archive's locations with one alias left out
    // (empty place) or pointed at another folder (SQLite) or schema.
    std::unique_ptr<Session> sessionWith(const QString& alias, const QString& place) const
    {
        // Starts from an empty configuration, so an alias skipped below is truly unknown to the
        // session.
        auto session = std::make_unique<Session>(ArchiveConfiguration());
        for (const QString& name : { aliasTelmar, aliasTelmarLocale, aliasTelmarStorico }) {
            AliasParams params = m_archive->params(name);
            if (name == alias && place.isEmpty())
                continue;
            // Only the place is overwritten; the alias keeps its other parameters, such as the
            // host, and so still reaches the same server.
            if (name == alias)
                params.insert(onSqlite() ? QStringLiteral("PATH") : QStringLiteral("SCHEMA"), place);
            session->addSessionAlias(name, params);
        }
        return session;
    }

    // Comparing the whole list demands exactly one message, which also makes the access to the
    // first one valid. A failure here returns only from this helper, so the tests call it as their
    // last step.
    void verifyOneStartupError(const RecordingMessages& messages, const QString& text)
    {
        QCOMPARE(messages.texts(), QStringList { text });
        QCOMPARE(messages.messages().first().caption, startupError());
    }

private slots:
    void init()
    {
        ORVANE_REQUIRE_ENGINE(m_engine);
        m_archive = std::make_unique<test::TestArchive>(m_engine);
        m_today = QDate::currentDate();
        // Runs for each data row, so the damage done by one row is gone before the next.
        fillDemoArchive(m_archive->session());
    }
    void cleanup() { m_archive.reset(); }

    // The one case with nothing wrong: it fixes the values that the start hands to the program,
    // and shows that work tables made by the modules are not demanded.
    void aReadyArchiveGivesTheAgencyValues()
    {
        // Made and deleted by the data modules: absent between two runs.
        execute(aliasTelmarLocale, QStringLiteral("drop table CassettoTmp"));
        execute(aliasTelmarLocale, QStringLiteral("drop table Vellor"));
        RecordingMessages messages;
        // The result holds a value only when the program may start; a refusal is an empty
        // optional.
        const std::optional<DatiAgenzia> agenzia = ArchivioPronto(m_archive->session(), vellor);
        QVERIFY(messages.messages().isEmpty());
        QVERIFY(agenzia);
        QCOMPARE(agenzia->descrizione, QStringLiteral("AGENZIA ORVANE DI PROVA"));
        QCOMPARE(agenzia->cassa, 1);
        QCOMPARE(agenzia->dataCassa, m_today);
        // The number of the cash desk and its working date joined into one text, as in Cassa 1 -
        // 14/12/2026.
        QCOMPARE(agenzia->testoCassa, "Cassa 1 - " + m_today.toString(QStringLiteral("dd/MM/yyyy")));
        QCOMPARE(agenzia->valoreEuro, 1936.27);
        QVERIFY(agenzia->aggancioAbilitato);
    }

    // The demo as the cash desk reads it: each bank by the row of its head
    // office (CAB "00000"), and MO01 as the carry-over of balances that the
    // programs refuse.
    void theDemoNamesItsBanksAndReasons_data()
    {
        QTest::addColumn<QString>("table");
        // The key is a list because its length depends on the table: two parts for Abi, one for
        // CausaliMastrino.
        QTest::addColumn<QVariantList>("key");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("bank 0901") << "Abi" << QVariantList { "0901", "00000" } << "Banca"
                                   << "BANCA DEL RENO";
        QTest::newRow("bank 0902") << "Abi" << QVariantList { "0902", "00000" } << "Banca"
                                   << "CASSA DI RISPARMIO DEL SANTERNO";
        QTest::newRow("MO01") << "CausaliMastrino" << QVariantList { "MO01" } << "Descrizione"
                              << "RIPORTO SALDI";
    }
    void theDemoNamesItsBanksAndReasons()
    {
        QFETCH(QString, table);
        QFETCH(QVariantList, key);
        QFETCH(QString, field);
        Table read(m_archive->session(), aliasTelmar, table);
        read.open();
        // Checked before the field is read, so a missing row fails here and not as a wrong text.
        QVERIFY(read.findKey(key));
        // QTEST fetches the expected value from the column text by itself, hence no QFETCH for it
        // above.
        QTEST(read.fieldByName(field).asString(), "text");
    }

    // Every bank of the demo's branches and accounts has its head office.
    void everyDemoBankHasItsHeadOffice()
    {
        // The union gathers the bank codes of both tables without duplicates, so a bank known only
        // from an account counts too. N is the number of codes with no row under CAB 00000.
        Query query(m_archive->session(), aliasTelmar,
            QStringLiteral(
                "select count(*) as N from (select ABI from Abi union select ABI from ContiCorrentiBancari) b "
                "where not exists (select 1 from Abi a where a.ABI = b.ABI and a.CAB = '00000')"));
        query.open();
        QCOMPARE(query.asFloat("N"), 0.0);
    }

    // Each row is one statement that damages the archive and the message it must lead to. A %1
    // left in the message stands for the name of the archive.
    void whatTheArchiveLacksStopsTheStart_data()
    {
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("message");
        QTest::newRow("no agency record") << aliasTelmar << "delete from IntestazioneAgenzia"
                                          << "Manca il record dell'agenzia nella tabella IntestazioneAgenzia";
        // This marker is filled in right below with the value found, so nothing is left for the
        // archive name.
        const QString euro = QStringLiteral("Il valore dell'euro (ValoreEuro) dell'agenzia è %1: indicare nella "
                                            "tabella IntestazioneAgenzia quante lire vale un euro, un numero "
                                            "maggiore di zero");
        QTest::newRow("euro value zero") << aliasTelmar << "update IntestazioneAgenzia set ValoreEuro = 0"
                                         << euro.arg("0");
        // The value appears in Italian form: -1936.27 is shown as -1.936,27.
        QTest::newRow("euro value negative")
            << aliasTelmar << "update IntestazioneAgenzia set ValoreEuro = -1936.27" << euro.arg("-1.936,27");
        // A null is refused like zero but reported as vuoto, so that the operator can tell a
        // missing value from a wrong one.
        QTest::newRow("euro value never set")
            << aliasTelmar << "update IntestazioneAgenzia set ValoreEuro = null" << euro.arg("vuoto");
        QTest::newRow("working date never set")
            << aliasTelmar << "update IntestazioneAgenzia set DataDiLavoro = null"
            << "La data di lavoro della cassa 1 non è impostata: indicarla nel campo DataDiLavoro della tabella "
               "IntestazioneAgenzia";
        // Desk 5 is a valid number for the field but not one of 1, 2, 3, 4 and 9, which have a
        // counter.
        QTest::newRow("cash desk without a counter")
            << aliasTelmar << "update IntestazioneAgenzia set CassaOperativa = 5"
            << "La cassa operativa (CassaOperativa) dell'agenzia è 5: le casse con un numeratore delle "
               "registrazioni sono 1, 2, 3, 4 e 9";
        QTest::newRow("archive table missing")
            << aliasTelmar << "drop table Movimenti"
            << "Tabella Movimenti non trovata nell'archivio %1: eseguire orvane-admin init";
        QTest::newRow("work table missing")
            << aliasTelmarLocale << "drop table MovimentiTmp"
            << "Tabella MovimentiTmp non trovata nell'archivio %1: eseguire orvane-admin init";
        // The archive has a Titoli table of its own, which stays; the message must name the
        // historical archive.
        QTest::newRow("historical table missing")
            << aliasTelmarStorico << "drop table Titoli"
            << "Tabella Titoli non trovata nell'archivio %1: eseguire orvane-admin init";
        // The table is still there, so a check of table names alone would let this pass.
        QTest::newRow("column of an earlier version missing")
            << aliasTelmar << "alter table AgganciInSospeso drop column Quietanza"
            << "Nella tabella AgganciInSospeso dell'archivio %1 manca la colonna Quietanza: eseguire orvane-admin "
               "init";
    }
    void whatTheArchiveLacksStopsTheStart()
    {
        QFETCH(QString, alias);
        QFETCH(QString, sql);
        QFETCH(QString, message);
        // The statement runs before the check and on the same session, so the check has to see the
        // archive as it is now.
        execute(alias, sql);
        RecordingMessages messages;
        QVERIFY(!ArchivioPronto(m_archive->session(), vellor));
        verifyOneStartupError(messages, withFolder(message, archiveOf(alias)));
    }

    // Each program checks the tables it uses, and only those.
    void eachProgramNeedsTheTablesItUses_data()
    {
        // Lists the programs that must refuse to start without the table; a program not named
        // there must still start.
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("refusing");
        QTest::newRow("receipts: Vellor") << aliasTelmar << "Titoli" << QStringList { "Vellor" };
        QTest::newRow("header work table: Vellor and Rastin")
            << aliasTelmarLocale << "MovimentiTmp" << QStringList { "Vellor", "Rastin" };
        QTest::newRow("zones: Rastin") << aliasTelmar << "Zone" << QStringList { "Rastin" };
        QTest::newRow("ledger rows: all three")
            << aliasTelmar << "Coge" << QStringList { "Vellor", "Rastin", "Quenbo" };
        QTest::newRow("reason list: all three")
            << aliasTelmarLocale << "RicercaCausaliCoge" << QStringList { "Vellor", "Rastin", "Quenbo" };
    }
    void eachProgramNeedsTheTablesItUses()
    {
        QFETCH(QString, alias);
        QFETCH(QString, table);
        QFETCH(QStringList, refusing);
        // Dropped once: the three programs are then checked in turn against the same damaged
        // archive.
        execute(alias, "drop table " + table);
        const QList<std::pair<QString, RequisitiArchivio>> programs { { "Vellor", RequisitiVellor() },
            { "Rastin", RequisitiRastin() }, { "Quenbo", RequisitiQuenbo() } };
        for (const auto& [program, requisiti] : programs) {
            // A new recorder for each program, so that the first message read below belongs to
            // this one.
            RecordingMessages messages;
            const bool ready = ArchivioPronto(m_archive->session(), requisiti).has_value();
            // Fails in both directions: a program that starts without a table it needs, and one
            // that refuses over a table it does not use.
            QVERIFY2(ready != refusing.contains(program), qPrintable(program));
            if (!ready)
                QVERIFY2(
                    messages.texts().value(0).startsWith("Tabella " + table + " non trovata"), qPrintable(program));
        }
    }

    // An empty place leaves the alias out, and an empty message means that the program must start.
    // In a place, %1 is a temporary folder that exists and is empty.
    void anUnusableAliasStopsTheStart_data()
    {
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("message");
        QTest::newRow("work-table alias missing")
            << aliasTelmarLocale << ""
            << "Alias sconosciuto: TelmarLocale (non definito nella configurazione degli archivi)";
        // The historical archive is optional: without its alias the start goes on, whereas a
        // missing work-table alias stops it.
        QTest::newRow("no historical archive: nothing to check") << aliasTelmarStorico << ""
                                                                 << "";
        // The two engines keep an archive in different places, a folder or a schema, so the cases
        // and their texts differ.
        if (onSqlite()) {
            QTest::newRow("archive folder missing") << aliasTelmar << "%1/nessuna"
                                                    << "La cartella %1/nessuna dell'alias Telmar non esiste";
            // Here the folder exists but holds no archive, which is reported differently from a
            // folder that is missing.
            QTest::newRow("historical archive never created")
                << aliasTelmarStorico << "%1"
                << "L'archivio dell'alias TelmarStorico non esiste in %1: crearlo con orvane-admin init";
        } else {
            QTest::newRow("archive schema missing")
                << aliasTelmar << "nessuno"
                << "Lo schema nessuno dell'alias Telmar non esiste: crearlo con orvane-admin init";
            QTest::newRow("historical schema never created")
                << aliasTelmarStorico << "mai_creato"
                << "Lo schema mai_creato dell'alias TelmarStorico non esiste: crearlo con orvane-admin init";
        }
    }
    void anUnusableAliasStopsTheStart()
    {
        QFETCH(QString, alias);
        QFETCH(QString, place);
        QFETCH(QString, message);
        // Declared before the session so that the folder outlives it: locals are destroyed in
        // reverse order.
        const QTemporaryDir empty;
        // A schema name has no marker and passes through unchanged; only the SQLite places take
        // the folder.
        std::unique_ptr<Session> session = sessionWith(alias, withFolder(place, empty.path()));
        RecordingMessages messages;
        const std::optional<DatiAgenzia> agenzia = ArchivioPronto(*session, vellor);
        if (message.isEmpty()) {
            // The left-out historical alias must cause neither a refusal nor a message.
            QVERIFY(agenzia);
            QVERIFY(messages.messages().isEmpty());
        } else {
            QVERIFY(!agenzia);
            verifyOneStartupError(messages, withFolder(message, empty.path()));
        }
    }

    // Quenbo reads the agency record only for its status bar.
    void quenboStartsWithoutTheAgencyRecord()
    {
        // The same deletion stops Vellor in the test of what the archive lacks.
        execute(aliasTelmar, QStringLiteral("delete from IntestazioneAgenzia"));
        RecordingMessages messages;
        const std::optional<DatiAgenzia> agenzia = ArchivioPronto(m_archive->session(), quenbo);
        // The result must be present although its texts are blank, because an empty optional would
        // mean a refusal.
        QVERIFY(agenzia);
        QVERIFY(agenzia->descrizione.isEmpty());
        QVERIFY(agenzia->testoCassa.isEmpty());
        QVERIFY(messages.messages().isEmpty());
    }

    // An empty content stands for a file that does not exist, not for an empty file; an empty
    // message again means success.
    void theConfigurationFileIsLookedUp_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("no configuration file")
            << ""
            << "Manca la configurazione degli archivi (%1): eseguire orvane-admin init";
        // The path alone is not enough: a section has to name its driver, and the message gives
        // both the file and the alias.
        QTest::newRow("alias without driver") << "[Telmar]\nPATH=/srv\n"
                                              << "Il file di configurazione %1 non indica il DRIVER dell'alias Telmar";
        QTest::newRow("readable configuration") << "[Telmar]\nDRIVER=SQLITE\nPATH=/srv\n"
                                                << "";
    }
    void theConfigurationFileIsLookedUp()
    {
        QFETCH(QString, content);
        QFETCH(QString, message);
        const QTemporaryDir home;
        // Qt takes its configuration folders from these variables on Unix. Both are moved into the
        // temporary home, so a configuration installed on the machine cannot be found in place of
        // the test's own.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/config"));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(home.path() + "/etc"));
        // The place where the file is looked for, and also the path that the messages must show.
        const QString file = home.path() + "/config/orvane/archivi.ini";
        if (!content.isEmpty()) {
            // Opening a file for writing does not create its folders.
            QVERIFY(QDir().mkpath(home.path() + "/config/orvane"));
            // Lives only inside this block: its destructor closes the file, so the content is on
            // disk before the session reads it.
            QFile ini(file);
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write(content.toUtf8());
        }
        RecordingMessages messages;
        std::unique_ptr<Session> session = SessioneInstallata();
        if (message.isEmpty()) {
            QVERIFY(session);
            // The section name of the file has become an alias of the session.
            QVERIFY(session->findAlias(aliasTelmar));
            QVERIFY(messages.messages().isEmpty());
        } else {
            QVERIFY(!session);
            verifyOneStartupError(messages, withFolder(message, file));
        }
    }
};

// Both engines go through the same tests; where they differ, the tests ask onSqlite.
ORVANE_TEST_WITH(ControlliArchivioTest, sqlite, test::Engine::Sqlite)
ORVANE_TEST_WITH(ControlliArchivioTest, postgres, test::Engine::Postgres)

#include "tst_ControlliArchivio.moc"
