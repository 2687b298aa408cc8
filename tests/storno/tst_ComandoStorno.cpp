/*
 * Runs the reversal command in process, feeding it arguments and a typed answer and reading back
 * its two output streams and its exit code. The data method crosses seven situations with both
 * engines, and the test method builds a new archive for each row, with registration 42 already
 * booked. The command is given no session, so the aliases are saved to the user's configuration
 * file before it runs. Afterwards the registration counter tells whether anything was booked.
 */
#include "TestArchive.h"
#include "TestRegistry.h"
#include "storno/RegistrazioniDaStornare.h"

#include "archive/Aliases.h"
#include "archive/ArchiveConfiguration.h"
#include "programs/admin/ComandoStorno.h"

#include <QTest>

using namespace orvane;
using namespace orvane::test;

// orvane-admin storno: without --si it shows the registration and asks,
// booking only on "s"; each outcome has its exit code, and only a booked
// reversal changes the archive.
class ComandoStornoTest : public QObject {
    Q_OBJECT

private slots:
    void esiti_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<QStringList>("argomenti");
        QTest::addColumn<QString>("risposta");
        QTest::addColumn<int>("codice");
        QTest::addColumn<QString>("atteso");
        const QStringList registrazione { "--cassa", "1", "--numero", "42", "--data", "14/12/2026" };
        for (Engine engine : { Engine::Sqlite, Engine::Postgres }) {
            const char* nome = engine == Engine::Sqlite ? "sqlite" : "postgres";
            QTest::addRow("%s: confirmed on the terminal", nome)
                << engine << registrazione << "s\n"
                << 0 << "Storno registrato con il numero 00043 del 14/12/2026";
            QTest::addRow("%s: --si", nome)
                << engine << registrazione + QStringList { "--si" } << "" << 0 << "Storno registrato con il numero";
            // A bare newline takes the default of the [s/N] prompt, which is no, and ends with
            // code 3.
            QTest::addRow("%s: not confirmed", nome) << engine << registrazione << "\n" << 3 << "storno non confermato";
            // With --si no question is asked, so code 3 here comes from the missing registration
            // and not from an unanswered prompt.
            QTest::addRow("%s: not found", nome)
                << engine << QStringList { "--cassa", "1", "--numero", "7", "--data", "14/12/2026", "--si" } << "" << 3
                << "non esiste in archivio";
            QTest::addRow("%s: unknown desk", nome)
                << engine << QStringList { "--cassa", "5", "--numero", "42", "--data", "14/12/2026" } << "" << 2
                << "cassa non valida";
            // February has no 31st: the text has the right shape but names no day.
            QTest::addRow("%s: bad date", nome)
                << engine << QStringList { "--cassa", "1", "--numero", "42", "--data", "31/02/2026" } << "" << 2
                << "data non valida";
            QTest::addRow("%s: missing option", nome)
                << engine << QStringList { "--cassa", "1", "--numero", "42" } << "" << 2 << "Uso: orvane-admin storno";
        }
    }

    void esiti()
    {
        QFETCH(Engine, engine);
        QFETCH(QStringList, argomenti);
        QFETCH(QString, risposta);
        QFETCH(int, codice);
        QFETCH(QString, atteso);
        ORVANE_REQUIRE_ENGINE(engine);
        TestArchive archivio(engine);
        preparaArchivio(archivio.session());
        registraSaldoVellor(archivio.session());
        ArchiveConfiguration configurazione;
        for (const QString& alias : { aliasTelmar, aliasTelmarLocale, aliasTelmarStorico })
            configurazione.setAlias(alias, archivio.params(alias));
        configurazione.save(ArchiveConfiguration::userFilePath());
        // Read after the set-up has booked 42, so a booked reversal shows as exactly one step,
        // from 42 to 43.
        const int contatorePrima = contatore(archivio.session());

        QString terminale = risposta;
        QString out;
        QString err;
        QTextStream in(&terminale);
        QTextStream uscita(&out);
        QTextStream errori(&err);
        const int esito = eseguiStorno(argomenti, in, uscita, errori);
        uscita.flush();
        errori.flush();

        QCOMPARE(esito, codice);
        // The rows don't say which stream carries the text, so both are searched together.
        QVERIFY2((out + err).contains(atteso), qPrintable(out + err));
        QCOMPARE(contatore(archivio.session()), contatorePrima + (codice == 0 ? 1 : 0));
        // Only the rows with an answer, the bare newline included, get as far as the question; the
        // others pass --si or fail on their arguments.
        if (!risposta.isEmpty())
            QVERIFY2(
                out.contains("Confermi lo storno della registrazione 00042 del 14/12/2026? [s/N]"), qPrintable(out));
    }
};

ORVANE_TEST(ComandoStornoTest)

#include "tst_ComandoStorno.moc"
