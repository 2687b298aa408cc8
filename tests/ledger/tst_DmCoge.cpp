/*
 * Runs the ledger data module against a real archive, with the chart and reasons of
 * preparaArchivioCoge built anew for each test. The tests create their own TDmCoge, work through
 * the tables it exposes, and then look either at those tables or at the archive read directly. The
 * expected rows and positions come from the three reasons, listed in code order as two rows each,
 * and from the two accounts they name that the chart lacks.
 */
#include "ArchivioCoge.h"
#include "StorageErrors.h"
#include "TestArchive.h"
#include "TestRegistry.h"

#include "archive/Aliases.h"
#include "archive/Table.h"
#include "fields/LookupGrid.h"
#include "ledger/TDmCoge.h"
#include "ledger/TFrmRPCN.h"

using namespace orvane;
using namespace orvane::test;

// The ledger data module over a real archive, on both engines: account
// descriptions, the reason search table in pairs and its cursor, the range
// of the chart that the account search lists, the transfer into Coge.
class DmCogeTest : public QObject {
    Q_OBJECT

public:
    explicit DmCogeTest(Engine engine)
        : m_engine(engine)
    {
    }

private:
    Engine m_engine;
    // The modules the tests create on its session are local to them, so they are gone before
    // cleanup releases the archive.
    std::unique_ptr<TestArchive> m_archive;

    // Turns up to 100 rows of the search table into text, fields joined by a bar, so that empty
    // fields remain visible.
    QStringList righeRicerca(TDmCoge& dm)
    {
        QStringList righe;
        Table& ricerca = dm.TbRicercaCausaliCoge();
        for (const std::vector<QVector<QVariant>> lette = ricerca.readRows(0, 100); const auto& valori : lette) {
            QStringList parti;
            for (const QVariant& valore : valori)
                parti << valore.toString();
            righe << parti.join('|');
        }
        return righe;
    }

private slots:
    void init()
    {
        ORVANE_REQUIRE_ENGINE(m_engine);
        m_archive = std::make_unique<TestArchive>(m_engine);
        preparaArchivioCoge(m_archive->session());
    }

    void cleanup() { m_archive.reset(); }

    void descrizioneConto_data()
    {
        // The flag segnala decides only the text for an account not found: "CODICE INESISTENTE"
        // when true, "Libero .." when false. A found account gives its description either way.
        QTest::addColumn<bool>("segnala");
        QTest::addColumn<QString>("mastro");
        QTest::addColumn<QString>("conto");
        QTest::addColumn<QString>("descrizione");
        QTest::newRow("in the chart, asked by a screen") << true << "20"
                                                         << "050012"
                                                         << "AGENTE BIANCHI";
        QTest::newRow("in the chart, asked by the reason list") << false << "20"
                                                                << "050012"
                                                                << "AGENTE BIANCHI";
        QTest::newRow("not in the chart, asked by a screen") << true << "20"
                                                             << "050099"
                                                             << "CODICE INESISTENTE";
        QTest::newRow("not in the chart, asked by the reason list") << false << "20"
                                                                    << "050099"
                                                                    << "Libero ..";
        // One digit of mastro and six of conto make 7 where a full account has 8, so nothing in
        // the chart matches.
        QTest::newRow("seven digits") << true << "1"
                                      << "010001"
                                      << "CODICE INESISTENTE";
    }

    void descrizioneConto()
    {
        QFETCH(bool, segnala);
        QFETCH(QString, mastro);
        QFETCH(QString, conto);
        QFETCH(QString, descrizione);
        TDmCoge dm(m_archive->session());
        QCOMPARE(dm.DescrizioneConto(segnala, mastro, conto), descrizione);
        QCOMPARE(dm.MastroContoAgenti(), QString::fromLatin1(mastroContoAgenti));
    }

    void reasonsListedInPairs()
    {
        TDmCoge dm(m_archive->session());
        // The first row of a pair carries code, class and description with the first account; the
        // second leaves those three empty and shows the other account. Both 20059999 and 99990000
        // are outside the chart and read "Libero ..".
        QCOMPARE(righeRicerca(dm),
            (QStringList { "001|AG|VERSAMENTO DA AGENTE|a|20059999|Libero ..", "|||d|10010001|CASSA CONTANTI",
                "010|AG|VERSAMENTO IN BANCA|d|10020001|BANCA C/C", "|||a|99990000|Libero ..",
                "020|AG|PREMI INCASSATI|d|10010001|CASSA CONTANTI", "|||a|50010001|PREMI INCASSATI" }));
    }

    // Every move that lands on the second row of a reason goes on one row
    // the same way; at the very end there is no row to go on to.
    void cursorRestsOnTheFirstRowOfAReason_data()
    {
        // The six rows form the pairs 1-2, 3-4 and 5-6, so the cursor belongs on 1, 3 or 5. A
        // value of 0 for passi stands for a jump to the last row.
        QTest::addColumn<int>("da");
        QTest::addColumn<int>("passi");
        QTest::addColumn<int>("arrivo");
        QTest::newRow("down from row 1") << 1 << 1 << 3;
        QTest::newRow("up from row 3") << 3 << -1 << 1;
        // Lands on row 3, already the first of its pair, so no correction follows; three down
        // would stop on 4 and go on to 5.
        QTest::newRow("two down from row 1") << 1 << 2 << 3;
        QTest::newRow("three down from row 1") << 1 << 3 << 5;
        QTest::newRow("up from row 5") << 5 << -1 << 3;
        // Row 6 is the second of its pair but has none after it, so the cursor stays.
        QTest::newRow("to the last row") << 1 << 0 << 6;
    }

    void cursorRestsOnTheFirstRowOfAReason()
    {
        QFETCH(int, da);
        QFETCH(int, passi);
        QFETCH(int, arrivo);
        TDmCoge dm(m_archive->session());
        Table& ricerca = dm.TbRicercaCausaliCoge();
        ricerca.first();
        // The starting rows are 1, 3 and 5, all first rows, so this move is not corrected; the
        // check below makes sure of it.
        ricerca.moveBy(da - 1);
        QCOMPARE(ricerca.recNo(), da);
        if (passi == 0)
            ricerca.last();
        else
            ricerca.moveBy(passi);
        QCOMPARE(ricerca.recNo(), arrivo);
    }

    // Text comparisons of the typed parts, values bound; the chart is whole
    // again once the search is gone.
    void chartRangeOfTheTypedParts()
    {
        TDmCoge dm(m_archive->session());
        QStringList mostrati;
        {
            // The inner block destroys the search before the filter is checked, since its end is
            // what must free the chart.
            TFrmRPCN ricerca(dm, { "20", "05" }, false);
            const QAbstractItemModel* elenco = ricerca.griglia()->model();
            for (int riga = 0; riga < elenco->rowCount(); ++riga)
                mostrati << elenco->index(riga, 0).data().toString() + elenco->index(riga, 1).data().toString();
        }
        // Each part is compared by itself: mastro from "20" on and conto from "05" on. So 21050001
        // is listed, while 21010001 is not, because "010001" comes before "05", though as a whole
        // number it would be above 2005.
        QCOMPARE(mostrati, (QStringList { "20050010", "20050012", "20060001", "21050001" }));
        QVERIFY(!dm.TbPianoConti().filtered());
        QCOMPARE(dm.DescrizioneConto(true, "10", "010001"), "CASSA CONTANTI");
    }

    // Every field is copied but Riga, which Coge numbers: the two ledger rows
    // of one registration never share a key. A second transfer of the same
    // module writes nothing.
    void transferCopiesTheWorkRow()
    {
        // Two modules in turn write the same registration with different amounts, so the rows can
        // be told apart while desk and number are equal.
        for (const double entrata : { 100.0, 40.0 }) {
            TDmCoge dm(m_archive->session());
            // On the second pass this also shows that a new module starts with an empty work
            // table, whatever the one before left.
            QVERIFY(leggiRighe(m_archive->session(), aliasTelmarLocale, "CogeTmp").isEmpty());
            Table& riga = dm.TbCogeTmp();
            riga.append();
            // Riga is left out on purpose of the comparison below, which goes through these fields
            // only.
            const QVariantMap valori { { "Cassa", 1 }, { "NumeroRegistrazione", 42 },
                { "DataRegistrazione", dataRegistrazione() }, { "Conto", "20050012" }, { "NumeroDocumento", "D1" },
                { "DataDocumento", QDate(2026, 12, 1) }, { "Riferimento", "R1" }, { "Anno", "2026" },
                { "Causale", "001" }, { "DescrizioneCausale", "VERSAMENTO" }, { "DescrizioneAggiuntiva", "AGG" },
                { "DaAvConto", "a" }, { "DaAvContropartita", "d" }, { "ImportoEntrata", entrata },
                { "ImportoUscita", 0.0 }, { "Contropartita", "10010001" }, { "Abbuono", "s" }, { "Varie", 1.5 },
                { "Flag", 0 } };
            for (auto valore = valori.cbegin(); valore != valori.cend(); ++valore)
                riga.fieldByName(valore.key()).setValue(valore.value());
            // The appended row is not posted here; the transfer takes care of it.
            dm.TrasferisciCoge();
            dm.TrasferisciCoge();
            const QVariantMap copiata = leggiRighe(m_archive->session(), aliasTelmar, "Coge").constLast();
            // Compared as text, so the type in which an engine returns a value does not matter.
            for (auto valore = valori.cbegin(); valore != valori.cend(); ++valore)
                QCOMPARE(copiata.value(valore.key()).toString(), valore.value().toString());
        }
        const Righe coge = leggiRighe(m_archive->session(), aliasTelmar, "Coge");
        // Four calls, two rows: the repeated call of each module added nothing.
        QCOMPARE(coge.size(), 2);
        QVERIFY(coge[0].value("Riga") != coge[1].value("Riga"));
    }

    // A failed transfer leaves Coge as it was; the work row stays posted
    // and the next transfer writes it once.
    void aFailedTransferWritesNothing()
    {
        TDmCoge dm(m_archive->session());
        dm.TbCogeTmp().append();
        dm.TbCogeTmp().fieldByName("Causale").setValue("001");
        Table coge(m_archive->session(), aliasTelmar, "Coge");
        // With the table gone the transfer has to fail on Coge, after the work row was filled.
        coge.deleteTable();
        ORVANE_VERIFY_STORAGE_ERROR(dm.TrasferisciCoge(), StorageError::Kind::MissingTable, "Coge");
        // Had it been marked as transferred, the second call would write nothing.
        QVERIFY(!dm.Trasferita());
        QCOMPARE(leggiRighe(m_archive->session(), aliasTelmarLocale, "CogeTmp").size(), 1);
        // The table comes back empty, so the single row found at the end is the one the retry
        // wrote.
        coge.createTable();
        dm.TrasferisciCoge();
        QCOMPARE(righeCoge(m_archive->session(), { "Causale" }), QStringList { "001" });
    }
};

// Both engines run the same tests, each with its own instance.
ORVANE_TEST_WITH(DmCogeTest, sqlite, Engine::Sqlite)
ORVANE_TEST_WITH(DmCogeTest, postgres, Engine::Postgres)

#include "tst_DmCoge.moc"
