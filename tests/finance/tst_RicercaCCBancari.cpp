/*
 * Runs the bank account lookup over a stored bank row, once with a choice and once with Esc, and
 * compares the row's values and state afterwards. The row is prepared with known old values, so a
 * change and its absence can both be seen.
 */
#include "BancoDiProva.h"
#include "TestRegistry.h"

#include "finance/TFrmRicercaCCBancari.h"

#include "archive/Table.h"
#include "fields/LookupGrid.h"

using namespace orvane;
using namespace orvane::test;

// The bank account lookup over a bank row already stored: the choice puts
// the row in edit before writing it, Esc leaves it as it was.
class RicercaCCBancariTest : public QObject {
    Q_OBJECT

public:
    explicit RicercaCCBancariTest(Engine engine)
        : m_engine(engine)
    {
    }

private:
    Engine m_engine;

private slots:
    void init() { ORVANE_REQUIRE_ENGINE(m_engine); }

    // The column sceglie picks the key pressed and the expected dialog result and row state; the
    // other two hold the values expected in the row.
    void sceltaSuUnaRigaRegistrata_data()
    {
        QTest::addColumn<bool>("sceglie");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("abicab");
        QTest::newRow("Enter on the second account") << true << "CC7788"
                                                     << "503411701";
        QTest::newRow("Esc changes nothing") << false << "VECCHIO"
                                             << "111122222";
    }

    void sceltaSuUnaRigaRegistrata()
    {
        QFETCH(bool, sceglie);
        QFETCH(QString, numero);
        QFETCH(QString, abicab);
        BancoDiProva banco(m_engine);
        Table& banche = banco.dm->TbFinanziarioTmp();
        banche.open();
        banche.append();
        banche.fieldByName("NumeroCC").setValue("VECCHIO");
        banche.fieldByName("ABICAB").setValue("111122222");
        banche.post();
        banche.cancel(); // the fresh row the list always ends with
        banche.first();
        // The starting state must be Browse, or finding Edit later would not show that the lookup
        // had set it.
        QCOMPARE(banche.state(), Table::State::Browse);

        TFrmRicercaCCBancari ricerca(*banco.dm);
        // The accounts are opened here, but the lookup must leave them closed on either way out,
        // as checked below.
        banco.dm->TbContiCorrentiBancari().open();
        quandoAppare<TFrmRicercaCCBancari>([&](TFrmRicercaCCBancari&) {
            // Both cases move to the second account first, so Esc is tested with a selection that
            // differs from the initial one.
            premi(Qt::Key_Down);
            premi(sceglie ? Qt::Key_Return : Qt::Key_Escape);
        });
        QCOMPARE(ricerca.exec(), sceglie ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QVERIFY(!banco.dm->TbContiCorrentiBancari().isOpen());
        // The chosen values are written but not posted: the row stays in Edit.
        QCOMPARE(banche.state(), sceglie ? Table::State::Edit : Table::State::Browse);
        QCOMPARE(banche.fieldByName("NumeroCC").asString(), numero);
        QCOMPARE(banche.fieldByName("ABICAB").asString(), abicab);
        if (sceglie)
            QCOMPARE(banche.fieldByName("Ragioneria").asInteger(), 2);
    }
};

ORVANE_TEST_WITH(RicercaCCBancariTest, sqlite, Engine::Sqlite)
ORVANE_TEST_WITH(RicercaCCBancariTest, postgres, Engine::Postgres)

#include "tst_RicercaCCBancari.moc"
