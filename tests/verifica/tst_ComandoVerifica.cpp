/*
 * Runs the orvane-admin program as a separate process and checks its exit code, its error output
 * and its closing line. A normal case writes a configuration for a temporary archive, fills it
 * with the demo command, damages it with one SQL statement if the case has one, and then runs
 * verifica. The last test points the configuration at a folder that does not exist.
 */
#include "TestArchive.h"
#include "TestRegistry.h"

#include "archive/Aliases.h"
#include "archive/Database.h"
#include "archive/Session.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

using namespace orvane;
using namespace orvane::test;

namespace {

struct Esito {
    int codice;
    QString out;
    QString err;
};

// orvane-admin with its configuration in the given folder.
Esito orvaneAdmin(const QString& cartella, const QString& comando)
{
    // The child inherits the environment except for the three XDG variables, which lead into the
    // test's folder. Configuration or data of the user running the tests thus stays out of the
    // result.
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", cartella + "/config");
    environment.insert("XDG_CONFIG_DIRS", cartella + "/etc");
    environment.insert("XDG_DATA_HOME", cartella + "/data");
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(ORVANE_ADMIN), { comando });
    // Allows two minutes instead of Qt's default of 30 seconds. The exit code and both streams are
    // read after this wait.
    process.waitForFinished(120000);
    return { process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
        QString::fromUtf8(process.readAllStandardError()) };
}

// Writes one section per alias with its parameters as name=value lines, below the folder that
// orvaneAdmin() passes as XDG_CONFIG_HOME. The file is closed when the function returns, so its
// content is complete before the program starts. QVERIFY needs a function returning void.
void scriviConfigurazione(const QString& cartella, const QMap<QString, AliasParams>& alias)
{
    QDir().mkpath(cartella + "/config/orvane");
    QFile file(cartella + "/config/orvane/archivi.ini");
    QVERIFY(file.open(QIODevice::WriteOnly));
    for (auto a = alias.cbegin(); a != alias.cend(); ++a) {
        file.write(QStringLiteral("[%1]\n").arg(a.key()).toUtf8());
        for (auto p = a->cbegin(); p != a->cend(); ++p)
            file.write(QStringLiteral("%1=%2\n").arg(p.key(), p.value()).toUtf8());
    }
}

} // namespace

// orvane-admin verifica as the administrator runs it: the demo archive is
// whole, a damaged one is reported with exit code 4, one that cannot be
// read with 1; it never creates what is missing.
class ComandoVerificaTest : public QObject {
    Q_OBJECT

private slots:
    void esiti_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<QString>("danno");
        QTest::addColumn<int>("codice");
        QTest::addColumn<QString>("ultimaRiga");
        for (Engine engine : { Engine::Sqlite, Engine::Postgres }) {
            const QString nome = engineName(engine);
            QTest::addRow("%s: demo archive", qPrintable(nome))
                << engine << QString() << 0 << "Verifica completata: nessun problema trovato.";
            // One problem also checks the singular wording of the closing line; the next case
            // checks the plural.
            QTest::addRow("%s: counter behind", qPrintable(nome))
                << engine << "update IntestazioneAgenzia set NumRegCassa1 = 3" << 4
                << "Verifica completata: 1 problema trovato.";
            QTest::addRow("%s: receipts settled without column rows", qPrintable(nome))
                << engine << "update Titoli set Esito = 'I'" << 4 << "Verifica completata: 5 problemi trovati.";
        }
    }

    void esiti()
    {
        QFETCH(Engine, engine);
        QFETCH(QString, danno);
        QFETCH(int, codice);
        QFETCH(QString, ultimaRiga);
        ORVANE_REQUIRE_ENGINE(engine);
        TestArchive archivio(engine);
        QMap<QString, AliasParams> alias;
        // The program has to open the same three databases that the test's own session uses.
        for (const QString& nome : { aliasTelmar, aliasTelmarLocale, aliasTelmarStorico })
            alias.insert(nome, archivio.params(nome));
        scriviConfigurazione(archivio.folder(), alias);
        const Esito demo = orvaneAdmin(archivio.folder(), "demo");
        QVERIFY2(demo.codice == 0, qPrintable(demo.err));
        // The damage comes after demo has filled the tables and before verifica reads them; an
        // empty string means the archive is left as it is.
        if (!danno.isEmpty())
            archivio.session().database(aliasTelmar).execute(danno);

        const Esito verifica = orvaneAdmin(archivio.folder(), "verifica");
        QVERIFY2(verifica.codice == codice, qPrintable(verifica.out + verifica.err));
        // Problems found are a result, not a failure of the program, so even with exit code 4 the
        // error stream stays empty.
        QVERIFY2(verifica.err.isEmpty(), qPrintable(verifica.err));
        // Empty parts are skipped because the newline ending the output would otherwise yield an
        // empty last line.
        QCOMPARE(verifica.out.split('\n', Qt::SkipEmptyParts).last(), ultimaRiga);
    }

    // The folder is absent before the run and must be absent after it, since a check that created
    // it would turn a wrong path into an empty archive.
    void archivioIrraggiungibile()
    {
        QTemporaryDir cartella;
        const QString mancante = cartella.path() + "/manca";
        scriviConfigurazione(cartella.path(), { { aliasTelmar, { { "DRIVER", "SQLITE" }, { "PATH", mancante } } } });
        const Esito verifica = orvaneAdmin(cartella.path(), "verifica");
        QCOMPARE(verifica.codice, 1);
        QVERIFY2(verifica.err.startsWith("orvane-admin: "), qPrintable(verifica.err));
        QVERIFY(!QFileInfo::exists(mancante));
    }
};

ORVANE_TEST(ComandoVerificaTest)

#include "tst_ComandoVerifica.moc"
