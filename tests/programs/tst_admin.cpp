/*
 * Runs the orvane-admin executable as a process of its own and checks its exit code, both its
 * output streams and what it leaves on disk. init() gives each case a fresh temporary home, and
 * admin() points the child's configuration and data folders into it. A case then reads the result
 * through a Session loaded from the same configuration file, so it sees the archive the tool
 * really made. The network share case instead calls the command inside the test process, because
 * the file system reader it replaces would not reach a child. The paired _data slots supply the
 * rows of the cases they are named after.
 */
#include "StorageErrors.h"
#include "TestArchive.h"
#include "TestRegistry.h"

#include "archive/Aliases.h"
#include "archive/ArchiveConfiguration.h"
#include "archive/FileSystemCheck.h"
#include "archive/Query.h"
#include "archive/Session.h"
#include "programs/admin/AdminCommands.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace orvane;

namespace {

// What one run leaves behind. The cases expect 0 for success, 1 for a command that failed, 2 for a
// wrong call and 3 when demo finds data already there. Both streams are decoded as UTF-8, since
// the messages hold accented letters.
struct AdminRun {
    int exitCode;
    QString out;
    QString err;
};

} // namespace

// The administration tool as the administrator runs it, in a clean home.
class AdminTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;

    // Must agree with the XDG_CONFIG_HOME that admin() sets: both start from the home's /config,
    // so the file that the tool writes is the one the cases load.
    QString configFile() const { return m_home->path() + "/config/orvane/archivi.ini"; }

    // Lets a case write admin("demo"): a literal turns into a QString implicitly, but not into a
    // QStringList, which would take two conversions.
    AdminRun admin(const QString& command) { return admin(QStringList { command }); }

    // Run under the locale given, by default the test's own.
    AdminRun admin(const QStringList& arguments, const QString& locale = {})
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // LC_ALL outranks LANG and the other LC_ variables, so it alone settles the child's
        // locale. An empty locale leaves the inherited environment as it is.
        if (!locale.isEmpty())
            environment.insert("LC_ALL", locale);
        // All three are replaced so that the child neither reads nor writes the configuration and
        // archives of the machine's own user. Nothing here creates the home's /etc folder, so no
        // system-wide configuration is found either.
        environment.insert("XDG_CONFIG_HOME", m_home->path() + "/config");
        environment.insert("XDG_CONFIG_DIRS", m_home->path() + "/etc");
        environment.insert("XDG_DATA_HOME", m_home->path() + "/data");
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(ORVANE_ADMIN), arguments);
        // The output is read only after the end: QProcess keeps what the child wrote, so both
        // streams are then complete.
        process.waitForFinished(60000);
        return { process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError()) };
    }

    // Replaces the whole configuration: WriteOnly truncates, so a second call in the same case
    // leaves nothing of the first. The folder is made beforehand because a fresh home has none and
    // QFile does not create parent folders.
    void writeConfig(const QString& text)
    {
        QDir().mkpath(QFileInfo(configFile()).absolutePath());
        QFile file(configFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    // The value of the column N in the row the query stands on after open(). The SQL must
    // therefore name its result "as N", whether it is a count or a plain column.
    double sumOf(Session& session, const QString& alias, const QString& sql)
    {
        Query query(session, alias, sql);
        query.open();
        return query.asFloat("N");
    }

private slots:
    // Qt Test calls this before each case and before each row of a data-driven one. Assigning the
    // new folder destroys the previous QTemporaryDir, which deletes its folder, so no case sees
    // another's files.
    void init() { m_home = std::make_unique<QTemporaryDir>(); }

    void demoOnAFreshMachineWritesConfigurationAndFillsTheArchive()
    {
        const AdminRun run = admin("demo");
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
        QVERIFY(run.out.contains("Configurazione degli archivi scritta in " + configFile()));
        QVERIFY(run.out.contains("Creata la tabella Telmar: Movimenti"));
        QVERIFY(QFile::exists(m_home->path() + "/data/orvane/archivio/tabelle.sqlite"));

        // Loading the file that the child has just written also proves that this configuration
        // leads to the filled archive.
        Session session(ArchiveConfiguration::load(configFile()));
        QCOMPARE(sumOf(session, aliasTelmar, "select CassaOperativa as N from IntestazioneAgenzia"), 1.0);
        QCOMPARE(sumOf(session, aliasTelmar, "select ValoreEuro as N from IntestazioneAgenzia"), 1936.27);
        QCOMPARE(sumOf(session, aliasTelmar,
                     "select count(*) as N from IntestazioneAgenzia where FlagCoge = 'SI' and FlagLettore = 'NO'"),
            1.0);
        QCOMPARE(sumOf(session, aliasTelmar, "select count(*) as N from DsColonne where Colonna = 'AGEN'"), 1.0);
        QCOMPARE(sumOf(session, aliasTelmar,
                     "select count(*) as N from CausaliMastrino where Causale in ('MO01', 'MO25', 'MO34')"),
            3.0);
        QVERIFY(sumOf(session, aliasTelmar, "select count(*) as N from Titoli where Esito = 'A'") > 0);
        QVERIFY(sumOf(session, aliasTelmarStorico, "select count(*) as N from Titoli where Esito = 'A'") > 0);
        // The join counts only zones whose producer code, taken as an integer, is found in
        // Produttori. A zone pointing at no producer would bring the count below three.
        QVERIFY(sumOf(session, aliasTelmar,
                    "select count(*) as N from Zone z join Produttori p on "
                    "p.Codice = cast(z.CodiceProduttore as integer)")
            == 3.0);
    }

    void demoRefusesAnArchiveThatHoldsData()
    {
        QCOMPARE(admin("demo").exitCode, 0);
        const AdminRun again = admin("demo");
        QCOMPARE(again.exitCode, 3);
        QVERIFY(again.err.contains("contiene già dati"));
        Session session(ArchiveConfiguration::load(configFile()));
        // Still one row: the refused second run added nothing to the first.
        QCOMPARE(sumOf(session, aliasTelmar, "select count(*) as N from IntestazioneAgenzia"), 1.0);
        // Unlike demo, init accepts an archive that is already full and succeeds with nothing left
        // to create.
        const AdminRun init = admin("init");
        QCOMPARE(init.exitCode, 0);
        QVERIFY(init.out.contains("Tutte le tabelle esistono già."));
    }

    void badInputIsOneClearLineAndCreatesNothing_data()
    {
        // In both columns %1 stands for the home, whose path is not known until the case runs.
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("message");
        const QString local = "[TelmarLocale]\nDRIVER=SQLITE\nPATH=%1/locale\n";
        QTest::newRow("unknown driver") << "[Telmar]\nDRIVER=ORACLE\nPATH=%1/archivio\n" + local << "Driver 'ORACLE'";
        // The case makes un-file a plain file, so no folder can be created beneath it.
        QTest::newRow("folder that cannot be created")
            << "[Telmar]\nDRIVER=SQLITE\nPATH=%1/un-file/archivio\n" + local << "Impossibile creare la cartella";
        // HOST is an absolute path, which PostgreSQL clients take as the folder of a Unix socket.
        // Nothing is there, so the connection fails without any network.
        QTest::newRow("server that does not answer")
            << "[Telmar]\nDRIVER=POSTGRES\nHOST=%1/nessun-server\nDATABASE=orvane\n" + local
            << "Il server PostgreSQL %1/nessun-server non risponde";
        QTest::newRow("alias without driver") << "[Telmar]\nPATH=%1/archivio\n" + local << "non indica il DRIVER";
        QTest::newRow("section without name")
            << "/DRIVER=SQLITE\n[Telmar]\nDRIVER=SQLITE\nPATH=%1/archivio\n" + local << "una sezione senza nome";
        const QString archive = "[Telmar]\nDRIVER=SQLITE\nPATH=%1/archivio\n";
        // In the "later" rows the first location is sound and the last one is broken. They show
        // that every location is checked before the first is made: here /archivio could be
        // created, yet must not be.
        QTest::newRow("later folder that cannot be created")
            << archive + "[TelmarLocale]\nDRIVER=SQLITE\nPATH=%1/un-file/locale\n"
            << "Impossibile creare la cartella %1/un-file/locale dell'alias TelmarLocale";
        QTest::newRow("later server that does not answer")
            << archive + local + "[TelmarStorico]\nDRIVER=POSTGRES\nHOST=%1/nessun-server\nDATABASE=orvane\n"
            << "Il server PostgreSQL %1/nessun-server non risponde: controllare che sia avviato e raggiungibile e che "
               "PORT sia giusta (alias TelmarStorico";
    }
    void badInputIsOneClearLineAndCreatesNothing()
    {
        QFETCH(QString, config);
        QFETCH(QString, message);
        writeConfig(config.arg(m_home->path()));
        // Opening it for writing creates the empty file that the un-file paths run into, so it has
        // to come before the command.
        QFile plainFile(m_home->path() + "/un-file");
        QVERIFY(plainFile.open(QIODevice::WriteOnly));
        const AdminRun run = admin("init");
        QCOMPARE(run.exitCode, 1);
        // Uses replace() and not arg(), because some messages hold no %1 and arg() would warn
        // about a missing marker.
        QVERIFY2(run.err.contains(QString(message).replace("%1", m_home->path())), qPrintable(run.err));
        // One newline means one finished line: a second message, or a library's own text on a line
        // of its own, would raise the count.
        QCOMPARE(run.err.count('\n'), 1);
        QVERIFY(!run.out.contains("Creata"));
        for (const char* folder : { "/archivio", "/locale" })
            QVERIFY2(!QFileInfo::exists(m_home->path() + folder), folder);
    }

    // A folder on a network share is refused before anything is made, the
    // folders of the other locations included.
    void refusesAnSqliteFolderOnANetworkShare()
    {
        const QString share = m_home->path() + "/condivisa";
        QVERIFY(QDir().mkpath(share));
        writeConfig(QStringLiteral("[Telmar]\nDRIVER=SQLITE\nPATH=%1/archivio\n[TelmarLocale]\nDRIVER=SQLITE\n"
                                   "PATH=%1/locale\n[TelmarStorico]\nDRIVER=SQLITE\nPATH=%2/storico\n")
                        .arg(m_home->path(), share));
        // Only the share folder itself gets the altered type, not the storico folder beneath it,
        // which does not exist yet. Other paths keep their real type, so the first two locations
        // are judged as they are.
        FileSystemCheck::setTypeReader([&](const QString& path) -> std::optional<quint32> {
            return path == share ? quint32(0x6969) : FileSystemCheck::statfsType(path);
        });
        // The command runs in this process, so the variables that admin() would give a child are
        // set here. The data folder is not needed, as the configuration names each path in full.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home->path() + "/config"));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(m_home->path() + "/etc"));
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        const int exitCode = eseguiComandoAdmin({ "init" }, outStream, errStream);
        // Taken out before the checks, since a failing QCOMPARE returns at once. The reader refers
        // to the local share and must not outlive this case.
        FileSystemCheck::setTypeReader({});
        QCOMPARE(exitCode, int(AdminFailed));
        QCOMPARE(err,
            QStringLiteral("orvane-admin: La cartella %1/storico dell'alias TelmarStorico è su un disco di rete, dove "
                           "un archivio SQLite si guasta: tenerla su un disco di questo computer. Più casse "
                           "condividono un archivio attraverso PostgreSQL (DRIVER=POSTGRES)\n")
                .arg(share));
        for (const char* folder : { "/archivio", "/locale", "/condivisa/storico" })
            QVERIFY2(!QFileInfo::exists(m_home->path() + folder), folder);
    }

    // A damaged archive and a path that does not exist are reported in
    // Italian, each error once.
    void systemErrorsReadInItalianOnce_data()
    {
        // "pages" spoils the archive from byte 4096 on, "whole" from its first byte, and an empty
        // value leaves it intact.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("malformed archive") << "pages" << QStringList { "verifica" }
                                           << "il file dell'archivio è danneggiato";
        QTest::newRow("init over a file that is no archive")
            << "whole" << QStringList { "init" } << "il file non è un archivio SQLite";
        // HOME becomes the home's path when the case runs. The folder manca is never created, so
        // the PDF cannot be written.
        QTest::newRow("journal into a missing folder")
            << "" << QStringList { "giornale", "--cassa", "1", "--data", "14/12/2026", "--pdf", "HOME/manca/g.pdf" }
            << "file o cartella inesistente";
    }
    void systemErrorsReadInItalianOnce()
    {
        QFETCH(QString, damage);
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QCOMPARE(admin("demo").exitCode, 0);
        if (!damage.isEmpty()) {
            // Every page after the first (the catalogue) overwritten, or all.
            QFile archive(m_home->path() + "/data/orvane/archivio/tabelle.sqlite");
            QVERIFY(archive.open(QIODevice::ReadWrite));
            // SQLite's file header is at the very start. Sparing the first 4096 bytes keeps the
            // file recognisable as an archive with broken contents, while starting from 0 destroys
            // the header too. The size stays the same: in a file of 20480 bytes, "pages"
            // overwrites the last 16384.
            const qint64 from = damage == "pages" ? 4096 : 0;
            QVERIFY(archive.seek(from));
            archive.write(QByteArray(archive.size() - from, char(0x5a)));
        }
        arguments.replaceInStrings("HOME", m_home->path());
        // The C library of an Italian workstation gives its own texts in
        // Italian; Qt's and SQLite's stay in English.
        for (const QString& locale : { QString("C.UTF-8"), QString("it_IT.UTF-8") }) {
            const AdminRun run = admin(arguments, locale);
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(run.err.count(message) == 1, qPrintable(locale + ": " + run.err));
            // The English pieces are raw library texts, and "non esistente" is the C library's
            // Italian wording. Any of them would mean that a system text reached the operator
            // beside the suite's own message.
            QVERIFY2(!run.err.contains("malformed") && !run.err.contains("No such file") && !run.err.contains("Unable")
                    && !run.err.contains("non esistente"),
                qPrintable(locale + ": " + run.err));
        }
    }

    void unknownCommandShowsUsage()
    {
        const AdminRun run = admin("drop");
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.err.startsWith("Uso: orvane-admin init | demo"));
    }

    // Help, of the tool or of one command, is its usage on standard output;
    // it reads and writes no configuration.
    void helpPrintsTheUsageAndSucceeds_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("firstLine");
        // Also the answer to "init --help": init takes no arguments of its own and shares the
        // tool's general usage.
        const QString general = "Uso: orvane-admin init | demo | verifica | giornale | import | copia | ripristina | storno";
        QTest::newRow("--help") << QStringList { "--help" } << general;
        QTest::newRow("-h") << QStringList { "-h" } << general;
        QTest::newRow("init --help") << QStringList { "init", "--help" } << general;
        QTest::newRow("verifica --help") << QStringList { "verifica", "--help" } << "Uso: orvane-admin verifica";
        QTest::newRow("giornale --help") << QStringList { "giornale",
            "--help" } << "Uso: orvane-admin giornale --cassa N --data GG/MM/AAAA [--pdf FILE] [--csv FILE]";
        QTest::newRow("import -h") << QStringList { "import", "-h" }
                                   << "Uso: orvane-admin import ALIAS CARTELLA [--prova] [--salta-errori]";
        QTest::newRow("copia --help") << QStringList { "copia", "--help" } << "Uso: orvane-admin copia CARTELLA";
        QTest::newRow("ripristina -h") << QStringList { "ripristina", "-h" }
                                       << "Uso: orvane-admin ripristina COPIA [--sostituisci]";
        QTest::newRow("storno --help") << QStringList { "storno", "--help" }
                                       << "Uso: orvane-admin storno --cassa N --numero M --data GG/MM/AAAA [--si]";
    }
    void helpPrintsTheUsageAndSucceeds()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, firstLine);
        const AdminRun run = admin(arguments);
        QCOMPARE(run.exitCode, 0);
        // Only the first line is compared, so the explanations below it can change freely.
        QCOMPARE(run.out.section('\n', 0, 0), firstLine);
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
        QVERIFY(!QFile::exists(m_home->path() + "/config/orvane/archivi.ini"));
    }

    // A command called wrongly prints its own usage on standard error.
    void aWrongCallPrintsTheCommandsUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("firstLine");
        // An unknown command stays a wrong call even with --help after it.
        QTest::newRow("drop --help") << QStringList { "drop", "--help" } << "Uso: orvane-admin init | demo | verifica | giornale | import | copia | ripristina | storno";
        QTest::newRow("verifica with more") << QStringList { "verifica", "tutto" } << "Uso: orvane-admin verifica";
        // --help counts as a request only when it directly follows the command. After other
        // arguments it makes the call wrong: exit code 2, with the usage on standard error.
        QTest::newRow("giornale --help with more") << QStringList { "giornale", "--cassa", "1",
            "--help" } << "Uso: orvane-admin giornale --cassa N --data GG/MM/AAAA [--pdf FILE] [--csv FILE]";
        QTest::newRow("storno --help with more")
            << QStringList { "storno", "--cassa", "1", "--help" }
            << "Uso: orvane-admin storno --cassa N --numero M --data GG/MM/AAAA [--si]";
    }
    void aWrongCallPrintsTheCommandsUsage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, firstLine);
        const AdminRun run = admin(arguments);
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.err.section('\n', 0, 0), firstLine);
        QVERIFY(run.out.isEmpty());
    }

    // A broken later location leaves no schema behind in an earlier one; the
    // mended configuration then creates and fills every schema.
    void initAndDemoOnPostgres()
    {
        ORVANE_REQUIRE_ENGINE(test::Engine::Postgres);
        // The time in milliseconds keeps the schemas of separate runs apart. With adm1700000000000
        // the alias Telmar gets adm1700000000000_Telmar, which the error message below shows in
        // lower case.
        const QString schema = QStringLiteral("adm%1").arg(QDateTime::currentMSecsSinceEpoch());
        // Writes an alias's connection parameters as a section of the configuration file, one
        // KEY=value line each.
        auto section = [&schema](const QString& alias) {
            QString text = QStringLiteral("[%1]\n").arg(alias);
            const AliasParams params = test::TestArchive::postgresParams(schema + QLatin1Char('_') + alias);
            for (auto param = params.cbegin(); param != params.cend(); ++param)
                text += QStringLiteral("%1=%2\n").arg(param.key(), param.value());
            return text;
        };
        const QString config = section(aliasTelmar) + section(aliasTelmarLocale);
        writeConfig(config + "[TelmarStorico]\nDRIVER=SQLITE\nPATH=" + m_home->path() + "/un-file/storico\n");
        // The unnamed QFile creates the file and closes it at the end of the statement. That is
        // enough to make the storico folder above impossible.
        QFile(m_home->path() + "/un-file").open(QIODevice::WriteOnly);
        QCOMPARE(admin("init").exitCode, 1);
        {
            // Telmar comes first and its server answers, so the missing schema proves that init
            // stopped before making anything. The braces end this session before the configuration
            // is replaced.
            Session session(ArchiveConfiguration::load(configFile()));
            ORVANE_VERIFY_STORAGE_ERROR(session.database(aliasTelmar), StorageError::Kind::Connection,
                "Lo schema " + schema.toLower() + "_telmar dell'alias Telmar non esiste");
        }

        writeConfig(config + section(aliasTelmarStorico));
        const AdminRun run = admin("demo");
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // TelmarStorico is the location that was broken before, so its table shows that the mended
        // section is in use.
        QVERIFY(run.out.contains("Creata la tabella TelmarStorico: Titoli"));
        Session session(ArchiveConfiguration::load(configFile()));
        QCOMPARE(sumOf(session, aliasTelmar, "select ValoreEuro as N from IntestazioneAgenzia"), 1936.27);
        QCOMPARE(admin("demo").exitCode, 3);
        // On an archive that has everything, only the suite's own lines.
        const AdminRun again = admin("init");
        QCOMPARE(again.exitCode, 0);
        // The PostgreSQL client library prints server notices on standard error by default, so an
        // empty stream also shows that none came through.
        QVERIFY2(again.err.isEmpty(), qPrintable(again.err));
        QVERIFY(again.out.contains("Tutte le tabelle esistono già."));
    }
};

ORVANE_TEST(AdminTest)

#include "tst_admin.moc"
