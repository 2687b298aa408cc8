/*
 * Checks two modal search dialogs against an archive prepared anew for each run, on Sqlite and on
 * Postgres. A test first arms a handler with quandoAppare and then calls exec(), because exec()
 * blocks until the dialog closes and the keys have to come from inside its event loop. The handler
 * inspects the grid and presses the keys; once exec() returns, the test compares the dialog result
 * with the ledger row pending in the TDmCoge that both sides share.
 */
#include "ArchivioCoge.h"
#include "Operatore.h"
#include "TestArchive.h"
#include "TestRegistry.h"

#include "archive/Aliases.h"
#include "archive/Table.h"
#include "fields/LookupGrid.h"
#include "ledger/TDmCoge.h"
#include "ledger/TFrmRCau.h"
#include "ledger/TFrmRPCN.h"
#include "suite/RecordingMessages.h"

#include <QHeaderView>

using namespace orvane;
using namespace orvane::test;

// The reason search and the chart-of-accounts search, driven by keys: what
// they list and how, where their cursor rests, what Enter writes into the
// ledger row and what Esc or an empty list leave.
class RicercheCogeTest : public QObject {
    Q_OBJECT

public:
    explicit RicercheCogeTest(Engine engine)
        : m_engine(engine)
    {
    }

private:
    Engine m_engine;
    std::unique_ptr<TestArchive> m_archive;
    std::unique_ptr<RecordingMessages> m_messaggi;
    // Shared with the dialogs under test: they write into its TbCogeTmp row, and the account
    // search filters its TbPianoConti, so the tests read both back from here.
    std::unique_ptr<TDmCoge> m_dm;

    QString campoRiga(const char* campo) { return m_dm->TbCogeTmp().fieldByName(campo).asString(); }

    static QString cella(LookupGrid* griglia, int riga, int colonna)
    {
        return griglia->model()->index(riga, colonna).data().toString();
    }

private slots:
    void init()
    {
        ORVANE_REQUIRE_ENGINE(m_engine);
        m_archive = std::make_unique<TestArchive>(m_engine);
        m_messaggi = std::make_unique<RecordingMessages>();
        preparaArchivioCoge(m_archive->session());
        m_dm = std::make_unique<TDmCoge>(m_archive->session());
        // The searches fill the current row, so one must be pending before a dialog opens;
        // campoRiga reads that same row.
        m_dm->TbCogeTmp().append();
    }

    void cleanup()
    {
        // Reverse of the order in init: the data module was built on the archive's session and has
        // to go before the archive.
        m_dm.reset();
        m_messaggi.reset();
        m_archive.reset();
    }

    // Rows in pairs of one colour; the cursor skips the second row of a
    // reason both ways; the list is rebuilt when the search opens.
    void reasonSearch()
    {
        // Only Conto1 is given, so the second row of this reason has no account to describe and is
        // expected to read "Libero ..".
        aggiungiRiga(m_archive->session(), aliasTelmar, "CausaliCoge",
            { { "Codice", "030" }, { "Descrizione", "AGGIUNTA DOPO" }, { "DaAv1", "d" }, { "Conto1", "21010001" } });
        TFrmRCau ricerca(*m_dm);
        quandoAppare<TFrmRCau>([](TFrmRCau& dialogo) {
            LookupGrid* griglia = dialogo.griglia();
            QCOMPARE(
                dialogo.windowTitle(), "Ricerca Causali Coge                       (INVIO Conferma - ESC Abbandona)");
            QCOMPARE(QApplication::focusWidget(), griglia);
            // Two rows per reason: six from the prepared reasons and two from 030, which therefore
            // sits at rows 6 and 7.
            QCOMPARE(griglia->model()->rowCount(), 8);
            QStringList titoli;
            for (int i = 0; i < griglia->model()->columnCount(); ++i)
                titoli << griglia->model()->headerData(i, Qt::Horizontal).toString();
            QCOMPARE(titoli,
                (QStringList { "Cod.", "Cl.", "Descrizione causale", "D/A", "Part./CtrPart.", "Descrizione conto" }));
            QCOMPARE(cella(griglia, 6, 2), "AGGIUNTA DOPO");
            QCOMPARE(cella(griglia, 7, 5), "Libero ..");
            const QColor grigio(224, 224, 224);
            const QColor azzurro(210, 210, 255);
            QList<QColor> colori;
            // Three reasons are enough to see the colour change and come back: rows 0-1 grey, 2-3
            // light blue, 4-5 grey.
            for (int riga = 0; riga < 6; ++riga)
                colori << griglia->model()->index(riga, 0).data(Qt::BackgroundRole).value<QColor>();
            QCOMPARE(colori, (QList<QColor> { grigio, grigio, azzurro, azzurro, grigio, grigio }));

            premi(Qt::Key_Down);
            QCOMPARE(griglia->currentIndex().row(), 2);
            // Model rows count from 0 and recNo from 1, so row 2 is record 3: the table's cursor
            // has to follow the grid's.
            QCOMPARE(griglia->table()->recNo(), 3);
            premi(Qt::Key_Down);
            QCOMPARE(griglia->currentIndex().row(), 4);
            premi(Qt::Key_Up);
            QCOMPARE(griglia->currentIndex().row(), 2);
            QCOMPARE(griglia->model()->headerData(2, Qt::Vertical).toString(), QStringLiteral("\u25B6"));
            premi(Qt::Key_Return);
        });
        QCOMPARE(ricerca.exec(), int(QDialog::Accepted));
        // Enter was pressed on row 2, the first row of the second reason, hence 010.
        QCOMPARE(campoRiga("Causale"), "010");
    }

    void reasonSearchWritesNothing_data()
    {
        QTest::addColumn<bool>("vuota");
        // QFETCH must name exactly the type given to addColumn; keys travel as int, so they are
        // cast here and back to Qt::Key when pressed.
        QTest::addColumn<int>("tasto");
        QTest::newRow("Esc") << false << int(Qt::Key_Escape);
        QTest::newRow("Enter on an empty list") << true << int(Qt::Key_Return);
    }

    void reasonSearchWritesNothing()
    {
        QFETCH(bool, vuota);
        QFETCH(int, tasto);
        // A value already in place tells a field left alone from one that was cleared; an empty
        // field would look the same in both cases.
        m_dm->TbCogeTmp().fieldByName("Causale").setValue("020");
        if (vuota) {
            // The inner block ends this Table before the search is built, so the dialog opens on a
            // table that is already empty.
            Table causali(m_archive->session(), aliasTelmar, "CausaliCoge");
            causali.emptyTable();
        }
        TFrmRCau ricerca(*m_dm);
        quandoAppare<TFrmRCau>([tasto](TFrmRCau&) { premi(Qt::Key(tasto)); });
        QCOMPARE(ricerca.exec(), int(QDialog::Rejected));
        QCOMPARE(campoRiga("Causale"), "020");
    }

    void accountSearch_data()
    {
        QTest::addColumn<QString>("mastro");
        QTest::addColumn<QString>("conto");
        QTest::addColumn<bool>("perContropartita");
        QTest::addColumn<QStringList>("elenco");
        QTest::addColumn<QString>("campo");

        QTest::newRow("mastro alone") << "21"
                                      << "" << false << QStringList { "21010001", "21050001", "50010001" } << "Conto";
        // Both parts must be reached separately, compared as text, not the joined code. 21010001
        // is above 2005, yet its remainder 010001 comes before 05 and it is left out; 21050001
        // stays because 21 is not below 20 and 050001 is not below 05.
        QTest::newRow("mastro 20 and conto 05: not mastro 21 conto 01")
            << "20"
            << "05" << true << QStringList { "20050010", "20050012", "20060001", "21050001" } << "Contropartita";
        // No account has exactly this code: the list starts at the next one, 20050012, and
        // 21050001 drops out because 050001 is below 050011.
        QTest::newRow("mastro, conto and sottoconto")
            << "20"
            << "050011" << false << QStringList { "20050012", "20060001" } << "Conto";
        QTest::newRow("nothing typed") << ""
                                       << "" << false
                                       << QStringList { "10010001", "10020001", "20050010", "20050012", "20060001",
                                              "21010001", "21050001", "50010001" }
                                       << "Conto";
    }

    // The list is limited to the typed range; Enter writes the first row's
    // code into the account asked for; the chart is whole again afterwards.
    void accountSearch()
    {
        QFETCH(QString, mastro);
        QFETCH(QString, conto);
        QFETCH(bool, perContropartita);
        QFETCH(QStringList, elenco);
        QFETCH(QString, campo);
        TFrmRPCN ricerca(*m_dm, { mastro, conto }, perContropartita);
        QStringList mostrato;
        quandoAppare<TFrmRPCN>([&mostrato](TFrmRPCN& dialogo) {
            QCOMPARE(dialogo.windowTitle(),
                "Ricerca Codici Piano Conti                       (INVIO Conferma - ESC Abbandona)");
            LookupGrid* griglia = dialogo.griglia();
            // The first column holds the mastro and the second the other six digits, so "20" and
            // "050010" join into the full code 20050010.
            for (int riga = 0; riga < griglia->model()->rowCount(); ++riga)
                mostrato << cella(griglia, riga, 0) + cella(griglia, riga, 1);
            QCOMPARE(griglia->currentIndex().row(), 0);
            premi(Qt::Key_Return);
        });
        QCOMPARE(ricerca.exec(), int(QDialog::Accepted));
        QCOMPARE(mostrato, elenco);
        QCOMPARE(campoRiga(qPrintable(campo)), elenco.first());
        // The filter was set on the data module's own chart table, so one left behind would hide
        // accounts from later lookups. The cash account checked next, 10010001, lies outside the
        // ranges that start at mastro 20 or 21.
        QVERIFY(!m_dm->TbPianoConti().filtered());
        QCOMPARE(m_dm->DescrizioneConto(true, "10", "010001"), "CASSA CONTANTI");
    }

    void accountSearchWritesNothing_data()
    {
        QTest::addColumn<QString>("mastro");
        QTest::addColumn<int>("tasto");
        QTest::newRow("Esc") << "" << int(Qt::Key_Escape);
        // Mastro 99 is above the last account, 50010001, so the list is empty while the chart
        // itself keeps its rows.
        QTest::newRow("Enter on an empty list") << "99" << int(Qt::Key_Return);
    }

    void accountSearchWritesNothing()
    {
        QFETCH(QString, mastro);
        QFETCH(int, tasto);
        m_dm->TbCogeTmp().fieldByName("Conto").setValue("10010001");
        TFrmRPCN ricerca(*m_dm, { mastro, QString() }, false);
        quandoAppare<TFrmRPCN>([tasto](TFrmRPCN&) { premi(Qt::Key(tasto)); });
        QCOMPARE(ricerca.exec(), int(QDialog::Rejected));
        QCOMPARE(campoRiga("Conto"), "10010001");
        // The filter has to come off when the search is refused as well, not just after a choice.
        QVERIFY(!m_dm->TbPianoConti().filtered());
    }
};

// The same tests run once per engine, with the engine handed to the constructor.
ORVANE_TEST_WITH(RicercheCogeTest, sqlite, Engine::Sqlite)
ORVANE_TEST_WITH(RicercheCogeTest, postgres, Engine::Postgres)

#include "tst_RicercheCoge.moc"
