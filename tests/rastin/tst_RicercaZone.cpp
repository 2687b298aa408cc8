/*
 * Drives the zone and agent lookup with key presses and header clicks, over six Zone rows inserted
 * afresh for each test, on both SQLite and PostgreSQL. The window and the test work on one Table
 * object, so the row the window rests on is read from that table's cursor. A choice comes back
 * through the callback into m_scelta, which stays empty when nothing is chosen. The archive must
 * exist before the table is opened on its session, and cleanup releases them in the opposite
 * order.
 */
#include "Operatore.h"
#include "Sportello.h"
#include "TestRegistry.h"

#include "archive/Aliases.h"
#include "archive/Table.h"
#include "fields/LookupGrid.h"
#include "rastin/TFrmRicercaZone.h"
#include "suite/RecordingMessages.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>

using namespace orvane;
using namespace orvane::test;

// The zone and agent lookup on its own, over zones whose descriptions hold
// the characters a search pattern would otherwise read as wildcards or
// quotes: typed into as the operator types, the row it rests on read from
// the table.
class RicercaZoneTest : public QObject {
    Q_OBJECT

public:
    explicit RicercaZoneTest(Engine engine)
        : m_engine(engine)
    {
    }

private:
    Engine m_engine;
    // Declared ahead of m_zone, so that member destruction, which runs in reverse, also releases
    // the table before the archive it reads from.
    std::unique_ptr<TestArchive> m_archive;
    std::unique_ptr<RecordingMessages> m_messaggi;
    std::unique_ptr<Table> m_zone;
    // Has a value only after the window's callback has run. One test object serves all the slots,
    // so init empties it again before each one.
    std::optional<DatiZona> m_scelta;

    // Opens the lookup over the shared table and waits until it can take keys. The result is null
    // when the window never becomes active, so callers check it before use. The window must be
    // gone before cleanup resets m_zone; each slot keeps it in a local variable, which sees to
    // that.
    std::unique_ptr<TFrmRicercaZone> apri(bool modoAgente)
    {
        auto ricerca = std::make_unique<TFrmRicercaZone>(
            *m_zone, modoAgente, [this](const DatiZona& zona) { m_scelta = zona; });
        ricerca->move(TFrmRicercaZone::sinistra, 100);
        ricerca->show();
        // Keyboard focus belongs to a widget of the active window, so nothing may be typed before
        // activation has gone through.
        QApplication::setActiveWindow(ricerca.get());
        if (!QTest::qWaitForWindowActive(ricerca.get()))
            return nullptr;
        return ricerca;
    }
    // Reads the table's current record rather than the grid's selection; incrementalSearch
    // compares the two separately.
    QString zonaCorrente() { return m_zone->fieldByName("CodiceZona").asString(); }
    static QString etichetta(TFrmRicercaZone& ricerca, int quale)
    {
        // Builds the object name from the number, so 1 gives "lb1". A label of that name must
        // exist, as the pointer is used directly.
        return ricerca.findChild<QLabel*>(QStringLiteral("lb%1").arg(quale))->text();
    }

private slots:
    void init()
    {
        ORVANE_REQUIRE_ENGINE(m_engine);
        m_archive = std::make_unique<TestArchive>(m_engine);
        m_messaggi = std::make_unique<RecordingMessages>();
        // The values are chosen so that a wrong match or a wrong order lands on another row. "500
        // ZONA NORD" comes before "50% SCONTO" and "AXB" before "A_B", so a wildcard reading would
        // stop one row early. Agent names run in a different order from zone codes: ALBERTI, first
        // by name, sits in the last zone.
        for (const auto& [zona, descrizione, agente, nome] : { std::tuple { "0001", "500 ZONA NORD", "0030", "ZANARDI" },
                 { "0002", "50% SCONTO", "0020", "MILANI ELSA" }, { "0003", "AXB", "0010", "Mi'Ro" },
                 { "0004", "A_B", "0040", "BIANCHI" }, { "0005", "L'AQUILA", "0050", "MILANI ANNA" },
                 { "0006", "MILANO", "0060", "ALBERTI" } })
            aggiungiRiga(m_archive->session(), aliasTelmar, "Zone",
                { { "CodiceZona", zona }, { "Descrizione", descrizione }, { "CodiceProduttore", agente },
                    { "NominativoProduttore", nome } });
        m_zone = std::make_unique<Table>(m_archive->session(), aliasTelmar, "Zone.db");
        m_zone->open();
        m_scelta.reset();
    }

    void cleanup()
    {
        // The table uses the archive's session, so it has to go first.
        m_zone.reset();
        m_messaggi.reset();
        m_archive.reset();
    }

    void theWindow()
    {
        auto ricerca = apri(false);
        QVERIFY(ricerca);
        // The padding and the trailing space are part of the title and are compared exactly.
        QCOMPARE(ricerca->windowTitle(),
            "Ricerca Zone" + QString(76, ' ') + "(INVIO Conferma - ESC Abbandona) ");
        QCOMPARE(ricerca->size(), QSize(789, 353));
        const LookupGrid* lista = ricerca->griglia();
        QStringList titoli;
        QList<int> larghezze;
        for (int i = 0; i < lista->model()->columnCount(); ++i) {
            titoli << lista->model()->headerData(i, Qt::Horizontal).toString();
            larghezze << lista->columnWidth(i);
        }
        // The extra parentheses keep the commas inside the braces from being taken as separate
        // macro arguments.
        QCOMPARE(titoli, (QStringList { "Cod.Zona", "Descrizione", "Cod.Prd.", "Nominativo Produttore" }));
        QCOMPARE(larghezze, (QList<int> { 52, 309, 51, 336 }));
        // The code field has the focus at the start, which is why a search in the second field
        // needs one Tab first.
        QCOMPARE(focoSu(), "ed1");
        QCOMPARE(etichetta(*ricerca, 1), "Cod. Zona");
        QCOMPARE(etichetta(*ricerca, 2), "Descrizione Zona");
    }

    // What is typed is matched as typed, from the start of the field,
    // letter case ignored; "%", "_" and quotes are plain characters. With
    // no match the list stays where it was.
    void incrementalSearch_data()
    {
        QTest::addColumn<bool>("modoAgente");
        QTest::addColumn<int>("campo");
        QTest::addColumn<QString>("scritto");
        QTest::addColumn<QString>("zona");
        QTest::newRow("description in any case") << false << 2 << "mil" << "0006";
        // Read as a wildcard, "50%" would already be satisfied by "500 ZONA NORD" in zone 0001.
        QTest::newRow("percent sign is no wildcard") << false << 2 << "50%" << "0002";
        QTest::newRow("underscore is no wildcard") << false << 2 << "a_" << "0004";
        QTest::newRow("a quote") << false << 2 << "l'a" << "0005";
        // "50%" brings the list to 0002; the "x" after it matches no description, and the list
        // must neither move on nor jump back.
        QTest::newRow("no match stays") << false << 2 << "50%x" << "0002";
        QTest::newRow("zone code") << false << 1 << "0003" << "0003";
        // The order is by name while the search is by code: only agent 0040, in zone 0004, begins
        // with "004".
        QTest::newRow("agent's code in name order") << true << 1 << "004" << "0004";
        // MILANI ANNA (zone 0005) precedes MILANI ELSA (zone 0002) by name. In zone order the
        // first match would be 0002 instead.
        QTest::newRow("agent's name in name order, first of two") << true << 2 << "milani" << "0005";
        QTest::newRow("a quote in a name") << true << 2 << "mi'r" << "0003";
    }

    void incrementalSearch()
    {
        QFETCH(bool, modoAgente);
        QFETCH(int, campo);
        QFETCH(QString, scritto);
        QFETCH(QString, zona);
        auto ricerca = apri(modoAgente);
        QVERIFY(ricerca);
        QCOMPARE(ricerca->ordinePerNominativo(), modoAgente);
        if (campo == 2)
            premi(Qt::Key_Tab);
        scrivi(scritto);
        QCOMPARE(zonaCorrente(), zona);
        // Grid rows count from 0 and record numbers from 1, hence the added one. This catches a
        // search that moves the table but leaves the grid's highlight behind.
        QCOMPARE(ricerca->griglia()->currentIndex().row() + 1, m_zone->recNo());
        QVERIFY(m_messaggi->texts().isEmpty());
    }

    // The fourth title orders by the agents' names, any other by zone; the
    // search fields are named after what they search.
    void aTitleClickChangesTheOrder()
    {
        auto ricerca = apri(false);
        QVERIFY(ricerca);
        QHeaderView* titoli = ricerca->griglia()->horizontalHeader();
        const auto clic = [titoli](int colonna) {
            // Mouse events of a header go to its viewport, and the section position is its left
            // edge there; 5 pixels more falls inside the title. Columns count from 0, so 3 is the
            // fourth title.
            QTest::mouseClick(
                titoli->viewport(), Qt::LeftButton, {}, QPoint(titoli->sectionViewportPosition(colonna) + 5, 5));
        };
        clic(3);
        QCOMPARE(m_zone->indexName(), "IdxNominativoProduttore");
        QCOMPARE(etichetta(*ricerca, 1), "Cod. Prod.");
        QCOMPARE(etichetta(*ricerca, 2), "Nominativo");
        // Moves to the top explicitly, so that the next check tests the order itself and not
        // whichever row was current when it changed.
        m_zone->first();
        QCOMPARE(zonaCorrente(), "0006");
        clic(1);
        QCOMPARE(m_zone->indexName(), "");
        // Here the label has no space after the dot, unlike the one shown on opening; both
        // spellings are compared exactly.
        QCOMPARE(etichetta(*ricerca, 1), "Cod.Zona");
        QCOMPARE(etichetta(*ricerca, 2), "Descrizione Zona");
    }

    // Leaving a search field that holds text clears both and puts the
    // operator on the list, on the row found; Enter there chooses it and
    // the table is back in its primary order.
    void searchThenChoose()
    {
        auto ricerca = apri(true);
        QVERIFY(ricerca);
        premi(Qt::Key_Tab);
        scrivi("bia");
        premi(Qt::Key_Tab);
        // Waits, because the focus may reach the list only after pending events have run. The cast
        // gives both sides the same pointer type, as the comparison requires.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(ricerca->griglia()));
        QCOMPARE(ricerca->findChild<QLineEdit*>("ed1")->text(), "");
        QCOMPARE(ricerca->findChild<QLineEdit*>("ed2")->text(), "");
        // Emptying the fields must not count as a new search that moves the list away from
        // BIANCHI.
        QCOMPARE(zonaCorrente(), "0004");
        premi(Qt::Key_Return);
        QVERIFY(!ricerca->isVisible());
        QVERIFY(m_scelta);
        QCOMPARE(m_scelta->codiceZona, "0004");
        QCOMPARE(m_scelta->codiceProduttore, "0040");
        QCOMPARE(m_scelta->nominativoProduttore, "BIANCHI");
        QCOMPARE(m_zone->indexName(), "");
        // Going back to the primary order must keep the chosen record current, not just restore
        // the index.
        QCOMPARE(zonaCorrente(), "0004");
    }

    void escChoosesNothing()
    {
        auto ricerca = apri(true);
        QVERIFY(ricerca);
        // Text is left in the search field so that Escape is tried in the middle of a search; it
        // must still close the window, leave m_scelta empty and undo the name order.
        scrivi("00");
        premi(Qt::Key_Escape);
        QVERIFY(!ricerca->isVisible());
        QVERIFY(!m_scelta);
        QCOMPARE(m_zone->indexName(), "");
    }
};

ORVANE_TEST_WITH(RicercaZoneTest, sqlite, Engine::Sqlite)
ORVANE_TEST_WITH(RicercaZoneTest, postgres, Engine::Postgres)

#include "tst_RicercaZone.moc"
