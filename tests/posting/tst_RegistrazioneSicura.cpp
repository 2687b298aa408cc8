/*
 * Posts registrations through ScriviRegistrazione on a real archive and checks that each is stored
 * whole or not at all. The fixture builds a new TestArchive for each test; a desk object fills the
 * work tables and posts, and the archive is then read back for rows, receipt outcomes and the
 * counter. Failures come from setBeforePost hooks that throw, and rivalry between desks from a
 * second session on the same archive. The expected values rest on 42 being the next number, so a
 * stored posting must move the counter by one and a failed one must leave it alone.
 */
#include "Postazione.h"
#include "TestArchive.h"
#include "TestRegistry.h"

#include "archive/Aliases.h"
#include "archive/StorageError.h"
#include "archive/Table.h"
#include "suite/RecordingMessages.h"

#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <chrono>
#include <thread>

using namespace orvane;
using namespace orvane::test;

namespace {

// Returns the desk's own Table object for a table name, because a setBeforePost hook is attached
// to one object and has to sit on the one the posting writes through.
Table& tabellaArchivio(TDmVellor& dm, const QString& nome)
{
    for (Table* tabella :
        { &dm.TbMovimenti(), &dm.TbColonne(), &dm.TbTitoli(), &dm.TbFinanziario(), &dm.TbAssegni(), &dm.TbAgenzia() }) {
        if (tabella->tableName() == nome)
            return *tabella;
    }
    // An unknown name stops the test here instead of letting it run with no fault in place.
    throw StorageError(StorageError::Kind::MissingTable, nome);
}

// Takes a snapshot of five work tables in a fixed order, so one QCOMPARE of two snapshots shows
// whether a refused posting changed what the operator had entered.
QList<Righe> tabelleLavoro(Session& session)
{
    QList<Righe> tabelle;
    for (const char* nome : { "MovimentiTmp", "Vellor", "CassettoTmp", "FinanziarioTmp", "AssegniTmp" })
        tabelle.append(leggiRighe(session, aliasTelmarLocale, nome));
    return tabelle;
}

// Compared with a full list such as 42, 43, so a repeated number, a gap or a different order shows
// up as a mismatch.
QList<int> numeriRegistrati(Session& session)
{
    QList<int> numeri;
    for (const QVariantMap& riga : leggiRighe(session, aliasTelmar, "Movimenti"))
        numeri.append(riga.value("NumeroRegistrazione").toInt());
    return numeri;
}

} // namespace

// A posting either stores the whole registration under a number no other
// registration of the desk has, or stores nothing and can be repeated.
class RegistrazioneSicuraTest : public QObject {
    Q_OBJECT

public:
    explicit RegistrazioneSicuraTest(Engine engine)
        : m_engine(engine)
    {
    }

private:
    Engine m_engine;
    // The desks are built on this archive's session and are locals of the tests, so they are gone
    // before cleanup resets it.
    std::unique_ptr<TestArchive> m_archive;
    std::unique_ptr<RecordingMessages> m_messaggi;

    Session& session() { return m_archive->session(); }

    // Two receipts settled, cash in the drawer, two bank transfers, two
    // cheques; the header as the screen stored it.
    void preparaRegistrazione(PostazioneVellor& vellor)
    {
        // The receipts go in before avvia, which loads the list of advances that segna then marks.
        aggiungiTitolo(session(), aliasTelmar, "00000001", "0000000001", 100, "ROSSI");
        aggiungiTitolo(session(), aliasTelmar, "00000002", "0000000001", 60, "BIANCHI");
        // Receipt 1 also exists in the historical archive and receipt 2 does not, so one posting
        // covers both situations.
        aggiungiTitolo(session(), aliasTelmarStorico, "00000001", "0000000001", 100, "ROSSI");
        vellor.avvia();
        Table& testata = vellor.dm.TbMovimentiTmp();
        testata.fieldByName("CausaleMastrino").setValue("MO34");
        testata.fieldByName("DescrizioneOperazione").setValue("SALDO ANTICIPI");
        testata.post();
        vellor.segna("00000001", "0000000001");
        vellor.segna("00000002", "0000000001");
        // 100 in the drawer, transfers of 20 and 10 and two cheques of 15 make 160, the sum of the
        // receipts of 100 and 60, so the posting can be sent as Quadrata.
        mettiInCassetto(vellor.dm, 0, 100, 0, 0);
        aggiungiBonifico(vellor.dm, "306901600", "000000000001", 20);
        aggiungiBonifico(vellor.dm, "306901600", "000000000002", 10);
        aggiungiAssegno(vellor.dm, "3069", "01600", "1", 15);
        aggiungiAssegno(vellor.dm, "3069", "01600", "2", 15);
    }

    // ostacoli is the number of headers the test itself stored under 42: 1 when it planted a rival
    // header, otherwise 0. Nothing else may be found under that number.
    void verificaNullaScritto(int ostacoli)
    {
        QCOMPARE(righeDellaRegistrazione(session(), "Movimenti", 42).size(), ostacoli);
        for (const char* tabella : { "Colonne", "Finanziario", "Assegni" })
            QVERIFY2(righeDellaRegistrazione(session(), tabella, 42).isEmpty(), tabella);
        QCOMPARE(esitoTitolo(session(), aliasTelmar, "00000001", "0000000001"), QString("A"));
        QCOMPARE(esitoTitolo(session(), aliasTelmar, "00000002", "0000000001"), QString("A"));
        QCOMPARE(esitoTitolo(session(), aliasTelmarStorico, "00000001", "0000000001"), QString("A"));
        // The counter has to be rolled back with the rows; had it moved, the repeated posting
        // would take 43 and the later checks on 42 would fail.
        QCOMPARE(contatore(session()), contatoreIniziale);
    }

    // Expects the rows of preparaRegistrazione exactly once, so rows left over from a failed first
    // attempt would raise the counts.
    void verificaRegistrataUnaVolta()
    {
        QCOMPARE(righeDellaRegistrazione(session(), "Movimenti", 42).size(), 1);
        QCOMPARE(righeDellaRegistrazione(session(), "Colonne", 42).size(), 2);
        // One row for the cash drawer plus one for each of the two transfers.
        QCOMPARE(righeDellaRegistrazione(session(), "Finanziario", 42).size(), 3);
        QCOMPARE(righeDellaRegistrazione(session(), "Assegni", 42).size(), 2);
        QCOMPARE(esitoTitolo(session(), aliasTelmar, "00000001", "0000000001"), QString("I"));
        QCOMPARE(esitoTitolo(session(), aliasTelmarStorico, "00000001", "0000000001"), QString("I"));
        // One step only, although the posting may have been tried twice.
        QCOMPARE(contatore(session()), contatoreIniziale + 1);
    }

private slots:
    void init()
    {
        ORVANE_REQUIRE_ENGINE(m_engine);
        m_archive = std::make_unique<TestArchive>(m_engine);
        preparaArchivio(session());
        m_messaggi = std::make_unique<RecordingMessages>();
    }
    // Every flow that posts cleanly shows no message; a test that expects
    // one checks it and clears it.
    void cleanup()
    {
        // The recorder can still be null when init ended before creating it. The texts are copied
        // out first and checked last, because a failing QVERIFY2 returns at once and would skip
        // the two resets.
        const QStringList mostrati = m_messaggi ? m_messaggi->texts() : QStringList();
        m_messaggi.reset();
        m_archive.reset();
        QVERIFY2(mostrati.isEmpty(), qPrintable(mostrati.join('\n')));
    }

    void aFailureStoresNothingAndThePostingCanBeRepeated_data()
    {
        // tabella names the table whose write fails and riga says which of its writes, counted
        // from 1. A riga of 0 sets no fault and uses a rival header instead.
        QTest::addColumn<QString>("tabella");
        QTest::addColumn<int>("riga");
        QTest::newRow("header") << "Movimenti" << 1;
        QTest::newRow("second column row") << "Colonne" << 2;
        QTest::newRow("second receipt") << "Titoli" << 2;
        // The drawer is the first Finanziario row and the transfers follow, so 1 hits the drawer
        // and 3 the second transfer. A change in that write order would make these row names
        // wrong.
        QTest::newRow("cash drawer") << "Finanziario" << 1;
        QTest::newRow("second bank transfer") << "Finanziario" << 3;
        QTest::newRow("second cheque") << "Assegni" << 2;
        QTest::newRow("counter") << "IntestazioneAgenzia" << 1;
        QTest::newRow("number already used by a stored header") << "" << 0;
    }

    void aFailureStoresNothingAndThePostingCanBeRepeated()
    {
        QFETCH(QString, tabella);
        QFETCH(int, riga);
        PostazioneVellor vellor(session());
        preparaRegistrazione(vellor);
        // Taken after the preparation and before the attempt, so it holds exactly what the
        // operator entered.
        const QList<Righe> lavoro = tabelleLavoro(session());
        int scritte = 0;
        // With riga 0 a header with the same desk, number and date is stored first, so the posting
        // runs into a key violation raised by the database rather than a simulated fault.
        if (riga > 0)
            tabellaArchivio(vellor.dm, tabella).setBeforePost([&scritte, riga](Table&) {
                // The count rises before the comparison: with riga 2 the first write counts 1 and
                // goes through, the second counts 2 and throws. By then an earlier row has been
                // written, so the test really needs the rollback.
                if (++scritte == riga)
                    throw StorageError(StorageError::Kind::Sql, "guasto simulato");
            });
        else
            aggiungiRiga(session(), aliasTelmar, "Movimenti",
                { { "Cassa", 1 }, { "NumeroRegistrazione", 42 }, { "DataRegistrazione", dataDiLavoro() },
                    { "DescrizioneOperazione", "ALTRA" } });

        QVERIFY(!vellor.dm.ScriviRegistrazione(TDmVellor::Quadrata, 160, 0));

        verificaNullaScritto(riga > 0 ? 0 : 1);
        QCOMPARE(tabelleLavoro(session()), lavoro);
        // The screen still offers 42 and no field was cleared, so the operator can repeat the
        // posting without typing anything again.
        QCOMPARE(vellor.schermo.numero, QString("00042"));
        QCOMPARE(vellor.schermo.campiPuliti, 0);
        // The size is checked first because first() may not be called on an empty list; a failing
        // QCOMPARE leaves the test before that.
        QCOMPARE(m_messaggi->messages().size(), 1);
        const QString errore = m_messaggi->texts().first();
        QVERIFY2(errore.contains("Registrazione non eseguita"), qPrintable(errore));
        QVERIFY2(errore.contains(riga > 0 ? "guasto simulato" : "Violazione di chiave"), qPrintable(errore));

        if (riga > 0) {
            tabellaArchivio(vellor.dm, tabella).setBeforePost(nullptr);
        } else {
            Table movimenti(session(), aliasTelmar, "Movimenti");
            movimenti.open();
            // The key values are given in the order desk, number, date. Removing this row frees 42
            // for the second attempt.
            QVERIFY(movimenti.findKey({ 1, 42, dataDiLavoro() }));
            movimenti.remove();
        }
        // Emptied before the retry, so cleanup sees only what the retry shows, which must be
        // nothing.
        m_messaggi->clear();
        QVERIFY(vellor.dm.ScriviRegistrazione(TDmVellor::Quadrata, 160, 0));
        verificaRegistrataUnaVolta();
    }

    // Both desks show 42 before either posts. B posts first and gets it, so A has to be moved to
    // 43 and told so, and its screen then goes on to 44.
    void aNumberTakenMeanwhileIsNotUsedAgain()
    {
        // Declared before sessionB, so it is destroyed after it and the folder outlives the
        // session that was given its path.
        QTemporaryDir cartella;
        std::unique_ptr<Session> sessionB = altraPostazione(*m_archive, cartella.path());
        {
            PostazioneRastin a(session());
            PostazioneRastin b(*sessionB);
            a.avvia();
            b.avvia();
            QCOMPARE(a.schermo.numero, QString("00042"));
            QCOMPARE(b.schermo.numero, QString("00042"));
            b.importi("PREM", "10", "");
            a.importi("PREM", "20", "");

            QVERIFY(b.dm.ScriviRegistrazione(10));
            // Shows that the desk whose number was still free gets no notice, so the message
            // counted below belongs to A.
            QVERIFY(m_messaggi->messages().isEmpty());
            QVERIFY(a.dm.ScriviRegistrazione(20));

            QCOMPARE(m_messaggi->messages().size(), 1);
            QCOMPARE(m_messaggi->messages().first().caption, QString("Informazione"));
            const QString avviso = m_messaggi->texts().first();
            // The notice has to name both numbers, the one stored and the one the operator had
            // been looking at.
            QVERIFY2(avviso.contains("00043") && avviso.contains("00042"), qPrintable(avviso));
            QCOMPARE(a.schermo.numero, QString("00044"));
            m_messaggi->clear();
        }
        QCOMPARE(numeriRegistrati(session()), QList<int>({ 42, 43 }));
        QCOMPARE(
            righeDellaRegistrazione(session(), "Movimenti", 43).first().value("TotaleOperazione").toDouble(), 20.0);
        // B entered 10 and A 20; finding 10 under 42 and 20 under 43 shows that neither desk's
        // rows ended up under the other's number.
        QCOMPARE(righeDellaRegistrazione(session(), "Colonne", 42).first().value("ColonnaEntrata").toDouble(), 10.0);
        QCOMPARE(righeDellaRegistrazione(session(), "Colonne", 43).first().value("ColonnaEntrata").toDouble(), 20.0);
        QCOMPARE(contatore(session()), contatoreIniziale + 2);
    }

    // Workstation B starts its posting while A holds the counter: B gets past
    // the counter only once A has let it go, and takes the next number.
    void concurrentPostingsWaitForTheCounter()
    {
        using Orologio = std::chrono::steady_clock;
        QTemporaryDir cartella;
        // pronta tells the main thread that B is set up, via lets B post, and avviata tells A that
        // B is about to. They start at zero, so each acquire blocks until its release.
        QSemaphore pronta;
        QSemaphore via;
        QSemaphore avviata;
        // This and the other results of B are plain variables: B's thread writes them and the main
        // thread reads them only after join.
        bool registrataB = false;
        QString numeroMostratoB;
        Orologio::time_point contatoreLasciatoDaA;
        Orologio::time_point contatorePresoDaB;
        std::thread postazioneB([&] {
            std::unique_ptr<Session> sessionB = altraPostazione(*m_archive, cartella.path());
            {
                PostazioneRastin b(*sessionB);
                b.avvia();
                numeroMostratoB = b.schermo.numero;
                b.importi("PREM", "10", "");
                // The header is written after the counter has been taken, so the moment of this
                // hook shows when B was already past the counter.
                b.dm.TbMovimenti().setBeforePost([&](Table&) { contatorePresoDaB = Orologio::now(); });
                pronta.release();
                via.acquire();
                avviata.release();
                registrataB = b.dm.ScriviRegistrazione(10);
            }
        });
        // Holds A back until B has read its number, so B shows 42 and must later be moved to 43.
        // It also keeps the main thread idle while B opens its session from the shared archive.
        pronta.acquire();

        PostazioneRastin a(session());
        a.avvia();
        a.importi("PREM", "20", "");
        // A holds the counter from here until its commit; B posts meanwhile.
        a.dm.TbMovimenti().setBeforePost([&](Table&) {
            via.release();
            avviata.acquire();
            // avviata is released just before B's call, not when B reaches the counter; the pause
            // gives B time to get there while A still holds it.
            QThread::msleep(300);
            // Noted after the pause and before A's commit. A B that did not wait would reach its
            // own hook during the pause and record an earlier time.
            contatoreLasciatoDaA = Orologio::now();
        });
        // Kept in a variable and checked after join: a failing QVERIFY here would return while the
        // thread is still joinable, and the std::thread destructor would end the whole program.
        const bool registrataA = a.dm.ScriviRegistrazione(20);
        postazioneB.join();

        QVERIFY(registrataA);
        QVERIFY(registrataB);
        QVERIFY2(contatorePresoDaB > contatoreLasciatoDaA, "B did not wait for the counter held by A");
        QCOMPARE(numeroMostratoB, QString("00042"));
        QCOMPARE(numeriRegistrati(session()), QList<int>({ 42, 43 }));
        QCOMPARE(
            righeDellaRegistrazione(session(), "Movimenti", 42).first().value("TotaleOperazione").toDouble(), 20.0);
        QCOMPARE(righeDellaRegistrazione(session(), "Colonne", 43).first().value("ColonnaEntrata").toDouble(), 10.0);
        QCOMPARE(contatore(session()), contatoreIniziale + 2);
        QCOMPARE(m_messaggi->messages().size(), 1);
        QVERIFY(m_messaggi->texts().first().contains("00043"));
        m_messaggi->clear();
    }

    // A receipt whose store failed is not settled by a later posting that no
    // longer marks it.
    void aReceiptLeftByAFailedPostingIsNotSettledLater()
    {
        PostazioneVellor vellor(session());
        preparaRegistrazione(vellor);
        // Throws at the first Titoli write, while both receipts are marked, so the posting fails
        // in the middle of settling them.
        vellor.dm.TbTitoli().setBeforePost(
            [](Table&) { throw StorageError(StorageError::Kind::Sql, "guasto simulato"); });
        QVERIFY(!vellor.dm.ScriviRegistrazione(TDmVellor::Quadrata, 160, 0));
        QCOMPARE(m_messaggi->messages().size(), 1);
        m_messaggi->clear();
        vellor.dm.TbTitoli().setBeforePost(nullptr);
        // Puts receipt 1 back to open, which leaves only the 60 of receipt 2 to be posted.
        vellor.segna("00000001", "0000000001", "A");

        QVERIFY(vellor.dm.ScriviRegistrazione(TDmVellor::Quadrata, 60, 0));

        // If the failed attempt had left anything of receipt 1 behind, it would show here or in
        // the historical archive as "I".
        QCOMPARE(esitoTitolo(session(), aliasTelmar, "00000001", "0000000001"), QString("A"));
        QCOMPARE(esitoTitolo(session(), aliasTelmar, "00000002", "0000000001"), QString("I"));
        QCOMPARE(esitoTitolo(session(), aliasTelmarStorico, "00000001", "0000000001"), QString("A"));
        QCOMPARE(righeDellaRegistrazione(session(), "Colonne", 42).size(), 1);
    }

    // Two desks list the same advance: the second to post is refused whole,
    // told which receipt, and keeps what its operator entered.
    void anAdvanceSettledByAnotherDeskRefusesThePosting()
    {
        aggiungiTitolo(session(), aliasTelmar, "00000001", "0000000001", 100, "ROSSI");
        aggiungiTitolo(session(), aliasTelmar, "00000002", "0000000001", 60, "BIANCHI");
        QTemporaryDir cartella;
        std::unique_ptr<Session> sessionB = altraPostazione(*m_archive, cartella.path());
        {
            PostazioneVellor a(session());
            PostazioneVellor b(*sessionB);
            a.avvia();
            b.avvia();
            a.segna("00000001", "0000000001");
            b.segna("00000002", "0000000001");
            // B marks a free receipt and the disputed one. The free one must stay at "A" as well,
            // since the refusal covers the whole posting.
            b.segna("00000001", "0000000001");
            mettiInCassetto(b.dm, 0, 160, 0, 0);
            // Stores the header in the work table before the snapshot, so the later comparison
            // includes it.
            b.dm.TbMovimentiTmp().post();
            const QList<Righe> lavoroB = tabelleLavoro(*sessionB);

            QVERIFY(a.dm.ScriviRegistrazione(TDmVellor::Quadrata, 100, 0));
            QVERIFY(m_messaggi->messages().isEmpty());
            QVERIFY(!b.dm.ScriviRegistrazione(TDmVellor::Quadrata, 160, 0));

            QCOMPARE(m_messaggi->messages().size(), 1);
            const QString errore = m_messaggi->texts().first();
            // The message has to name the receipt and quote the outcome found in the archive, so
            // the operator knows which mark to take off.
            QVERIFY2(errore.contains("Registrazione non eseguita")
                    && errore.contains("quietanza 0000000001 della polizza 00000001") && errore.contains("\"I\""),
                qPrintable(errore));
            m_messaggi->clear();
            QCOMPARE(tabelleLavoro(*sessionB), lavoroB);
            QCOMPARE(b.schermo.numero, QString("00042"));
        }
        QCOMPARE(numeriRegistrati(session()), QList<int>({ 42 }));
        // 43 is the number B would have taken, so rows left by its refused posting would be found
        // there.
        for (const char* tabella : { "Colonne", "Finanziario" })
            QVERIFY2(righeDellaRegistrazione(session(), tabella, 43).isEmpty(), tabella);
        QCOMPARE(esitoTitolo(session(), aliasTelmar, "00000001", "0000000001"), QString("I"));
        QCOMPARE(esitoTitolo(session(), aliasTelmar, "00000002", "0000000001"), QString("A"));
        QCOMPARE(contatore(session()), contatoreIniziale + 1);
    }
};

// Registers the same tests once for each engine. The .moc include below is needed because the
// Q_OBJECT class is declared in a .cpp file.
ORVANE_TEST_WITH(RegistrazioneSicuraTest, sqlite, Engine::Sqlite)
ORVANE_TEST_WITH(RegistrazioneSicuraTest, postgres, Engine::Postgres)

#include "tst_RegistrazioneSicura.moc"
