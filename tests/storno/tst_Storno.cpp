/*
 * Tests the reversal itself, below any window or command: a test books a registration, reverses it
 * through StornoRegistrazione and reads the archive back. The reversal is a second registration
 * under the next number with its money amounts negated, so the shared check sums the pair in
 * cents, expects zero and then runs the archive check over the result. The refusal test compares
 * snapshots taken before and after, and the concurrent one runs two desks on threads of their own.
 * init does not create the archive, so avvia() has to come before any use of session().
 */
#include "TestArchive.h"
#include "TestRegistry.h"
#include "storno/RegistrazioniDaStornare.h"

#include "archive/Aliases.h"
#include "archive/StorageError.h"
#include "archive/Table.h"
#include "journal/CsvGiornale.h"
#include "journal/LetturaGiornale.h"
#include "storno/StornoRegistrazione.h"
#include "suite/RecordingMessages.h"
#include "verifica/VerificaArchivio.h"

#include <QTest>

#include <array>
#include <cmath>
#include <latch>
#include <thread>

using namespace orvane;
using namespace orvane::test;

namespace {

// The first number handed out after preparaArchivio, 42 in the texts checked below; its reversal
// takes the next, 43.
constexpr int originale = contatoreIniziale + 1;

// The money fields of each registration table that a reversal negates.
const QList<std::pair<QString, QStringList>> importiPerTabella {
    { "Colonne", { "ColonnaEntrata", "ColonnaUscita" } },
    { "Finanziario", { "ContanteLire", "ContanteEuro", "AssegnoLire", "AssegnoEuro" } },
    { "Assegni", { "ImportoLire", "ImportoEuro" } },
};

} // namespace

// The reversal of a booked registration: the pair nets to zero, receipts
// and ledger rows follow, every refusal writes nothing, and of two desks
// reversing one registration only one books it.
class StornoTest : public QObject {
    Q_OBJECT

public:
    explicit StornoTest(Engine engine)
        : m_engine(engine)
    {
    }

private:
    Engine m_engine;
    std::unique_ptr<TestArchive> m_archive;
    std::unique_ptr<RecordingMessages> m_messaggi;

    Session& session() { return m_archive->session(); }

    void avvia()
    {
        m_archive = std::make_unique<TestArchive>(m_engine);
        preparaArchivio(session());
    }

    // Reverses on desk 1 at the working date, on the test's own session unless another is given.
    // Each call builds a new StornoRegistrazione, so two reversals share no object, only the
    // archive.
    EsitoStorno storna(int numero, Session* altra = nullptr)
    {
        return StornoRegistrazione(altra ? *altra : session()).Esegui(1, numero, dataDiLavoro());
    }

    // Both registrations of the pair, every amount summed in cents.
    void verificaCoppiaNetta(int numero, int storno)
    {
        // The row counts are compared first, because a sum alone can hide a lost row whose amounts
        // are 0. For 50 in cash the cents give 5000 + -5000 = 0; a registration without cheques
        // compares two empty lists.
        for (const auto& [tabella, importi] : importiPerTabella) {
            const Righe prima = righeDellaRegistrazione(session(), tabella, numero);
            const Righe dopo = righeDellaRegistrazione(session(), tabella, storno);
            QCOMPARE(dopo.size(), prima.size());
            for (const QString& importo : importi)
                QVERIFY2(
                    centesimi(prima, importo) + centesimi(dopo, importo) == 0, qPrintable(tabella + " " + importo));
        }
        // value(0) yields an empty map when the row is missing, and the flag checks below then
        // fail instead of reading past the end.
        const QVariantMap movimento = righeDellaRegistrazione(session(), "Movimenti", numero).value(0);
        const QVariantMap movimentoStorno = righeDellaRegistrazione(session(), "Movimenti", storno).value(0);
        QCOMPARE(centesimi({ movimento, movimentoStorno }, "TotaleOperazione"), 0);
        // The two flags exclude each other: the original is Stornato and not Storno, the reversal
        // the other way round.
        QVERIFY(movimento.value("Stornato").toBool());
        QVERIFY(!movimento.value("Storno").toBool());
        QVERIFY(movimentoStorno.value("Storno").toBool());
        QVERIFY(!movimentoStorno.value("Stornato").toBool());
        QCOMPARE(movimentoStorno.value("CausaleMastrino"), movimento.value("CausaleMastrino"));
        QCOMPARE(movimentoStorno.value("DataRegistrazione").toDate(), dataDiLavoro());
        // The number is padded to five digits, so 42 reads 00042.
        QCOMPARE(movimentoStorno.value("DescrizioneOperazione").toString(),
            QStringLiteral("STORNO REG. %1 DEL 14/12/2026").arg(numero, 5, 10, QLatin1Char('0')));
        // The counter stands at the reversal's own number, so no further number was taken.
        QCOMPARE(contatore(session()), storno);
        VerificaArchivio verifica(session());
        const QStringList problemi = verifica.Esegui();
        QVERIFY2(problemi.isEmpty(), qPrintable(problemi.join('\n')));
    }

private slots:
    void init()
    {
        // Created before the engine check because cleanup reads it, and cleanup runs even if init
        // ends early.
        m_messaggi = std::make_unique<RecordingMessages>();
        ORVANE_REQUIRE_ENGINE(m_engine);
    }

    void cleanup()
    {
        // The texts are copied before the recorder goes, and the check comes last, so a failure
        // still finds both objects released. A message shown during a test makes it fail: the
        // reversal has to report through its result, not through a dialog.
        const QStringList mostrati = m_messaggi->texts();
        m_archive.reset();
        m_messaggi.reset();
        QVERIFY2(mostrati.isEmpty(), qPrintable(mostrati.join('\n')));
    }

    // Cash, lire cheques and a cheque row negated; the receipts open again in
    // both archives; the ledger rows copied with Dare and Avere exchanged,
    // recorded, and the originals left as they were.
    void vellorSettlementWithCashAndCheques()
    {
        avvia();
        registraSaldoVellor(session());

        const EsitoStorno esito = storna(originale);

        QVERIFY2(esito.eseguito, qPrintable(esito.motivo));
        QVERIFY2(esito.avviso.isEmpty(), qPrintable(esito.avviso));
        QCOMPARE(esito.storno.numero, originale + 1);
        verificaCoppiaNetta(originale, originale + 1);
        QCOMPARE(esitoTitolo(session(), aliasTelmar, "00000001", "0000000001"), QString("A"));
        QCOMPARE(esitoTitolo(session(), aliasTelmarStorico, "00000001", "0000000001"), QString("A"));
        QCOMPARE(esitoTitolo(session(), aliasTelmarStorico, "00000004", "0000000001"), QString("A"));

        // Rows are paired by position, the i-th reversal row against the i-th original, so both
        // reads must give the same order.
        const Righe coge = righeDellaRegistrazione(session(), "Coge", originale);
        const Righe cogeStorno = righeDellaRegistrazione(session(), "Coge", originale + 1);
        QCOMPARE(cogeStorno.size(), 2);
        for (int i = 0; i < coge.size(); ++i) {
            QCOMPARE(cogeStorno[i].value("DaAvConto"), coge[i].value("DaAvContropartita"));
            QCOMPARE(cogeStorno[i].value("DaAvContropartita"), coge[i].value("DaAvConto"));
            QCOMPARE(cogeStorno[i].value("Conto"), coge[i].value("Conto"));
            // Unlike the other tables, the ledger keeps the sign of its amounts: a row of 125 on D
            // comes back as 125 on A, and the exchange of sides alone cancels it.
            QCOMPARE(centesimi({ cogeStorno[i] }, "ImportoEntrata"), centesimi({ coge[i] }, "ImportoEntrata"));
            QCOMPARE(centesimi({ cogeStorno[i] }, "ImportoUscita"), centesimi({ coge[i] }, "ImportoUscita"));
            // With Flag 0 the copies count as not yet transferred, like the originals.
            QCOMPARE(cogeStorno[i].value("Flag").toInt(), 0);
        }
        // One variation is recorded for each copied row, so two ledger rows give STORNO 43 twice.
        QStringList variazioni;
        for (const QVariantMap& variazione : leggiRighe(session(), aliasTelmar, "CogeVariazioni"))
            variazioni.append(
                variazione.value("Azione").toString() + " " + variazione.value("NumeroRegistrazione").toString());
        const QString attesa = QStringLiteral("STORNO %1").arg(originale + 1);
        QCOMPARE(variazioni, QStringList({ attesa, attesa }));
    }

    // A ledger posting the original still owed is abandoned with it, one
    // already done stays as it was.
    void pendingLedgerPostingsAreAbandoned()
    {
        avvia();
        registraSaldoVellor(session());
        // S is a posting still owed and R one already done; only the first may turn into A.
        for (const auto& [progressivo, stato] : { std::pair { 1, "S" }, { 2, "R" } })
            aggiungiRiga(session(), aliasTelmar, "AgganciInSospeso",
                { { "Cassa", 1 }, { "NumeroRegistrazione", originale }, { "DataRegistrazione", dataDiLavoro() },
                    { "Progressivo", progressivo }, { "Entrata", 100.0 }, { "Stato", stato } });

        QVERIFY(storna(originale).eseguito);

        QStringList stati;
        for (const QVariantMap& aggancio : leggiRighe(session(), aliasTelmar, "AgganciInSospeso"))
            stati.append(aggancio.value("Stato").toString());
        QCOMPARE(stati, QStringList({ "A", "R" }));
    }

    // The receipt reopened by the reversal is settled again by Vellor, in
    // both archives.
    void reopenedReceiptSettlesAgain()
    {
        avvia();
        registraSaldoVellor(session());
        QVERIFY(storna(originale).eseguito);

        PostazioneVellor vellor(session());
        vellor.avvia();
        // Only 1/1 is marked, so 4/1 has to be still open at the end. No money is put in the
        // drawer here, and the posting goes through Forza where the first settlement used
        // Quadrata.
        vellor.segna("00000001", "0000000001");
        QVERIFY(vellor.dm.ScriviRegistrazione(TDmVellor::Forza, 100, 0));

        QCOMPARE(esitoTitolo(session(), aliasTelmar, "00000001", "0000000001"), QString("I"));
        QCOMPARE(esitoTitolo(session(), aliasTelmarStorico, "00000001", "0000000001"), QString("I"));
        QCOMPARE(esitoTitolo(session(), aliasTelmarStorico, "00000004", "0000000001"), QString("A"));
        // The check must accept a receipt that was settled, reversed and settled again, with the
        // reversed pair still in the archive.
        VerificaArchivio verifica(session());
        const QStringList problemi = verifica.Esegui();
        QVERIFY2(problemi.isEmpty(), qPrintable(problemi.join('\n')));
    }

    // The agent compensation row is a column row like the others.
    void rastinStatementWithCompensation()
    {
        avvia();
        registraRendicontoRastin(session());

        const EsitoStorno esito = storna(originale);

        QVERIFY2(esito.eseguito, qPrintable(esito.motivo));
        verificaCoppiaNetta(originale, originale + 1);
        // Starts false, so a reversal that lacks the row for policy 99999999, which holds the
        // compensation, fails too. The 7.50 booked in ColonnaUscita must come back as -750 cents.
        bool compensazione = false;
        for (const QVariantMap& riga : righeDellaRegistrazione(session(), "Colonne", originale + 1)) {
            if (riga.value("Polizza").toString() == "99999999")
                compensazione = centesimi({ riga }, "ColonnaUscita") == -750;
        }
        QVERIFY(compensazione);
    }

    // The day's journal lists the reversal with its negative amounts and
    // marks the original; the day's totals net to zero.
    void journalListsThePair()
    {
        avvia();
        registraSaldoVellor(session());
        QVERIFY(storna(originale).eseguito);

        const GiornaleCassa giornale = LetturaGiornale(session()).leggi(1, dataDiLavoro());

        QCOMPARE(giornale.registrazioni.size(), 2);
        // The original is expected first and its reversal second, in the order of their numbers.
        const RegistrazioneGiornale& stornata = giornale.registrazioni.at(0);
        const RegistrazioneGiornale& storno = giornale.registrazioni.at(1);
        QVERIFY(stornata.stornata);
        QCOMPARE(stornata.descrizioneConStato(), QString("SALDO ROSSI - STORNATA"));
        QVERIFY(!storno.stornata);
        QCOMPARE(storno.descrizioneConStato(), QString("STORNO REG. 00042 DEL 14/12/2026"));
        QCOMPARE(std::llround(storno.totale * 100), -12500);
        QCOMPARE(std::llround(storno.denaro.contanteEuro * 100), -5000);
        // Lire are compared as whole units, without the factor of 100 used for the euro amounts.
        QCOMPARE(std::llround(storno.denaro.assegniLire), -30000);
        // Both differences are worked out with the same euro value, taken from the day's heading,
        // so they must be exact opposites.
        QCOMPARE(std::llround(storno.differenza(giornale.intestazione.valoreEuro) * 100),
            -std::llround(stornata.differenza(giornale.intestazione.valoreEuro) * 100));
        // Each column has to balance on its own: one total over them all could hide an error in
        // one column offset by another.
        for (const TotaleColonna& colonna : giornale.totali.colonne)
            QCOMPARE(std::llround((colonna.entrata - colonna.uscita) * 100), 0);
        QCOMPARE(std::llround(giornale.totali.contanteEuro * 100), 0);
        // The CSV export must carry the same mark as the journal it is made from.
        QVERIFY(QString::fromUtf8(csvGiornale(giornale)).contains("SALDO ROSSI - STORNATA"));
    }

    // The archive check names a pair that no longer nets to zero or has
    // lost a flag or its record.
    void archiveCheckFindsABrokenPair_data()
    {
        // Names what to damage: a flag for Stornato, otherwise a table. For Colonne and Assegni
        // the value is passed straight to Table.
        QTest::addColumn<QString>("danno");
        QTest::addColumn<QString>("problema");
        QTest::newRow("original no longer flagged") << "Stornato"
                                                    << "non ha entrambi i segni";
        QTest::newRow("a column row a cent short") << "Colonne"
                                                   << "ColonnaEntrata in Colonne dà 0,01";
        QTest::newRow("a cheque changed") << "Assegni"
                                          << "ImportoEuro in Assegni dà 1,00";
        QTest::newRow("record of the pair lost") << "Storni"
                                                 << "segnata come storno ma senza la sua coppia";
    }

    void archiveCheckFindsABrokenPair()
    {
        QFETCH(QString, danno);
        QFETCH(QString, problema);
        avvia();
        registraSaldoVellor(session());
        QVERIFY(storna(originale).eseguito);
        const QVariantList chiaveStorno { 1, originale + 1, dataDiLavoro() };
        if (danno == "Stornato") {
            Table movimenti(session(), aliasTelmar, "Movimenti");
            movimenti.open();
            // Only the original loses its flag; the reversal still says Storno, which leaves the
            // pair with one mark out of two.
            QVERIFY(movimenti.updateKey({ 1, originale, dataDiLavoro() }, { { "Stornato", false } }));
        } else if (danno == "Storni") {
            Table storni(session(), aliasTelmar, "Storni");
            storni.open();
            // After open the cursor is on the first record, here the only one, since a single
            // reversal was booked.
            storni.remove();
        } else {
            const QString importo = danno == "Colonne" ? "ColonnaEntrata" : "ImportoEuro";
            Table righe(session(), aliasTelmar, danno);
            // The range selects rows by desk, number 43 and date, which for Assegni goes through
            // IdxRegistrazione. Index and range are set before open, so the first record is one of
            // the reversal's.
            righe.setIndexName(danno == "Colonne" ? QString() : QString("IdxRegistrazione"));
            righe.setRange(chiaveStorno);
            righe.open();
            righe.edit();
            // The change touches the first row in the range and leaves the original alone. The
            // cheque of -75 becomes -74, so the pair sums to 1.00; a cent added to a column amount
            // leaves 0.01.
            righe.fieldByName(importo).setValue(righe.fieldByName(importo).asFloat() + (danno == "Colonne" ? 0.01 : 1));
            righe.post();
        }

        const QStringList problemi = VerificaArchivio(session()).Esegui();

        QVERIFY2(problemi.join('\n').contains(problema), qPrintable(problemi.join('\n')));
    }

    void refusals_data()
    {
        // Picks the preparation made before the attempt, while numero is the registration to
        // reverse; number 99 needs no preparation, as it was never booked.
        QTest::addColumn<QString>("caso");
        QTest::addColumn<int>("numero");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("not found") << "" << 99 << "non esiste in archivio";
        QTest::newRow("already reversed")
            << "stornata" << originale << "è già stata stornata dalla registrazione 00043";
        // Same preparation as the row above, but aimed at 43, the reversal itself.
        QTest::newRow("a reversal") << "stornata" << originale + 1 << "è a sua volta uno storno";
        QTest::newRow("receipt settled again")
            << "saldata di nuovo" << originale << "è stata saldata di nuovo dalla registrazione 00050";
        QTest::newRow("ledger row transferred") << "trasferita" << originale << "già stata trasferita";
    }

    void refusals()
    {
        QFETCH(QString, caso);
        QFETCH(int, numero);
        QFETCH(QString, motivo);
        avvia();
        registraSaldoVellor(session());
        if (caso == "stornata")
            QVERIFY(storna(originale).eseguito);
        // A later registration, 50, is written by hand with just its header and a column row for
        // receipt 1/1. The receipt's own state isn't touched, so a refusal naming 00050 has to
        // come from these rows.
        if (caso == "saldata di nuovo") {
            aggiungiRiga(session(), aliasTelmar, "Movimenti",
                { { "Cassa", 1 }, { "NumeroRegistrazione", 50 }, { "DataRegistrazione", dataDiLavoro() },
                    { "TotaleOperazione", 100.0 }, { "Storno", false }, { "Stornato", false } });
            aggiungiRiga(session(), aliasTelmar, "Colonne",
                { { "Cassa", 1 }, { "NumeroRegistrazione", 50 }, { "DataRegistrazione", dataDiLavoro() },
                    { "Colonna", "AGEN" }, { "Polizza", "00000001" }, { "Quietanza", "0000000001" },
                    { "ColonnaEntrata", 100.0 } });
        }
        // One row with Flag 1 beside the two with Flag 0 is enough to refuse the whole
        // registration.
        if (caso == "trasferita")
            aggiungiCoge(session(), originale, "D", 10, 0, 1);
        // Taken after the preparation, whose own writes would otherwise look like changes made by
        // the refused attempt.
        const QList<Righe> prima = istantanea(session());

        const EsitoStorno esito = storna(numero);

        QVERIFY(!esito.eseguito);
        QVERIFY2(esito.motivo.contains(motivo), qPrintable(esito.motivo));
        QVERIFY(istantanea(session()) == prima);
    }

    // Two desks, each with its own connections, have shown the registration
    // as one to reverse and confirm it at the same moment: whichever order
    // the archive gives them, one books the reversal and the other is told.
    void twoDesksReverseTheSameRegistration()
    {
        avvia();
        registraSaldoVellor(session());
        // Holds each desk until both have read the registration as one to reverse. Without it one
        // desk could finish before the other had looked, and the two confirmations would not
        // compete.
        std::latch insieme(2);
        // Each thread writes only its own element of the arrays, which are read after both joins,
        // so no lock is needed.
        std::array<EsitoStorno, 2> esiti;
        std::array<QString, 2> errori;
        const auto cassa = [&](int i) {
            try {
                // Opened inside the thread, so that a session is used only by the thread that
                // created it.
                const std::unique_ptr<Session> postazione = m_archive->otherSession();
                StornoRegistrazione storno(*postazione);
                const std::optional<RegistrazioneArchiviata> mostrata = storno.Leggi(1, originale, dataDiLavoro());
                // A wrong state is noted and the desk still goes on to the latch, because leaving
                // here would keep the other desk waiting.
                if (!mostrata || !storno.MotivoRifiuto(*mostrata).isEmpty())
                    errori[i] = QStringLiteral("non mostrata come da stornare");
                insieme.arrive_and_wait();
                if (errori[i].isEmpty())
                    esiti[i] = storno.Esegui(1, originale, dataDiLavoro());
            } catch (const StorageError& errore) {
                // An exception leaving a thread function ends the whole program, so the message is
                // kept for the check after the joins.
                errori[i] = errore.message();
            }
        };
        std::thread prima(cassa, 0);
        std::thread seconda(cassa, 1);
        prima.join();
        seconda.join();

        // Checked first, because a desk stopped by an error also has a result that was not
        // executed, which would look like the refusal expected below.
        QCOMPARE(errori, (std::array<QString, 2> {}));
        QCOMPARE(int(esiti[0].eseguito) + int(esiti[1].eseguito), 1);
        const EsitoStorno& avvisata = esiti[0].eseguito ? esiti[1] : esiti[0];
        QVERIFY2(avvisata.motivo.contains("è già stata stornata"), qPrintable(avvisata.motivo));
        QCOMPARE(leggiRighe(session(), aliasTelmar, "Storni").size(), 1);
        // A second reversal would be 44. The refused desk must leave neither a header under that
        // number nor a step of the counter.
        QCOMPARE(righeDellaRegistrazione(session(), "Movimenti", originale + 2).size(), 0);
        QCOMPARE(contatore(session()), originale + 1);
    }
};

// Both engines run the whole class, the test with two desks included.
ORVANE_TEST_WITH(StornoTest, sqlite, Engine::Sqlite)
ORVANE_TEST_WITH(StornoTest, postgres, Engine::Postgres)

#include "tst_Storno.moc"
