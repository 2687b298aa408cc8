#include "TestArchive.h"
#include "TestRegistry.h"

#include "archive/Aliases.h"
#include "archive/ArchiveConfiguration.h"
#include "archive/Query.h"
#include "archive/Session.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace orvane;

namespace {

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

    QString configFile() const { return m_home->path() + "/config/orvane/archivi.ini"; }

    AdminRun admin(const QString& command)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", m_home->path() + "/config");
        environment.insert("XDG_CONFIG_DIRS", m_home->path() + "/etc");
        environment.insert("XDG_DATA_HOME", m_home->path() + "/data");
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(ORVANE_ADMIN), { command });
        process.waitForFinished(60000);
        return { process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError()) };
    }

    void writeConfig(const QString& text)
    {
        QDir().mkpath(QFileInfo(configFile()).absolutePath());
        QFile file(configFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    double sumOf(Session& session, const QString& alias, const QString& sql)
    {
        Query query(session, alias, sql);
        query.open();
        return query.asFloat("N");
    }

private slots:
    void init() { m_home = std::make_unique<QTemporaryDir>(); }

    void demoOnAFreshMachineWritesConfigurationAndFillsTheArchive()
    {
        const AdminRun run = admin("demo");
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
        QVERIFY(run.out.contains("Configurazione degli archivi scritta in " + configFile()));
        QVERIFY(run.out.contains("Creata la tabella Telmar: Movimenti"));
        QVERIFY(QFile::exists(m_home->path() + "/data/orvane/archivio/tabelle.sqlite"));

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
        QCOMPARE(sumOf(session, aliasTelmar, "select count(*) as N from IntestazioneAgenzia"), 1.0);
        const AdminRun init = admin("init");
        QCOMPARE(init.exitCode, 0);
        QVERIFY(init.out.contains("Tutte le tabelle esistono già."));
    }

    void badInputIsOneClearLineAndCreatesNothing_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("message");
        const QString local = "[TelmarLocale]\nDRIVER=SQLITE\nPATH=%1/locale\n";
        QTest::newRow("unknown driver") << "[Telmar]\nDRIVER=ORACLE\nPATH=%1/archivio\n" + local << "Driver 'ORACLE'";
        QTest::newRow("folder that cannot be created")
            << "[Telmar]\nDRIVER=SQLITE\nPATH=%1/un-file/archivio\n" + local << "Impossibile creare la cartella";
        QTest::newRow("server that does not answer")
            << "[Telmar]\nDRIVER=POSTGRES\nHOST=%1/nessun-server\nDATABASE=orvane\n" + local
            << "Impossibile collegarsi al server";
        QTest::newRow("alias without driver") << "[Telmar]\nPATH=%1/archivio\n" + local << "non indica il DRIVER";
    }
    void badInputIsOneClearLineAndCreatesNothing()
    {
        QFETCH(QString, config);
        QFETCH(QString, message);
        writeConfig(config.arg(m_home->path()));
        QFile plainFile(m_home->path() + "/un-file");
        QVERIFY(plainFile.open(QIODevice::WriteOnly));
        const AdminRun run = admin("init");
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QCOMPARE(run.err.count('\n'), 1);
        QVERIFY(!run.out.contains("Creata"));
        QVERIFY(!QFile::exists(m_home->path() + "/locale/tabelle.sqlite"));
    }

    void unknownCommandShowsUsage()
    {
        const AdminRun run = admin("drop");
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.err.startsWith("Uso: orvane-admin init | demo"));
    }

    void helpPrintsTheUsageAndSucceeds_data()
    {
        QTest::addColumn<QString>("option");
        QTest::newRow("--help") << "--help";
        QTest::newRow("-h") << "-h";
    }
    void helpPrintsTheUsageAndSucceeds()
    {
        QFETCH(QString, option);
        const AdminRun run = admin(option);
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.startsWith("Uso: orvane-admin init | demo"));
        QVERIFY(run.err.isEmpty());
        QVERIFY(!QFile::exists(m_home->path() + "/config/orvane/archivi.ini"));
    }

    void initAndDemoOnPostgres()
    {
        const QString socket = test::TestArchive::postgresSocket();
        if (socket.isEmpty())
            QSKIP("PostgreSQL di prova non avviato (ORVANE_PG_SOCKET)");
        const QString schema = QStringLiteral("adm%1").arg(QDateTime::currentMSecsSinceEpoch());
        QString config;
        for (const QString& alias : { aliasTelmar, aliasTelmarLocale, aliasTelmarStorico })
            config
                += QStringLiteral("[%1]\nDRIVER=POSTGRES\nHOST=%2\nDATABASE=postgres\nUSER=postgres\nSCHEMA=%3_%1\n\n")
                       .arg(alias, socket, schema);
        writeConfig(config);
        const AdminRun run = admin("demo");
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY(run.out.contains("Creata la tabella TelmarStorico: Titoli"));
        Session session(ArchiveConfiguration::load(configFile()));
        QCOMPARE(sumOf(session, aliasTelmar, "select ValoreEuro as N from IntestazioneAgenzia"), 1936.27);
        QCOMPARE(admin("demo").exitCode, 3);
    }
};

ORVANE_TEST(AdminTest)

#include "tst_admin.moc"
