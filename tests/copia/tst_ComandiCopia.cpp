/*
 * Runs the orvane-admin program as a child process and checks its exit codes, its output and the
 * archive it leaves. Each test builds a TestArchive, saves that archive's aliases as the user
 * configuration so the child finds the same data, and then calls copia and ripristina through
 * orvaneAdmin(). Test and child share the data through the configuration file and the running
 * programs through XDG_RUNTIME_DIR. Row counts in Produttori tell whether a restore wrote
 * something.
 */
#include "TestArchive.h"
#include "TestRegistry.h"

#include "archive/Aliases.h"
#include "archive/Session.h"
#include "archive/Table.h"
#include "suite/PublishedTitle.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace orvane;
using namespace orvane::test;

namespace {

// What one run of the program left: its exit code and its two output streams, decoded as UTF-8.
struct Esito {
    int codice;
    QString out;
    QString err;
};

// orvane-admin with the configuration of the test archive (TestArchive
// points XDG_CONFIG_HOME into its folder) and its own running-program registry.
Esito orvaneAdmin(const QStringList& argomenti, const QString& registro)
{
    QProcess process;
    // Starts from the current environment, so the child also gets the XDG_CONFIG_HOME set by
    // TestArchive; only the registry folder is replaced.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", registro);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(ORVANE_ADMIN), argomenti);
    // Waits up to two minutes, because a copy or a restore can outlast the 30 seconds QProcess
    // allows by default.
    process.waitForFinished(120000);
    return { process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
        QString::fromUtf8(process.readAllStandardError()) };
}

void scriviConfigurazione(const TestArchive& archivio)
{
    // Must run after the TestArchive is built and before the first orvaneAdmin() call, as the
    // child learns the archive's location only from this file.
    ArchiveConfiguration configurazione;
    for (const QString& alias : { aliasTelmar, aliasTelmarLocale, aliasTelmarStorico })
        configurazione.setAlias(alias, archivio.params(alias));
    configurazione.save(ArchiveConfiguration::userFilePath());
}

void aggiungiProduttore(Session& session, int codice)
{
    Table produttori(session, aliasTelmar, "Produttori");
    produttori.open();
    produttori.append();
    produttori.fieldByName("Codice").setValue(codice);
    produttori.fieldByName("Nominativo").setValue("ROSSI MARIO");
    produttori.post();
}

int produttori(Session& session)
{
    Table produttori(session, aliasTelmar, "Produttori");
    produttori.open();
    return produttori.recordCount();
}

} // namespace

// orvane-admin copia and ripristina as the administrator runs them: what
// they print and their exit codes.
class ComandiCopiaTest : public QObject {
    Q_OBJECT

private slots:
    // A copy prints its folder; a restore into an archive holding data is
    // refused with 3, while a program runs with 1, and writes nothing; with
    // --sostituisci it says where the old archive went.
    void copiaERipristino_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::newRow("sqlite") << Engine::Sqlite;
        QTest::newRow("postgres") << Engine::Postgres;
    }
    void copiaERipristino()
    {
        QFETCH(Engine, engine);
        ORVANE_REQUIRE_ENGINE(engine);
        QTemporaryDir registro;
        // Set in this process too, so that the PublishedTitle below registers in the same folder
        // the child is given.
        qputenv("XDG_RUNTIME_DIR", registro.path().toUtf8());
        QTemporaryDir copie;
        TestArchive archivio(engine);
        scriviConfigurazione(archivio);
        aggiungiProduttore(archivio.session(), 10);

        const Esito copia = orvaneAdmin({ "copia", copie.path() }, registro.path());
        QCOMPARE(copia.codice, 0);
        const QString cartella = copia.out.trimmed();
        QVERIFY2(QFileInfo(cartella + "/manifesto.json").isFile(), qPrintable(copia.out + copia.err));
        // The printed folder must lie directly inside the one passed on the command line.
        QCOMPARE(QFileInfo(cartella).dir().path(), copie.path());

        // The copy holds one producer and the archive now two, so a count of 2 means untouched and
        // 1 means restored.
        aggiungiProduttore(archivio.session(), 11);
        const Esito pieno = orvaneAdmin({ "ripristina", cartella }, registro.path());
        QCOMPARE(pieno.codice, 3);
        QVERIFY2(pieno.err.contains("contiene già dati"), qPrintable(pieno.err));
        QCOMPARE(produttori(archivio.session()), 2);

        {
            // Published only inside this block: the same command succeeds below once the title is
            // destroyed.
            PublishedTitle vellor(QStringLiteral("Vellor"));
            QVERIFY(vellor.isPublished());
            const Esito inUso = orvaneAdmin({ "ripristina", cartella, "--sostituisci" }, registro.path());
            QCOMPARE(inUso.codice, 1);
            QVERIFY2(inUso.err.contains("Vellor"), qPrintable(inUso.err));
            QCOMPARE(produttori(archivio.session()), 2);
        }

        const Esito sostituito = orvaneAdmin({ "ripristina", cartella, "--sostituisci" }, registro.path());
        QCOMPARE(sostituito.codice, 0);
        QVERIFY2(sostituito.out.startsWith("L'archivio precedente di Telmar è stato messo da parte in "),
            qPrintable(sostituito.out + sostituito.err));
        // A new session, because the archive the first one opened has been set aside and another
        // stands in its place.
        auto dopo = archivio.otherSession();
        QCOMPARE(produttori(*dopo), 1);
    }

    // Failures are one line with the reason and exit 1; a damaged copy names
    // its damage and nothing is written.
    void errori()
    {
        QTemporaryDir registro;
        QTemporaryDir copie;
        TestArchive archivio(Engine::Sqlite);
        scriviConfigurazione(archivio);
        const Esito mancante = orvaneAdmin({ "copia", copie.path() + "/manca" }, registro.path());
        QCOMPARE(mancante.codice, 1);
        // Compared whole, to pin the program name in front, the single line and the final newline.
        QCOMPARE(mancante.err, "orvane-admin: La cartella " + copie.path() + "/manca non esiste\n");

        const QString cartella = orvaneAdmin({ "copia", copie.path() }, registro.path()).out.trimmed();
        // The manifest stays and still lists this archive, so the restore can tell that the file
        // is gone.
        QVERIFY(QFile::remove(cartella + "/Telmar/tabelle.sqlite"));
        const Esito danneggiata = orvaneAdmin({ "ripristina", cartella }, registro.path());
        QCOMPARE(danneggiata.codice, 1);
        QVERIFY2(danneggiata.err.contains("Manca il file"), qPrintable(danneggiata.err));
        // Without a folder argument the exit code is 2, distinct from the 1 of a failed command.
        QCOMPARE(orvaneAdmin({ "ripristina" }, registro.path()).codice, 2);
    }
};

ORVANE_TEST(ComandiCopiaTest)

#include "tst_ComandiCopia.moc"
