/*
 * Posts advance settlements through TDmVellor and compares what reaches the archive, the
 * historical archive, the ledger dialog and the local work tables. Each test calls avvia, which
 * builds the archive, adds the receipts, starts a workstation and marks the advances to settle;
 * the test then posts and reads the tables back through the session. Failures are simulated by
 * hooks that throw just before a row is posted or while the screen reloads. The first registration
 * is number 42, and any message a test expects has to be cleared before cleanup.
 */
#include "ImportiInteri.h"
#include "Postazione.h"
#include "TestArchive.h"
#include "TestRegistry.h"

#include "archive/Aliases.h"
#include "archive/StorageError.h"
#include "archive/Table.h"
#include "suite/NomeAccAdd.h"
#include "suite/RecordingMessages.h"

#include <QTest>

using namespace orvane;
using namespace orvane::test;

namespace {

// Receipts: 1/1 in both archives, 1/2 with no premium, 2/1 and 3/1 in the
// archive only, 4/1 in the historical archive only.
void aggiungiTitoli(Session& session, bool storico)
{
    // The receipts marked by avvia are worth 100, 0 and 25, which gives the total of 125 that many
    // of the tests post.
    aggiungiTitolo(session, aliasTelmar, "00000001", "0000000001", 100, "ROSSI");
    aggiungiTitolo(session, aliasTelmar, "00000001", "0000000002", 0, "ROSSI");
    aggiungiTitolo(session, aliasTelmar, "00000002", "0000000001", 60, "BIANCHI");
    aggiungiTitolo(session, aliasTelmar, "00000003", "0000000001", 30, "VERDI");
    if (!storico)
        return;
    // The same receipt as in the archive, so settling it must change both copies.
    aggiungiTitolo(session, aliasTelmarStorico, "00000001", "0000000001", 100, "ROSSI");
    aggiungiTitolo(session, aliasTelmarStorico, "00000004", "0000000001", 25, "NERI");
}

// Reads the stored work rows without touching the module's cursor. The receipt number is left out,
// so 1/1 and 1/2 look alike, for example as 00000001/A.
QStringList anticipiElencati(Session& session)
{
    QStringList anticipi;
    for (const QVariantMap& riga : leggiRighe(session, aliasTelmarLocale, "Vellor"))
        anticipi.append(riga.value("Polizza").toString() + "/" + riga.value("Esito").toString());
    return anticipi;
}

} // namespace

// The advance settlement posting: its column rows, the receipts settled in
// both archives, the ledger postings and the historical archive's failure.
class RegistrazioneVellorTest : public QObject {
    Q_OBJECT

public:
    explicit RegistrazioneVellorTest(Engine engine)
        : m_engine(engine)
    {
    }

private:
    Engine m_engine;
    std::unique_ptr<TestArchive> m_archive;
    std::unique_ptr<RecordingMessages> m_messaggi;
    // Declared after the archive because its data module works on the archive's session; cleanup
    // releases it first for the same reason.
    std::unique_ptr<PostazioneVellor> m_vellor;

    Session& session() { return m_archive->session(); }
    TDmVellor& dm() { return m_vellor->dm; }

    // The operator settles 1/1, 1/2 and 4/1 of policy 1 and of the
    // historical archive.
    void avvia(bool storico = true)
    {
        // Built here and not in init, because the test chooses whether a historical archive
        // exists.
        m_archive = std::make_unique<TestArchive>(m_engine, storico);
        preparaArchivio(session());
        aggiungiTitoli(session(), storico);
        m_vellor = std::make_unique<PostazioneVellor>(session());
        m_vellor->avvia();
        // Set on the header before posting; the column rows are expected to carry the same reason.
        dm().TbMovimentiTmp().fieldByName("CausaleMastrino").setValue("MO34");
        m_vellor->segna("00000001", "0000000001");
        m_vellor->segna("00000001", "0000000002");
        if (storico)
            m_vellor->segna("00000004", "0000000001");
    }

private slots:
    void init()
    {
        // Created before the engine check, because cleanup uses the recorder without testing it
        // for null.
        m_messaggi = std::make_unique<RecordingMessages>();
        ORVANE_REQUIRE_ENGINE(m_engine);
    }
    // Every flow that posts cleanly shows no message; a test that expects
    // one checks it and clears it.
    void cleanup()
    {
        // The texts are copied first and checked last, so a failing check, which returns at once,
        // cannot keep the workstation and the archive alive into the next test.
        const QStringList mostrati = m_messaggi->texts();
        m_vellor.reset();
        m_archive.reset();
        m_messaggi.reset();
        QVERIFY2(mostrati.isEmpty(), qPrintable(mostrati.join('\n')));
    }

    void outcomes_data()
    {
        QTest::addColumn<int>("esito");
        QTest::newRow("squared") << int(TDmVellor::Quadrata);
        QTest::newRow("Resto") << int(TDmVellor::Resto);
        QTest::newRow("Compensa") << int(TDmVellor::Compensa);
        QTest::newRow("Forza") << int(TDmVellor::Forza);
    }

    void outcomes()
    {
        QFETCH(int, esito);
        avvia();

        // Each outcome gets the same total and the same difference of 7.5, so what differs in the
        // stored rows comes from the outcome alone.
        QVERIFY(dm().ScriviRegistrazione(esito, 125, 7.5));

        QCOMPARE(
            righeDellaRegistrazione(session(), "Movimenti", 42).first().value("TotaleOperazione").toDouble(), 125.0);
        const Righe colonne = righeDellaRegistrazione(session(), "Colonne", 42);
        // One row for each of the three marked advances, and a fourth for the difference with
        // Compensa.
        QCOMPARE(colonne.size(), esito == TDmVellor::Compensa ? 4 : 3);
        const QVariantMap rossi = colonne.first();
        QCOMPARE(rossi.value("Colonna").toString(), QString("AGEN"));
        QCOMPARE(rossi.value("Polizza").toString(), QString("00000001"));
        QCOMPARE(rossi.value("Quietanza").toString(), QString("0000000001"));
        QCOMPARE(rossi.value("DescrizioneOperazione").toString(), QString("ROSSI"));
        QCOMPARE(rossi.value("ColonnaEntrata").toDouble(), 100.0);
        // The unused side of a row is stored as null, not as zero.
        QVERIFY(rossi.value("ColonnaUscita").isNull());
        QCOMPARE(rossi.value("CausaleMastrino").toString(), QString("MO34"));
        // The receipt without a premium still gets its column row, with an entry of 0.
        QCOMPARE(colonne.at(1).value("ColonnaEntrata").toDouble(), 0.0);
        if (esito != TDmVellor::Compensa)
            return;
        const QVariantMap compensazione = colonne.last();
        QCOMPARE(compensazione.value("Colonna").toString(), QString("AGEN"));
        // The difference of 7.5 is booked as an amount going out, while the header total stays at
        // 125.
        QCOMPARE(compensazione.value("ColonnaUscita").toDouble(), 7.5);
        // The compensation belongs to no receipt, so its policy and receipt fields are filled with
        // nines.
        QCOMPARE(compensazione.value("Polizza").toString(), QString("99999999"));
        QCOMPARE(compensazione.value("Quietanza").toString(), QString("9999999999"));
        // The name comes from the last advance settled, 4/1 of NERI, and not from the first.
        QCOMPARE(compensazione.value("DescrizioneOperazione").toString(), NomeAccAdd("NERI"));
        QCOMPARE(compensazione.value("CausaleMastrino").toString(), QString("MO34"));
    }

    void settledReceiptsTurnToI_data()
    {
        QTest::addColumn<bool>("storico");
        QTest::addColumn<QStringList>("esiti");
        // The first five outcomes are read from the archive, the last two from the historical one.
        // Receipts 2/1 and 3/1 were not marked and stay "A", and "assente" stands for a receipt
        // the archive does not hold.
        QTest::newRow("both archives") << true << QStringList { "I", "I", "A", "A", "assente", "I", "I" };
        QTest::newRow("no historical archive") << false << QStringList { "I", "I", "A", "A", "assente" };
    }

    void settledReceiptsTurnToI()
    {
        QFETCH(bool, storico);
        QFETCH(QStringList, esiti);
        avvia(storico);
        // Put straight into the work table, already marked, for a receipt that neither archive
        // holds.
        aggiungiRiga(session(), aliasTelmarLocale, "Vellor",
            { { "Cassa", 1 }, { "NumeroRegistrazione", 5 }, { "DataRegistrazione", dataTitoli() },
                { "Polizza", "00000005" }, { "Quietanza", "0000000001" }, { "Premio", 5.0 }, { "Cognome", "GIALLI" },
                { "Esito", "S" } });

        // 100, 0 and 25 from the marked advances and 5 from the added row make 130.
        QVERIFY(dm().ScriviRegistrazione(TDmVellor::Quadrata, 130, 0));

        QStringList letti;
        for (const auto& [polizza, quietanza] : { std::pair { "00000001", "0000000001" }, { "00000001", "0000000002" },
                 { "00000002", "0000000001" }, { "00000003", "0000000001" }, { "00000005", "0000000001" } })
            letti.append(esitoTitolo(session(), aliasTelmar, polizza, quietanza));
        if (storico) {
            letti.append(esitoTitolo(session(), aliasTelmarStorico, "00000001", "0000000001"));
            letti.append(esitoTitolo(session(), aliasTelmarStorico, "00000004", "0000000001"));
        }
        QCOMPARE(letti, esiti);
        const Righe colonne = righeDellaRegistrazione(session(), "Colonne", 42);
        // The added row is booked like the others: three marked advances plus one make 4, or 3
        // when receipt 4/1 is missing along with the historical archive.
        QCOMPARE(colonne.size(), storico ? 4 : 3);
        QCOMPARE(colonne.last().value("Polizza").toString(), QString("00000005"));
    }

    // The rest reaches the drawer's cash whatever the drawer held, and the
    // drawer is as before once it is taken back.
    void restoInTheDrawer_data()
    {
        QTest::addColumn<bool>("riga");
        QTest::addColumn<QVariant>("contante");
        QTest::addColumn<double>("resto");
        // Cents are compared because the sums are not exact in binary: 0.1 + 0.2 gives slightly
        // more than 0.3, but must come out as 30 cents.
        QTest::addColumn<qint64>("conResto"); // cents
        QTest::newRow("cash entered") << true << QVariant(0.1) << 0.2 << qint64(30);
        QTest::newRow("cash entered, larger") << true << QVariant(1.1) << 2.2 << qint64(330);
        QTest::newRow("cash never set") << true << QVariant() << 7.5 << qint64(750);
        QTest::newRow("no drawer row") << false << QVariant() << 7.5 << qint64(750);
    }

    void restoInTheDrawer()
    {
        QFETCH(bool, riga);
        QFETCH(QVariant, contante);
        QFETCH(double, resto);
        QFETCH(qint64, conResto);
        avvia();
        if (riga)
            aggiungiRiga(
                session(), aliasTelmarLocale, "CassettoTmp", { { "ContanteEuro", contante }, { "AssegnoEuro", 20.0 } });
        // The state to return to: a row with cash, a row whose cash is null, or no row at all.
        const Righe prima = leggiRighe(session(), aliasTelmarLocale, "CassettoTmp");

        // Adding the same rest twice must count once: 0.1 with a rest of 0.2 gives 30 cents, not
        // 50.
        dm().AggiungiRestoAlCassetto(resto);
        dm().AggiungiRestoAlCassetto(resto);

        const Righe conIlResto = leggiRighe(session(), aliasTelmarLocale, "CassettoTmp");
        QCOMPARE(conIlResto.size(), 1);
        QCOMPARE(centesimi(conIlResto.first().value("ContanteEuro")), Centesimi { conResto });
        // The call must leave the drawer table closed, with the change already stored.
        QVERIFY(!dm().TbCassettoTmp().isOpen());

        // Taking the rest back a second time must change nothing, so the drawer does not fall
        // below what was entered.
        dm().TogliRestoDalCassetto();
        dm().TogliRestoDalCassetto();

        // Whole rows are compared: cash that was null must be null again and not 0, and a row
        // created just for the rest must be gone.
        QCOMPARE(leggiRighe(session(), aliasTelmarLocale, "CassettoTmp"), prima);
    }

    // Resto, a failed posting, the rest taken back, the posting repeated with
    // Resto: the drawer row holds the rest once.
    void aRepeatedRestoBooksTheRestOnce()
    {
        avvia();
        mettiInCassetto(dm(), 0, 100, 0, 0);
        int tentativi = 0;
        // Fails the first attempt to store the drawer row and lets later ones pass, so the same
        // posting can be repeated without removing the hook.
        dm().TbFinanziario().setBeforePost([&tentativi](Table&) {
            if (++tentativi == 1)
                throw StorageError(StorageError::Kind::Sql, "guasto simulato");
        });
        // The drawer goes from 100 to 125. The failed posting must leave it so, and the next call
        // brings it back to 100.
        dm().AggiungiRestoAlCassetto(25);
        QVERIFY(!dm().ScriviRegistrazione(TDmVellor::Resto, 125, 25));
        dm().TogliRestoDalCassetto();
        QCOMPARE(m_messaggi->messages().size(), 1);
        m_messaggi->clear();

        dm().AggiungiRestoAlCassetto(25);
        QVERIFY(dm().ScriviRegistrazione(TDmVellor::Resto, 125, 25));

        const Righe cassetto = righeDellaRegistrazione(session(), "Finanziario", 42);
        QCOMPARE(cassetto.size(), 1);
        // 100 plus one rest of 25. A rest left over from the failed attempt would make it 150.
        QCOMPARE(cassetto.first().value("ContanteEuro").toDouble(), 125.0);
        QCOMPARE(
            righeDellaRegistrazione(session(), "Movimenti", 42).first().value("TotaleOperazione").toDouble(), 125.0);
        // After a successful posting there is no rest to take back, and the call must not create a
        // drawer row.
        dm().TogliRestoDalCassetto();
        QVERIFY(leggiRighe(session(), aliasTelmarLocale, "CassettoTmp").isEmpty());
    }

    void ledgerPostingOfTheReceiptsWithAPremium()
    {
        avvia();
        m_vellor->schermo.aggancio = true;

        QVERIFY(dm().ScriviRegistrazione(TDmVellor::Compensa, 125, 7.5));

        // Receipt 1/2 has no premium and is not offered. The other two come as entries of 100 and
        // 25, and the compensation last, as 7.5 going out.
        const QList<ChiamataAggancio> attese { { 1, 42, dataDiLavoro(), 100, 0, "" },
            { 1, 42, dataDiLavoro(), 25, 0, "" }, { 1, 42, dataDiLavoro(), 0, 7.5, "" } };
        QCOMPARE(m_vellor->aggancio.chiamate, attese);

        // Each pending posting names its column row as stored: the receipt's
        // description, policy and receipt; the compensation's description only.
        Righe colonneConImporto;
        // Keeps the rows with an amount on either side, in stored order, so that the row at index
        // i belongs to the pending posting at index i.
        for (const QVariantMap& colonna : righeDellaRegistrazione(session(), "Colonne", 42)) {
            if (colonna.value("ColonnaEntrata").toDouble() != 0 || colonna.value("ColonnaUscita").toDouble() != 0)
                colonneConImporto.append(colonna);
        }
        const Righe sospesi = righeDellaRegistrazione(session(), "AgganciInSospeso", 42);
        QCOMPARE(sospesi.size(), colonneConImporto.size());
        for (int i = 0; i < sospesi.size(); ++i) {
            const QVariantMap& colonna = colonneConImporto.at(i);
            // The nines mark the compensation row, whose pending posting must have an empty policy
            // and receipt instead of those fillers.
            const bool compensazione = colonna.value("Polizza") == QLatin1String("99999999");
            QCOMPARE(sospesi[i].value("Descrizione"), colonna.value("DescrizioneOperazione"));
            QCOMPARE(sospesi[i].value("Polizza").toString(),
                compensazione ? QString() : colonna.value("Polizza").toString());
            QCOMPARE(sospesi[i].value("Quietanza").toString(),
                compensazione ? QString() : colonna.value("Quietanza").toString());
            QCOMPARE(centesimi(sospesi[i].value("Entrata")), centesimi(colonna.value("ColonnaEntrata")));
            QCOMPARE(centesimi(sospesi[i].value("Uscita")), centesimi(colonna.value("ColonnaUscita")));
        }
        QVERIFY(sospesi.last().value("Descrizione").toString().endsWith("(Acc/Add)"));
    }

    void everyOpenAdvanceIsListedForTheNextRegistration()
    {
        avvia();
        // Narrows the list to one policy and replaces the rows marked by avvia, so 1/1 has to be
        // marked again and is the only advance settled, for 100.
        dm().CaricaAnticipi("00000001");
        m_vellor->segna("00000001", "0000000001");

        QVERIFY(dm().ScriviRegistrazione(TDmVellor::Quadrata, 100, 0));

        // The filter does not outlive the posting: the other policies are listed again. 00000001/A
        // is receipt 1/2, whose earlier mark went with the reload.
        QCOMPARE(anticipiElencati(session()), QStringList({ "00000001/A", "00000002/A", "00000003/A", "00000004/A" }));
        QCOMPARE(m_vellor->schermo.numero, QString("00043"));
        QCOMPARE(dm().TbMovimentiTmp().fieldByName("NumeroRegistrazione").asInteger(), 43);
    }

    void aFailingHistoricalArchiveLeavesTheRegistrationBooked()
    {
        avvia();
        // Each attempt to store a row in the historical archive now fails, while the main archive
        // works as usual.
        dm().TbTitoliStorico().setBeforePost(
            [](Table&) { throw StorageError(StorageError::Kind::Sql, "archivio storico irraggiungibile"); });

        // The historical update comes after the commit, so its failure is reported in a message
        // and the result is still true.
        QVERIFY(dm().ScriviRegistrazione(TDmVellor::Quadrata, 125, 0));

        QCOMPARE(righeDellaRegistrazione(session(), "Movimenti", 42).size(), 1);
        QCOMPARE(esitoTitolo(session(), aliasTelmar, "00000001", "0000000001"), QString("I"));
        QCOMPARE(esitoTitolo(session(), aliasTelmarStorico, "00000001", "0000000001"), QString("A"));
        QCOMPARE(esitoTitolo(session(), aliasTelmarStorico, "00000004", "0000000001"), QString("A"));
        QCOMPARE(m_messaggi->messages().size(), 1);
        const QString errore = m_messaggi->texts().first();
        QVERIFY2(errore.contains("archivio storico irraggiungibile"), qPrintable(errore));
        QVERIFY2(errore.contains("resta in sospeso"), qPrintable(errore));
        m_messaggi->clear();
        QCOMPARE(contatore(session()), contatoreIniziale + 1);
        QCOMPARE(m_vellor->schermo.numero, QString("00043"));
        QVERIFY(!anticipiElencati(session()).join(",").contains("/S"));
        // Receipt 4/1 is still "A" in the historical archive but already booked, so listing it
        // would let the operator settle it a second time.
        QVERIFY(!anticipiElencati(session()).join(",").contains("00000004"));

        // The next reload, with the historical archive back, settles them there.
        dm().TbTitoliStorico().setBeforePost(nullptr);
        // The reload first completes the queued settlements, and each queue row must then be
        // marked as carried over.
        dm().CaricaAnticipi("");
        QCOMPARE(esitoTitolo(session(), aliasTelmarStorico, "00000001", "0000000001"), QString("I"));
        QCOMPARE(esitoTitolo(session(), aliasTelmarStorico, "00000004", "0000000001"), QString("I"));
        for (const QVariantMap& saldo : leggiRighe(session(), aliasTelmar, "SaldiStorico"))
            QVERIFY(saldo.value("Aggiornato").toBool());
    }

    void aFailureAfterTheCommitNeverLeavesTheRegistrationToBePostedAgain()
    {
        avvia();
        // The screen's reload runs once the registration is stored, so this error strikes when
        // nothing can be rolled back any more.
        m_vellor->schermo.ricarica = [] { throw StorageError(StorageError::Kind::Sql, "disco pieno"); };

        QVERIFY(dm().ScriviRegistrazione(TDmVellor::Quadrata, 125, 0));

        QCOMPARE(righeDellaRegistrazione(session(), "Movimenti", 42).size(), 1);
        QCOMPARE(contatore(session()), contatoreIniziale + 1);
        QCOMPARE(m_messaggi->messages().size(), 1);
        const QString errore = m_messaggi->texts().first();
        // The operator must learn the number booked, the cause of the error and that the posting
        // is not to be repeated.
        QVERIFY2(errore.contains("00042") && errore.contains("disco pieno") && errore.contains("Non ripetere"),
            qPrintable(errore));
        m_messaggi->clear();
        // The work tables must be empty in spite of the error, or the same entries could be posted
        // again under the next number.
        for (const char* tabella : { "CassettoTmp", "FinanziarioTmp", "AssegniTmp", "ColonneTmp", "MovimentiTmp" })
            QVERIFY2(leggiRighe(session(), aliasTelmarLocale, tabella).isEmpty(), tabella);
    }
};

// Each engine gets its own registration of the same fixture and hands its value to the
// constructor.
ORVANE_TEST_WITH(RegistrazioneVellorTest, sqlite, Engine::Sqlite)
ORVANE_TEST_WITH(RegistrazioneVellorTest, postgres, Engine::Postgres)

#include "tst_RegistrazioneVellor.moc"
