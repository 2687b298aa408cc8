/*
 * Runs the reason lookup as a modal dialog and records what its callback hands back. esegui builds
 * the dialog on the open table, sets the operator's steps and then enters exec, so the steps run
 * inside the dialog and have to end by closing it. The choices gather in m_scelte as
 * "code=description", which the tests compare once exec has returned.
 */
#include "Operatore.h"
#include "TestArchive.h"
#include "TestRegistry.h"
#include "posting/Postazione.h"

#include "archive/Aliases.h"
#include "archive/Table.h"
#include "fields/LookupGrid.h"
#include "suite/RecordingMessages.h"
#include "vellor/TFrmRicercaCausaliMastrino.h"

using namespace orvane;
using namespace orvane::test;

// The reason lookup over the archive's reasons: it opens on the table's
// current row, Enter or a double click hands back code and description,
// Esc hands back nothing.
class RicercaCausaliTest : public QObject {
    Q_OBJECT

public:
    explicit RicercaCausaliTest(Engine engine)
        : m_engine(engine)
    {
    }

private:
    Engine m_engine;
    std::unique_ptr<TestArchive> m_archive;
    std::unique_ptr<Table> m_causali;
    // Holds one entry for each call of the callback: an empty list means nothing was chosen, and a
    // double call would show as two entries.
    QStringList m_scelte;

    void esegui(const std::function<void(TFrmRicercaCausaliMastrino&)>& operatore)
    {
        TFrmRicercaCausaliMastrino ricerca(*m_causali,
            [this](const QString& causale, const QString& descrizione) { m_scelte << causale + "=" + descrizione; });
        // Must come before exec, which does not return until the dialog is closed.
        quandoAppare<TFrmRicercaCausaliMastrino>(operatore);
        ricerca.exec();
    }

private slots:
    void init()
    {
        ORVANE_REQUIRE_ENGINE(m_engine);
        m_archive = std::make_unique<TestArchive>(m_engine);
        preparaArchivio(m_archive->session());
        // Gives the lookup the rows MO01, MO25 and MO34 in this order, on which the key steps and
        // the row index below depend.
        aggiungiRiga(m_archive->session(), aliasTelmar, "CausaliMastrino",
            { { "Causale", "MO01" }, { "Descrizione", "RIPORTO SALDI" } });
        m_causali = std::make_unique<Table>(m_archive->session(), aliasTelmar, "CausaliMastrino");
        m_causali->open();
        // Qt Test runs all test functions on one object, so choices of an earlier test would
        // otherwise remain.
        m_scelte.clear();
    }

    void cleanup()
    {
        m_causali.reset();
        m_archive.reset();
    }

    void window()
    {
        esegui([](TFrmRicercaCausaliMastrino& ricerca) {
            QCOMPARE(ricerca.windowTitle(),
                "Ricerca Causali Mastrino                       (INVIO Conferma - ESC Abbandona)");
            QCOMPARE(ricerca.size(), QSize(513, 304));
            QCOMPARE(ricerca.griglia()->columnWidth(1), 404);
            QCOMPARE(QApplication::focusWidget(), ricerca.griglia());
            // Closes the dialog; without it exec in esegui would not return.
            premi(Qt::Key_Escape);
        });
    }

    void choosing_data()
    {
        QTest::addColumn<QString>("posizione");
        QTest::addColumn<QList<int>>("tasti");
        QTest::addColumn<QStringList>("scelte");
        QTest::newRow("Enter on the first row") << "" << QList<int> { Qt::Key_Return } << QStringList { "MO01=RIPORTO SALDI" };
        // Uses the keypad's Enter where the other rows use Return, so both keys are covered.
        QTest::newRow("down then Enter")
            << "" << QList<int> { Qt::Key_Down, Qt::Key_Enter } << QStringList { "MO25=RENDICONTI" };
        QTest::newRow("opens on the reason looked up last")
            << "MO34" << QList<int> { Qt::Key_Return } << QStringList { "MO34=INCASSO ANTICIPI" };
        // The step down before Esc shows that moving through the rows alone chooses nothing.
        QTest::newRow("Esc hands back nothing") << "" << QList<int> { Qt::Key_Down, Qt::Key_Escape } << QStringList {};
    }

    void choosing()
    {
        QFETCH(QString, posizione);
        QFETCH(QList<int>, tasti);
        QFETCH(QStringList, scelte);
        // findKey moves the cursor of the very table the dialog is built on, so the lookup opens
        // there. With an empty value the cursor stays on the first row.
        if (!posizione.isEmpty())
            QVERIFY(m_causali->findKey({ posizione }));
        esegui([tasti](TFrmRicercaCausaliMastrino&) {
            for (int tasto : tasti)
                premi(Qt::Key(tasto));
        });
        QCOMPARE(m_scelte, scelte);
    }

    void doubleClickChooses()
    {
        esegui([](TFrmRicercaCausaliMastrino& ricerca) {
            LookupGrid* griglia = ricerca.griglia();
            // Row index 2 is the third reason, MO34. The click goes to the viewport, which
            // receives the mouse events of an item view and whose coordinates visualRect uses.
            const QRect cella = griglia->visualRect(griglia->model()->index(2, 1));
            QTest::mouseDClick(griglia->viewport(), Qt::LeftButton, {}, cella.center());
        });
        QCOMPARE(m_scelte, QStringList { "MO34=INCASSO ANTICIPI" });
    }
};

ORVANE_TEST_WITH(RicercaCausaliTest, sqlite, Engine::Sqlite)
ORVANE_TEST_WITH(RicercaCausaliTest, postgres, Engine::Postgres)

#include "tst_RicercaCausali.moc"
