/*
 * Reverses a registration over a connection that a proxy cuts at a chosen moment of the commit,
 * then checks both what the caller is told and what the archive holds. init books registration 42
 * on a new PostgreSQL archive. The test opens a second session whose aliasTelmar goes through the
 * proxy, while the results are read over the direct one. Either cut must end with a single
 * reversal, 43.
 */
#include "TestArchive.h"
#include "TestRegistry.h"
#include "posting/ProxyInterrotto.h"
#include "storno/RegistrazioniDaStornare.h"

#include "archive/Aliases.h"
#include "archive/StorageError.h"
#include "storno/StornoRegistrazione.h"

#include <QTest>

using namespace orvane;
using namespace orvane::test;

// The connection to the PostgreSQL archive breaks while the reversal
// commits: before the server has the commit the operator is told nothing
// was written and reverses again, after it the reversal is reported booked.
// Either way it is booked once.
class StornoInterrottoTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestArchive> m_archive;

private slots:
    void init()
    {
        ORVANE_REQUIRE_ENGINE(Engine::Postgres);
        m_archive = std::make_unique<TestArchive>(Engine::Postgres);
        preparaArchivio(m_archive->session());
        registraSaldoVellor(m_archive->session());
    }

    void cleanup() { m_archive.reset(); }

    void theOperatorIsToldWhetherTheReversalWasBooked_data()
    {
        QTest::addColumn<int>("taglio");
        QTest::addColumn<bool>("scritto");
        // The cut travels as an int, the column's type, and is turned back into the enum when the
        // proxy is built.
        QTest::newRow("cut before the server has the commit")
            << int(ProxyInterrotto::Taglio::PrimaDellaConferma) << false;
        QTest::newRow("cut after the server committed") << int(ProxyInterrotto::Taglio::DopoLaConferma) << true;
    }

    void theOperatorIsToldWhetherTheReversalWasBooked()
    {
        QFETCH(int, taglio);
        QFETCH(bool, scritto);
        // The proxy is given the server's Unix socket, whose file PostgreSQL names .s.PGSQL.
        // followed by the port; clients reach it on its own TCP port.
        ProxyInterrotto proxy(
            TestArchive::postgresSocket() + QStringLiteral("/.s.PGSQL.") + TestArchive::postgresPort(),
            ProxyInterrotto::Taglio(taglio));
        std::unique_ptr<Session> postazione = m_archive->otherSession();
        AliasParams archivio = m_archive->params(aliasTelmar);
        archivio.insert(QStringLiteral("HOST"), QStringLiteral("127.0.0.1"));
        archivio.insert(QStringLiteral("PORT"), QString::number(proxy.porta()));
        // Replaced on this session only, and before the reversal uses it.
        postazione->addSessionAlias(aliasTelmar, archivio);
        StornoRegistrazione storno(*postazione);
        const int originale = contatoreIniziale + 1;

        EsitoStorno esito;
        QString errore;
        try {
            esito = storno.Esegui(1, originale, dataDiLavoro());
        } catch (const StorageError& e) {
            errore = e.message();
        }

        // Without this check a cut that never happened could pass for a commit that survived it.
        QVERIFY(proxy.tagliato());
        // When Esegui throws, esito keeps its initial value, and eseguito is expected to be false
        // there.
        QCOMPARE(esito.eseguito, scritto);
        if (!scritto) {
            QVERIFY2(errore.contains("nulla è stato scritto"), qPrintable(errore));
            QCOMPARE(leggiRighe(m_archive->session(), aliasTelmar, "Storni").size(), 0);
            // The same object tries again after the cut. The failed attempt must have used up no
            // number, so the reversal is 43 here too.
            esito = storno.Esegui(1, originale, dataDiLavoro());
            QVERIFY2(esito.eseguito, qPrintable(esito.motivo));
        }
        QCOMPARE(esito.storno.numero, originale + 1);
        QCOMPARE(leggiRighe(m_archive->session(), aliasTelmar, "Storni").size(), 1);
        QCOMPARE(contatore(m_archive->session()), originale + 1);
    }
};

ORVANE_TEST(StornoInterrottoTest)

#include "tst_StornoInterrotto.moc"
