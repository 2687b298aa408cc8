/*
 * Each data row opens the archive over TCP with one alias parameter or the password file changed,
 * then either stores and rereads a Zone row or must get a StorageError with the expected opening
 * words. The port, certificates and passwords come from files in the server's directory.
 * PGPASSFILE is state of the whole process, so it is set before the session connects and put back
 * after each row.
 */
#include "TestArchive.h"
#include "TestRegistry.h"

#include "archive/Aliases.h"
#include "archive/ArchiveConfiguration.h"
#include "archive/ArchiveSetup.h"
#include "archive/Session.h"
#include "archive/StorageError.h"
#include "archive/Table.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace orvane;
using namespace orvane::test;

namespace {

// What the test server's start left for the network cases.
QString serverFile(const QString& name)
{
    return qEnvironmentVariable("ORVANE_PG_SOCKET") + QLatin1Char('/') + name;
}

// Empty when the port file cannot be opened, which init takes to mean that the server is not on
// the network.
QString networkPort()
{
    QFile file(serverFile(QStringLiteral("rete.porta")));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).trimmed() : QString();
}

// A port on the loopback where nothing listens.
QString closedPort()
{
    // With port 55432 this gives 56432. An empty port counts as 0 and gives 1000, which matters
    // because Qt Test builds the data rows before it calls init.
    return QString::number(networkPort().toInt() + 1000);
}

} // namespace

// The archive on a PostgreSQL server reached over TCP, as an agency runs
// it: the password from a password file, TLS with the server's certificate
// checked, and each refusal told in Italian naming the server.
class PostgresNetworkTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QByteArray m_passwordFile;

    // The random number gives each call a schema of its own, so rows left by another case do not
    // disturb the count of one Zone record. With verify-full the certificate must also match the
    // host, 127.0.0.1.
    AliasParams networkParams()
    {
        return { { "DRIVER", "POSTGRES" }, { "HOST", "127.0.0.1" }, { "PORT", networkPort() },
            { "DATABASE", "postgres" }, { "USER", "orvane_rete" },
            { "SCHEMA", QStringLiteral("rete%1").arg(QRandomGenerator::global()->generate()) },
            { "SSLMODE", "verify-full" }, { "SSLROOTCERT", serverFile("ssl/ca.crt") } };
    }

    QString writePasswordFile(const QString& content)
    {
        const QString path = m_dir.filePath("pgpass");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        file.write(content.toUtf8());
        // On Unix libpq ignores a password file that group or others can read, so access is cut
        // down to the owner.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }

private slots:
    void initTestCase() { m_passwordFile = qgetenv("PGPASSFILE"); }

    void init()
    {
        ORVANE_REQUIRE_ENGINE(Engine::Postgres);
        ORVANE_REQUIRE(networkPort().isEmpty()
                ? QStringLiteral("PostgreSQL di prova: il server non ascolta in rete (pgcluster.sh start <cartella> rete)")
                : QString());
    }

    // Runs after every data row, failed ones included, so no row's password file stays in force
    // for later tests.
    void cleanup() { qputenv("PGPASSFILE", m_passwordFile); }

    void overTheNetwork_data()
    {
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("passwords");
        // An empty message means the connection must succeed; otherwise it is the beginning of the
        // expected error, not its whole text.
        QTest::addColumn<QString>("message");
        const QString server = "127.0.0.1:" + networkPort();
        const QString right = "right";
        QTest::newRow("certificate checked in full") << "" << "" << right << "";
        QTest::newRow("TLS required") << "SSLMODE"
                                      << "require" << right << "";
        QTest::newRow("password refused") << "" << "" << "wrong"
                                          << "Il server PostgreSQL " + server
                + " ha rifiutato la password dell'utente orvane_rete: controllare ~/.pgpass o il file di servizio";
        // The expected text stops before the advice on where to look, since only the beginning is
        // compared.
        QTest::newRow("no password") << "" << "" << "none"
                                     << "Il server PostgreSQL " + server
                + " ha rifiutato la password dell'utente orvane_rete";
        // The .invalid domain is reserved and never resolves, so the failure comes from the name
        // lookup. Only HOST changes, so the message still carries the network port.
        QTest::newRow("unknown host") << "HOST"
                                      << "nessun-server.invalid" << right
                                      << "Server PostgreSQL nessun-server.invalid:" + networkPort()
                + " sconosciuto: controllare HOST in archivi.ini";
        QTest::newRow("server down") << "PORT" << closedPort() << right
                                     << "Il server PostgreSQL 127.0.0.1:" + closedPort() + " non risponde";
        // Only the CA file differs from the first row, which must connect, so the refusal can come
        // only from the certificate check.
        QTest::newRow("certificate refused")
            << "SSLROOTCERT" << serverFile("ssl/altra-ca.crt") << right
            << "Il certificato del server PostgreSQL " + server + " è stato rifiutato: controllare SSLROOTCERT";
        QTest::newRow("unknown TLS mode")
            << "SSLMODE"
            << "always" << right
            << "SSLMODE 'always' dell'alias Telmar non valido: usare uno tra disable, allow, prefer, require, "
               "verify-ca, verify-full";
        QTest::newRow("password in the configuration")
            << "PASSWORD"
            << "segreta" << right << "La password dell'alias Telmar non va scritta in archivi.ini";
    }

    void overTheNetwork()
    {
        QFETCH(QString, parameter);
        QFETCH(QString, value);
        QFETCH(QString, passwords);
        QFETCH(QString, message);
        QFile rightPasswords(serverFile("rete.pgpass"));
        QVERIFY(rightPasswords.open(QIODevice::ReadOnly));
        QString content = QString::fromUtf8(rightPasswords.readAll());
        // Only the password field after the user name is replaced. The host, port and database
        // fields still match, so libpq sends a wrong password instead of finding none.
        if (passwords == "wrong")
            content.replace(QRegularExpression(":orvane_rete:[0-9a-f]+"), ":orvane_rete:sbagliata");
        else if (passwords == "none")
            content.clear();
        // libpq looks up PGPASSFILE when it connects, so this must come before the session first
        // reaches the server.
        qputenv("PGPASSFILE", writePasswordFile(content).toUtf8());

        // The row's parameter takes the place of the default one, as with HOST, or is added to the
        // set, as with PASSWORD.
        AliasParams params = networkParams();
        if (!parameter.isEmpty())
            params.insert(parameter, value);
        Session session { ArchiveConfiguration() };
        session.addSessionAlias(aliasTelmar, params);
        // The second alias is a local SQLite archive, so only Telmar depends on the network.
        session.addSessionAlias(aliasTelmarLocale, { { "DRIVER", "SQLITE" }, { "PATH", m_dir.filePath("locale") } });
        session.setCreateMissing(true);
        // The aliases are added outside the try, so a refusal must come from the table work below
        // to reach the catch.
        try {
            createMissingTables(session);
            Table zone(session, aliasTelmar, "Zone");
            zone.open();
            zone.append();
            zone.fieldByName("CodiceZona").setValue("RETE");
            zone.post();
            zone.close();
            // Reopening makes the count come from a fresh read of the table after the post.
            zone.open();
            QCOMPARE(zone.recordCount(), 1);
            QVERIFY2(message.isEmpty(), "the server let the connection in");
        } catch (const StorageError& error) {
            // This check must stand first: every text starts with an empty string, so the next one
            // would let an error through in a row that should connect.
            QVERIFY2(!message.isEmpty(), qPrintable(error.message()));
            QVERIFY2(error.message().startsWith(message), qPrintable(error.message()));
            QVERIFY2(!error.message().contains("sbagliata"), "the password is shown");
        }
    }
};

ORVANE_TEST(PostgresNetworkTest)

#include "tst_postgresnetwork.moc"
