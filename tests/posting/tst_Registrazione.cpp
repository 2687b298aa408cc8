/*
 * Posts registrations through the statement collection workstation on a fresh SQLite archive and
 * checks the rows that reach the archive. Each test fills the work tables by typing amounts, using
 * the dialog helpers or inserting rows directly, then calls ScriviRegistrazione and reads back by
 * registration number. The prepared counter stands at 41, so the first posting is number 42 and
 * the next 43. The remaining tests check the state left for the following registration and the
 * calls made to the ledger.
 */
#include "Orologio.h"
#include "Postazione.h"
#include "TestArchive.h"
#include "TestRegistry.h"

#include "archive/Aliases.h"
#include "archive/Table.h"
#include "suite/RecordingMessages.h"

#include <QTest>

using namespace orvane;
using namespace orvane::test;

// The rows every registration writes, posted from the statement collection
// program, and the start of the next registration.
class RegistrazioneTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestArchive> m_archive;
    // Built on the session that m_archive owns, so it must not outlive the archive.
    std::unique_ptr<PostazioneRastin> m_rastin;
    std::unique_ptr<RecordingMessages> m_messaggi;

    Session& session() { return m_archive->session(); }
    TDmRendiconti& dm() { return m_rastin->dm; }

    // Fills the header row that avvia, or the previous posting, left in insert state, and does not
    // post it. A posting leaves a new header without these values, so a test that posts again
    // calls this again.
    void scriviTestata()
    {
        Table& testata = dm().TbMovimentiTmp();
        testata.fieldByName("Agente").setValue("0012");
        testata.fieldByName("Zona").setValue("Z001");
        testata.fieldByName("CausaleMastrino").setValue("MO25");
        testata.fieldByName("ImpR").setValue("20");
        testata.fieldByName("AliR").setValue("10");
        testata.fieldByName("DescrizioneOperazione").setValue(m_rastin->schermo.descrizione);
    }

private slots:
    // Qt Test runs init and cleanup around each test function and each data row, so no
    // registration number or work row carries over.
    void init()
    {
        m_archive = std::make_unique<TestArchive>(Engine::Sqlite);
        preparaArchivio(session());
        m_messaggi = std::make_unique<RecordingMessages>();
        m_rastin = std::make_unique<PostazioneRastin>(session());
        // Has to come before scriviTestata, because it appends the header row the fields are
        // written to.
        m_rastin->avvia();
        scriviTestata();
    }
    void cleanup()
    {
        // Reverse order of init: the workstation goes while the session it uses still exists.
        m_rastin.reset();
        m_messaggi.reset();
        m_archive.reset();
    }

    // Amounts go into three of the four columns; BOLL is left untouched and must give no row.
    void headerAndColumnRowsWithAnAmount()
    {
        m_rastin->importi("PREM", "100,00", "");
        m_rastin->importi("VARI", "", "15");
        m_rastin->importi("AGEN", "50", "0");
        // One second of slack, so a stored time without its fraction of a second does not fall
        // before this moment.
        const QDateTime prima = QDateTime::currentDateTime().addSecs(-1);

        // The total is entries less exits: 100 + 50 - 15 = 135.
        QVERIFY(dm().ScriviRegistrazione(135));

        const Righe movimenti = righeDellaRegistrazione(session(), "Movimenti", 42);
        QCOMPARE(movimenti.size(), 1);
        const QVariantMap testata = movimenti.first();
        QCOMPARE(testata.value("DataRegistrazione").toDate(), dataDiLavoro());
        QCOMPARE(testata.value("Agente").toString(), QString("0012"));
        QCOMPARE(testata.value("Zona").toString(), QString("Z001"));
        QCOMPARE(testata.value("CausaleMastrino").toString(), QString("MO25"));
        // The header carries the reason in CausaleMastrino, while CausaleC must stay empty.
        QVERIFY(testata.value("CausaleC").toString().isEmpty());
        QCOMPARE(testata.value("TotaleOperazione").toDouble(), 135.0);
        QCOMPARE(testata.value("ImpR").toString(), QString("20"));
        QCOMPARE(testata.value("AliR").toString(), QString("10"));
        QVERIFY(presoDalOrologio(
            QDateTime(testata.value("DataOperazione").toDate(), testata.value("OraOperazione").toTime()), prima));
        QCOMPARE(testata.value("DescrizioneOperazione").toString(), m_rastin->schermo.descrizione);
        QCOMPARE(testata.value("Storno").toBool(), false);
        QCOMPARE(testata.value("Stornato").toBool(), false);

        const Righe colonne = righeDellaRegistrazione(session(), "Colonne", 42);
        // PREM, VARI and AGEN have an amount, so three rows; the empty text and the "0" typed on
        // the other side do not matter.
        QCOMPARE(colonne.size(), 3);
        const QVariantMap varie = colonne.last();
        QCOMPARE(varie.value("Colonna").toString(), QString("VARI"));
        QCOMPARE(varie.value("ColonnaEntrata").toDouble(), 0.0);
        QCOMPARE(varie.value("ColonnaUscita").toDouble(), 15.0);
        QCOMPARE(varie.value("DataRegistrazione").toDate(), dataDiLavoro());
        // A column typed in the grid has no policy of its own and is stored with eight zeros.
        QCOMPARE(varie.value("Polizza").toString(), QString("00000000"));
        QCOMPARE(varie.value("DescrizioneOperazione").toString(), m_rastin->schermo.descrizione);
        QCOMPARE(varie.value("CausaleMastrino").toString(), QString("MO25"));
        QVERIFY(varie.value("Spef").toString().isEmpty());

        // A second posting with no amounts still writes its header, under number 43, but no column
        // rows. This also shows that the amounts of registration 42 were not carried over.
        scriviTestata();
        QVERIFY(dm().ScriviRegistrazione(0));
        QCOMPARE(righeDellaRegistrazione(session(), "Movimenti", 43).size(), 1);
        QVERIFY(righeDellaRegistrazione(session(), "Colonne", 43).isEmpty());
        // Covers both postings: neither may have raised a message.
        QVERIFY(m_messaggi->messages().isEmpty());
    }

    void cashDrawerRow_data()
    {
        // The four amounts are in the order of mettiInCassetto's parameters: cash in lire, cash in
        // euro, cheques in lire, cheques in euro.
        QTest::addColumn<QList<double>>("cassetto");
        QTest::addColumn<bool>("scritta");
        QTest::newRow("all amounts 0: no row") << QList<double> { 0, 0, 0, 0 } << false;
        // A single amount other than 0 is enough for the row, even with no cash and nothing in
        // euro.
        QTest::newRow("only cheques in lire") << QList<double> { 0, 0, 250000, 0 } << true;
        QTest::newRow("every amount") << QList<double> { 10000, 20.5, 30000, 40.25 } << true;
    }

    void cashDrawerRow()
    {
        QFETCH(QList<double>, cassetto);
        QFETCH(bool, scritta);
        // Taken before the posting, so the dates stored by it can be checked against the clock.
        const QDate prima = QDate::currentDate();
        mettiInCassetto(dm(), cassetto[0], cassetto[1], cassetto[2], cassetto[3]);

        QVERIFY(dm().ScriviRegistrazione(0));

        const Righe righe = righeDellaRegistrazione(session(), "Finanziario", 42);
        // With no row expected the test stops here, since first() on an empty list is not allowed.
        QCOMPARE(righe.size(), scritta ? 1 : 0);
        if (!scritta)
            return;
        const QVariantMap riga = righe.first();
        // The cash drawer belongs to no bank account, so its row is recognised by a fixed bank
        // code and an account number of twenty zeros.
        QCOMPARE(riga.value("ABICAB").toString(), QString("000000001"));
        QCOMPARE(riga.value("NumeroCC").toString(), QString(20, QLatin1Char('0')));
        QCOMPARE(riga.value("Ragioneria").toInt(), 1);
        QCOMPARE(riga.value("CausaleMastrino").toString(), QString("MO25"));
        QVERIFY(presoDalOrologio(riga.value("DataValuta").toDate(), prima));
        QVERIFY(presoDalOrologio(riga.value("DataEC").toDate(), prima));
        QCOMPARE(QList<double>({ riga.value("ContanteLire").toDouble(), riga.value("ContanteEuro").toDouble(),
                     riga.value("AssegnoLire").toDouble(), riga.value("AssegnoEuro").toDouble() }),
            cassetto);
    }

    void bankTransfersAndChequesAsStored()
    {
        const QDate valuta(2026, 12, 16);
        // Inserted directly, not through aggiungiBonifico, so fields that the helper does not set
        // can hold values the posting must replace: Ragioneria 7 has to become 1, and the lire and
        // cheque amounts have to become 0.
        aggiungiRiga(session(), aliasTelmarLocale, "FinanziarioTmp",
            { { "ABICAB", "306901600" }, { "NumeroCC", "000000123456" }, { "Ragioneria", 7 }, { "DataValuta", valuta },
                { "DataEC", valuta.addDays(1) }, { "ContanteLire", 5000.0 }, { "ContanteEuro", 80.0 },
                { "AssegnoLire", 1000.0 }, { "AssegnoEuro", 3.0 } });
        // FlagDistinta starts as "X" for the same reason: the stored cheque must have "0", while
        // its number, payment type, date, branch and amount pass unchanged.
        aggiungiRiga(session(), aliasTelmarLocale, "AssegniTmp",
            { { "ABI", "3069" }, { "CAB", "01600" }, { "NumeroAssegno", "000012345678" }, { "FlagDistinta", "X" },
                { "TipoPagamento", "C" }, { "DataAssegno", valuta }, { "Banca", "BANCA UNO" }, { "Filiale", "SEDE" },
                { "ImportoLire", 0.0 }, { "ImportoEuro", 55.5 } });

        QVERIFY(dm().ScriviRegistrazione(0));

        const Righe bonifici = righeDellaRegistrazione(session(), "Finanziario", 42);
        QCOMPARE(bonifici.size(), 1);
        const QVariantMap bonifico = bonifici.first();
        QCOMPARE(bonifico.value("ABICAB").toString(), QString("306901600"));
        QCOMPARE(bonifico.value("NumeroCC").toString(), QString("000000123456"));
        QCOMPARE(bonifico.value("Ragioneria").toInt(), 1);
        QCOMPARE(bonifico.value("CausaleMastrino").toString(), QString("MO25"));
        QCOMPARE(bonifico.value("DataValuta").toDate(), valuta);
        // The two dates differ by a day, so storing one in place of the other would be noticed.
        QCOMPARE(bonifico.value("DataEC").toDate(), valuta.addDays(1));
        // Of the four amounts only the cash in euro is kept for a bank transfer.
        QCOMPARE(bonifico.value("ContanteEuro").toDouble(), 80.0);
        QCOMPARE(bonifico.value("ContanteLire").toDouble(), 0.0);
        QCOMPARE(bonifico.value("AssegnoLire").toDouble(), 0.0);
        QCOMPARE(bonifico.value("AssegnoEuro").toDouble(), 0.0);

        const Righe assegni = righeDellaRegistrazione(session(), "Assegni", 42);
        QCOMPARE(assegni.size(), 1);
        const QVariantMap assegno = assegni.first();
        QCOMPARE(assegno.value("DataRegistrazione").toDate(), dataDiLavoro());
        QCOMPARE(assegno.value("FlagDistinta").toString(), QString("0"));
        QCOMPARE(assegno.value("NumeroAssegno").toString(), QString("000012345678"));
        QCOMPARE(assegno.value("TipoPagamento").toString(), QString("C"));
        QCOMPARE(assegno.value("DataAssegno").toDate(), valuta);
        QCOMPARE(assegno.value("Filiale").toString(), QString("SEDE"));
        QCOMPARE(assegno.value("ImportoEuro").toDouble(), 55.5);
    }

    // Uses a column, the cash drawer and a cheque together, so that each work table checked below,
    // apart from the bank transfers, had something to clear.
    void theNextRegistrationStartsAfterThePosting()
    {
        m_rastin->importi("PREM", "100", "");
        mettiInCassetto(dm(), 0, 100, 0, 0);
        aggiungiAssegno(dm(), "3069", "01600", "1", 10);

        QVERIFY(dm().ScriviRegistrazione(100));

        // The stored counter holds the last number used, 42, while the screen already shows the
        // next one, 43, padded to five digits.
        QCOMPARE(contatore(session()), contatoreIniziale + 1);
        QCOMPARE(m_rastin->schermo.numero, QString("00043"));
        QCOMPARE(m_rastin->schermo.campiPuliti, 1);
        Table& testata = dm().TbMovimentiTmp();
        QCOMPARE(testata.state(), Table::State::Insert);
        QCOMPARE(testata.fieldByName("NumeroRegistrazione").asInteger(), 43);
        QVERIFY(testata.fieldByName("CausaleMastrino").isNull());
        // The new header exists only in the insert buffer of the data module's table, so a
        // separate read finds no stored row.
        QVERIFY(leggiRighe(session(), aliasTelmarLocale, "MovimentiTmp").isEmpty());
        for (Table* tabella : { &dm().TbAssegniTmp(), &dm().TbCassettoTmp(), &dm().TbFinanziarioTmp() }) {
            // Checked on the module's own table; the rows are then counted through another one,
            // which leaves it closed.
            QVERIFY(!tabella->isOpen());
            QVERIFY(leggiRighe(session(), aliasTelmarLocale, tabella->tableName()).isEmpty());
        }
        const Righe colonne = leggiRighe(session(), aliasTelmarLocale, "ColonneTmp");
        // The column list is built again rather than emptied: the four columns of preparaArchivio,
        // renumbered 43, with their amounts null and not 0.
        QCOMPARE(colonne.size(), 4);
        for (const QVariantMap& colonna : colonne) {
            QCOMPARE(colonna.value("NumeroRegistrazione").toInt(), 43);
            QVERIFY(colonna.value("ColonnaEntrata").isNull());
        }
    }

    void ledgerPostingOfTheAgentRows_data()
    {
        QTest::addColumn<bool>("aggancio");
        QTest::newRow("ledger kept") << true;
        QTest::newRow("no ledger") << false;
    }

    // Posts one ordinary column, one agent column and the agent compensation, with the ledger
    // switched on or off at the screen.
    void ledgerPostingOfTheAgentRows()
    {
        QFETCH(bool, aggancio);
        m_rastin->schermo.aggancio = aggancio;
        m_rastin->importi("PREM", "100", "");
        m_rastin->importi("AGEN", "50", "");
        m_rastin->compensazione(12.5);

        QVERIFY(dm().ScriviRegistrazione(150));

        QList<ChiamataAggancio> attese;
        // One call for each AGEN row and none for PREM. The ordinary row carries the header's
        // agent and an entry of 50; the compensation row has an exit of 12.5 and an empty agent.
        if (aggancio)
            attese = { { 1, 42, dataDiLavoro(), 50, 0, "0012" }, { 1, 42, dataDiLavoro(), 0, 12.5, "" } };
        // Without the ledger the expected list stays empty, so a single call is a failure.
        QCOMPARE(m_rastin->aggancio.chiamate, attese);
        const Righe colonne = righeDellaRegistrazione(session(), "Colonne", 42);
        // The rows are stored the same way whether or not the ledger is kept: PREM and the two
        // AGEN rows.
        QCOMPARE(colonne.size(), 3);
        // The compensation comes second in the table's order, between the ordinary AGEN row and
        // PREM.
        const QVariantMap compensazione = colonne.at(1);
        QCOMPARE(compensazione.value("Polizza").toString(), QString("99999999"));
        QCOMPARE(compensazione.value("ColonnaUscita").toDouble(), 12.5);
        QVERIFY(compensazione.value("DescrizioneOperazione").toString().endsWith("(Acc/Add)"));
        // The total is the one passed in, 100 + 50; the 12.5 of the compensation is not taken off.
        QCOMPARE(
            righeDellaRegistrazione(session(), "Movimenti", 42).first().value("TotaleOperazione").toDouble(), 150.0);
    }
};

// The class with Q_OBJECT is declared in this source file and not in a header, so its moc output
// has to be included after it.
ORVANE_TEST(RegistrazioneTest)

#include "tst_Registrazione.moc"
