/*
 * Drives a grid of four row panels with simulated keys and clicks and checks that the table, the
 * panels and the scroll bar agree on the row reached. init fills a fresh SQLite table with CC01 to
 * CC10, builds the window around the grid and puts the focus in the first row's NumeroCC; cleanup
 * takes it all down again, so no test sees another's rows. The tests act on the field of the
 * current row through control, then read the table back through current and stored and the screen
 * through panels.
 */
#include "FieldsTesting.h"
#include "TestArchive.h"
#include "TestRegistry.h"

#include "fields/DBEntryEdit.h"
#include "fields/TSWDBCtrlGrid.h"
#include "fields/TZrDBDateEdit.h"
#include "fields/TZrDBEdit.h"

#include "archive/Aliases.h"
#include "archive/Table.h"
#include "suite/RecordingMessages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace orvane;
using orvane::test::Engine;
using orvane::test::TestArchive;

// The grid of row panels over a real bank-transfer work table of ten rows,
// four panels shown: its keys, the focus moving between fields and rows,
// and the rows it stores on the way.
class CtrlGridTest : public QObject {
    Q_OBJECT

private:
    // The archive comes before the table and the table before the window, so that even without
    // cleanup the members are destroyed in the reverse order: the window first, the archive last.
    std::unique_ptr<TestArchive> m_archive;
    std::unique_ptr<Table> m_banche;
    std::unique_ptr<QWidget> m_window;
    // Owned by the window once the layout has taken it in, like m_after, so it is valid only
    // between init and cleanup.
    TSWDBCtrlGrid* m_grid = nullptr;
    QLineEdit* m_after = nullptr;

    // Gives the field in the panel of the current row: after a Down from CC01 it is the edit
    // showing CC02. Ask again after a move instead of keeping the pointer. The cast is unchecked,
    // so it fits only fields built on QLineEdit.
    QLineEdit* control(const char* field) { return static_cast<QLineEdit*>(m_grid->fieldControl(field)); }
    QScrollBar* scrollBar() { return m_grid->findChild<QScrollBar*>(); }
    QString current() { return m_banche->fieldByName("NumeroCC").asString(); }

    // The account each panel shows, "-" for an empty panel.
    QStringList panels()
    {
        QStringList shown;
        for (int i = 0; i < m_grid->panelCount(); ++i) {
            QWidget* panel = m_grid->panel(i);
            // isVisibleTo asks whether the panel would show inside the grid, whatever the state of
            // the window. A row just inserted has a visible panel with no text and gives "", which
            // keeps it apart from the "-" of a panel without a row.
            shown << (panel->isVisibleTo(m_grid) ? panel->findChild<QLineEdit*>("NumeroCC")->text() : "-");
        }
        return shown;
    }

    // Reads a value from the table's rows instead of from the edit, to prove that it was posted.
    // The row counts from 0, so stored(10, ...) is the eleventh; at(0) needs that row to exist.
    QVariant stored(int row, const char* field)
    {
        return m_banche->readRows(row, 1).at(0).value(m_banche->fieldByName(field).index());
    }

    void typeOver(QLineEdit* edit, const QString& text)
    {
        // With the whole text selected, the first key typed replaces it: "zz" over CC01 leaves
        // only what was typed.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

private slots:
    void init()
    {
        m_archive = std::make_unique<TestArchive>(Engine::Sqlite);
        m_banche = std::make_unique<Table>(m_archive->session(), aliasTelmarLocale, "FinanziarioTmp.DB");
        m_banche->open();
        for (int i = 1; i <= 10; ++i) {
            m_banche->append();
            // Padded to two digits, 7 gives CC07, so that the order of the texts is also the order
            // of the numbers. DataValuta and Ragioneria stay empty, and the Tab test counts on the
            // empty date.
            m_banche->fieldByName("NumeroCC").setValue(QStringLiteral("CC%1").arg(i, 2, 10, QLatin1Char('0')));
            m_banche->fieldByName("ContanteEuro").setValue(i * 10.0);
            m_banche->post();
        }
        // The appends leave the table on CC10; the tests count their moves from CC01.
        m_banche->first();

        m_window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(m_window.get());
        m_grid = new TSWDBCtrlGrid;
        m_grid->setRowCount(4);
        m_grid->setPanelWidth(420);
        m_grid->setPanelHeight(30);
        // With this off, F2 does not leave the field; everyKeyReachesTheScreenFirst turns it on to
        // see the difference.
        m_grid->setTastiFunzione(false);
        m_grid->setAllowDelete(false);
        // The grid runs this for its panels, so it must make new widgets on every run and keep
        // none of them outside. The object names are needed: panels and the tests find the edits
        // of a given panel by them.
        m_grid->setPanelBuilder([](QWidget& panel) {
            auto* row = new QHBoxLayout(&panel);
            auto* numero = new DBEntryEdit;
            numero->setObjectName("NumeroCC");
            numero->setDataField("NumeroCC");
            numero->setCharCase(LineEdit::CharCase::UpperCase);
            auto* ragioneria = new DBEntryEdit;
            ragioneria->setObjectName("Ragioneria");
            ragioneria->setDataField("Ragioneria");
            // Takes the field out of the Tab order while a click can still enter it, so Tab from
            // NumeroCC lands on DataValuta.
            ragioneria->setFocusPolicy(Qt::ClickFocus);
            auto* valuta = new TZrDBDateEdit;
            valuta->setObjectName("DataValuta");
            valuta->setDataField("DataValuta");
            auto* importo = new TZrDBEdit;
            importo->setObjectName("ContanteEuro");
            importo->setDataField("ContanteEuro");
            importo->setDisplayFormat("#,##0.00");
            // The four pointers have three different types, so the list's element type must be
            // spelled out; it cannot be deduced.
            for (QWidget* field : std::initializer_list<QWidget*> { numero, ragioneria, valuta, importo })
                row->addWidget(field);
        });
        m_grid->setTable(m_banche.get());
        layout->addWidget(m_grid);
        m_after = new QLineEdit;
        layout->addWidget(m_after);
        // A widget has the focus only in an active window, so without this the hasFocus checks
        // would fail.
        QVERIFY(test::showActive(*m_window));
        control("NumeroCC")->setFocus();
    }

    void cleanup()
    {
        // The grid holds a plain pointer to the table, and the table works on the archive's
        // session, so each goes before what it uses.
        m_window.reset();
        m_banche.reset();
        m_archive.reset();
    }

    void keysMoveThroughTheRows_data()
    {
        // The keys are sent one after the other from CC01; row, shown and place describe the state
        // after the last one.
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QStringList>("shown");
        // The scroll bar's place: the current row's, of the ten.
        QTest::addColumn<int>("place");
        // Gives the braced keys the exact type of the column, which QTest demands of the data put
        // into it.
        const auto keys = [](std::initializer_list<int> list) { return QList<int>(list); };
        const QStringList top { "CC01", "CC02", "CC03", "CC04" };
        QTest::newRow("Down goes to the next row") << keys({ Qt::Key_Down }) << "CC02" << top << 1;
        QTest::newRow("Right goes to the next row") << keys({ Qt::Key_Right }) << "CC02" << top << 1;
        QTest::newRow("Up on the first row stays") << keys({ Qt::Key_Up }) << "CC01" << top << 0;
        QTest::newRow("Left goes back") << keys({ Qt::Key_Down, Qt::Key_Down, Qt::Key_Left }) << "CC02" << top << 1;
        // Three Downs reach CC04 in the last panel. The fourth has no panel below, so the rows
        // shift by one and CC05 takes the last panel, at place 4 counted from 0.
        QTest::newRow("Down past the last panel scrolls")
            << keys({ Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down }) << "CC05"
            << QStringList { "CC02", "CC03", "CC04", "CC05" } << 4;
        QTest::newRow("Page Down moves by the panels shown")
            << keys({ Qt::Key_PageDown }) << "CC05" << QStringList { "CC05", "CC06", "CC07", "CC08" } << 4;
        // Rows 1, 5, 9: starting the panels at CC09 would fill only two of them, so they stop at
        // CC07 and the current row is in the third panel.
        QTest::newRow("Page Down near the end keeps the panels full")
            << keys({ Qt::Key_PageDown, Qt::Key_PageDown }) << "CC09" << QStringList { "CC07", "CC08", "CC09", "CC10" }
            << 8;
        // Rows 1, 5, 6, 2: the current row and the rows shown both go back by four, so CC02 is
        // again in the second panel.
        QTest::newRow("Page Up goes back a page")
            << keys({ Qt::Key_PageDown, Qt::Key_Down, Qt::Key_PageUp }) << "CC02" << top << 1;
        QTest::newRow("End goes to the last row")
            << keys({ Qt::Key_End }) << "CC10" << QStringList { "CC07", "CC08", "CC09", "CC10" } << 9;
        // CC09 is already on screen, so only the current panel changes and the rows shown stay
        // where they are.
        QTest::newRow("Up from the last row")
            << keys({ Qt::Key_End, Qt::Key_Up }) << "CC09" << QStringList { "CC07", "CC08", "CC09", "CC10" } << 8;
        QTest::newRow("Home goes to the first row") << keys({ Qt::Key_End, Qt::Key_Home }) << "CC01" << top << 0;
    }

    void keysMoveThroughTheRows()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, row);
        QFETCH(QStringList, shown);
        QFETCH(int, place);
        // The focused widget is looked up for every key, since the key before may have moved the
        // focus to another panel's edit.
        for (int key : keys)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(current(), row);
        QCOMPARE(panels(), shown);
        // Lets events run until the bar's range covers the ten rows, 0 to 9; its value means a
        // row's place only with that range.
        QTRY_COMPARE(scrollBar()->maximum(), 9);
        QCOMPARE(scrollBar()->value(), place);
        // Ties the grid's own idea of its current panel to the table's row: the two could differ
        // even with the right rows on screen.
        QCOMPARE(m_grid->panel(m_grid->currentPanelIndex())->findChild<QLineEdit*>("NumeroCC")->text(), row);
        QVERIFY(control("NumeroCC")->hasFocus());
    }

    void theScrollBarFollowsARowTheScreenFound()
    {
        // The table moves here without any key to the grid. CC07 comes to the top panel, as the
        // rows from it to CC10 fill exactly four, and the bar follows to place 6.
        QVERIFY(m_banche->locate("NumeroCC", "CC07"));
        QCOMPARE(panels(), (QStringList { "CC07", "CC08", "CC09", "CC10" }));
        QTRY_COMPARE(scrollBar()->value(), 6);
    }

    void everyKeyReachesTheScreenFirst()
    {
        QStringList seen;
        bool takeDown = false;
        // Returning true takes the key away from the grid. takeDown is captured by reference, so
        // changing it later changes the handler already set.
        m_grid->setOnKeyDown([&](QKeyEvent& event) {
            seen << QKeySequence(event.key()).toString() + "@" + current();
            return event.key() == Qt::Key_Down && takeDown;
        });
        QTest::keyClick(control("NumeroCC"), Qt::Key_Down);
        takeDown = true;
        QTest::keyClick(control("NumeroCC"), Qt::Key_Down);
        QTest::keyClick(control("NumeroCC"), Qt::Key_F2);
        // The row noted is the one before the key acts: the first Down is seen on CC01 and then
        // moves to CC02. The second is seen there and taken, so F2 still finds CC02.
        QCOMPARE(seen, (QStringList { "Down@CC01", "Down@CC02", "F2@CC02" }));
        QCOMPARE(current(), QStringLiteral("CC02"));
        QVERIFY(m_grid->editMode());
        QVERIFY(control("NumeroCC")->hasFocus());

        // Now F2 switches between the two modes: the first press hands the focus from the field to
        // the grid itself, the second, sent to the grid, brings it back to the field.
        m_grid->setTastiFunzione(true);
        QTest::keyClick(control("NumeroCC"), Qt::Key_F2);
        QVERIFY(!m_grid->editMode());
        QVERIFY(m_grid->hasFocus());
        QTest::keyClick(m_grid, Qt::Key_F2);
        QVERIFY(control("NumeroCC")->hasFocus());
    }

    void movingOffAChangedRowStoresIt()
    {
        // The first character already puts the table in Edit; the field's upper case turns "zz"
        // into the ZZ that Down stores. The changed row keeps its place at the top.
        typeOver(control("NumeroCC"), "zz");
        QCOMPARE(m_banche->state(), Table::State::Edit);
        QTest::keyClick(control("NumeroCC"), Qt::Key_Down);
        QCOMPARE(m_banche->state(), Table::State::Browse);
        QCOMPARE(stored(0, "NumeroCC").toString(), QStringLiteral("ZZ"));
        QCOMPARE(panels(), (QStringList { "ZZ", "CC02", "CC03", "CC04" }));

        // Esc drops what was typed instead.
        typeOver(control("NumeroCC"), "yy");
        // Esc cancels only the row being edited: CC02 comes back in the field and was never
        // overwritten in the table, while the ZZ posted before remains.
        QTest::keyClick(control("NumeroCC"), Qt::Key_Escape);
        QCOMPARE(m_banche->state(), Table::State::Browse);
        QCOMPARE(control("NumeroCC")->text(), QStringLiteral("CC02"));
        QCOMPARE(stored(1, "NumeroCC").toString(), QStringLiteral("CC02"));
    }

    void insertingAndDeletingRows()
    {
        m_grid->setAllowInsert(false);
        QTest::keyClick(control("NumeroCC"), Qt::Key_Insert);
        QCOMPARE(m_banche->state(), Table::State::Browse);

        m_grid->setAllowInsert(true);
        QTest::keyClick(control("NumeroCC"), Qt::Key_Down);
        QTest::keyClick(control("NumeroCC"), Qt::Key_Down);
        // From CC03 the blank row opens in that row's place, pushing CC03 down and CC04 off the
        // panels. Esc removes it and the table returns to CC03.
        QTest::keyClick(control("NumeroCC"), Qt::Key_Insert);
        QCOMPARE(m_banche->state(), Table::State::Insert);
        QCOMPARE(panels(), (QStringList { "CC01", "CC02", "", "CC03" }));
        QVERIFY(control("NumeroCC")->hasFocus());
        QTest::keyClick(control("NumeroCC"), Qt::Key_Escape);
        QCOMPARE(panels(), (QStringList { "CC01", "CC02", "CC03", "CC04" }));
        QCOMPARE(current(), QStringLiteral("CC03"));

        // With Ctrl the new row goes after the last one instead, so the panels move to the end and
        // the blank takes the fourth.
        QTest::keyClick(control("NumeroCC"), Qt::Key_Insert, Qt::ControlModifier);
        QCOMPARE(panels(), (QStringList { "CC08", "CC09", "CC10", "" }));
        QTest::keyClicks(control("NumeroCC"), "nuovo");
        // Moving up posts the new row as the eleventh, index 10, and leaves the table on CC10. The
        // bar's maximum grows to 10 and its value is 9.
        QTest::keyClick(control("NumeroCC"), Qt::Key_Up);
        QCOMPARE(m_banche->recordCount(), 11);
        QCOMPARE(stored(10, "NumeroCC").toString(), QStringLiteral("NUOVO"));
        QCOMPARE(current(), QStringLiteral("CC10"));
        QTRY_COMPARE(scrollBar()->maximum(), 10);
        QCOMPARE(scrollBar()->value(), 9);

        QTest::keyClick(control("NumeroCC"), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(m_banche->recordCount(), 11);
        m_grid->setAllowDelete(true);
        // Deleting CC10 brings NUOVO up into its place, so the value stays 9 while the maximum
        // drops from 10 to 9.
        QTest::keyClick(control("NumeroCC"), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(m_banche->recordCount(), 10);
        QCOMPARE(current(), QStringLiteral("NUOVO"));
        QTRY_COMPARE(scrollBar()->maximum(), 9);
        QCOMPARE(scrollBar()->value(), 9);
        control("NumeroCC")->setCursorPosition(0);
        // Without Ctrl, Delete belongs to the text even though deleting rows is allowed: from
        // cursor 0 it removes the N and the row count stays at 10.
        QTest::keyClick(control("NumeroCC"), Qt::Key_Delete);
        QCOMPARE(m_banche->recordCount(), 10);
        QCOMPARE(control("NumeroCC")->text(), QStringLiteral("UOVO"));
    }

    void tabAndEnterGoFromFieldToFieldAndRowToRow()
    {
        QStringList steps;
        // Every panel has its own edits, so the signals of all of them are connected. field is
        // copied into the slots because the parameter is gone by the time they run.
        const auto watch = [&](const char* field) {
            for (int i = 0; i < m_grid->panelCount(); ++i) {
                auto* edit = m_grid->panel(i)->findChild<LineEdit*>(field);
                connect(
                    edit, &LineEdit::entered, this, [&, field] { steps << QString("in %1 %2").arg(field, current()); });
                connect(
                    edit, &LineEdit::exited, this, [&, field] { steps << QString("out %1 %2").arg(field, current()); });
            }
        };
        watch("ContanteEuro");
        watch("NumeroCC");
        QTest::keyClick(control("NumeroCC"), Qt::Key_Tab);
        QVERIFY(control("DataValuta")->hasFocus());
        // Enter moves on as Tab does, and passing through the date is what fills it in for the
        // check further down.
        QTest::keyClick(control("DataValuta"), Qt::Key_Return);
        QVERIFY(control("ContanteEuro")->hasFocus());
        typeOver(control("ContanteEuro"), "5");
        QTest::keyClick(control("ContanteEuro"), Qt::Key_Tab);
        QCOMPARE(current(), QStringLiteral("CC02"));
        QVERIFY(control("NumeroCC")->hasFocus());
        QCOMPARE(stored(0, "ContanteEuro").toDouble(), 5.0);
        // Leaving the date filled the empty date with today, on its own row.
        QCOMPARE(stored(0, "DataValuta").toDate(), QDate::currentDate());
        // The order matters: the amount is left while the table is still on CC01, and NumeroCC is
        // entered only once CC02 is current. A move made too early would show CC02 in the third
        // step.
        QCOMPARE(steps,
            (QStringList { "out NumeroCC CC01", "in ContanteEuro CC01", "out ContanteEuro CC01", "in NumeroCC CC02" }));

        // Backwards from a row's first field leads to the last field of the row before, not to its
        // first.
        QTest::keyClick(control("NumeroCC"), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(current(), QStringLiteral("CC01"));
        QVERIFY(control("ContanteEuro")->hasFocus());

        // On the last row there is no next one, so Tab from the last field leaves the grid. Coming
        // back with Backtab enters that same field without moving the table.
        QTest::keyClick(control("ContanteEuro"), Qt::Key_End);
        QTest::keyClick(control("ContanteEuro"), Qt::Key_Tab);
        QCOMPARE(current(), QStringLiteral("CC10"));
        QVERIFY(m_after->hasFocus());
        QTest::keyClick(m_after, Qt::Key_Backtab);
        QVERIFY(control("ContanteEuro")->hasFocus());
        QCOMPARE(current(), QStringLiteral("CC10"));
    }

    void aRowStartedByTheTableRuleIsWhereTabArrives()
    {
        // The rule runs inside the post that Tab causes, so the table is already on a new row at
        // the end when the grid looks for the next. The focus must land there and not on CC02.
        m_banche->setAfterPost([](Table& table) { table.append(); });
        control("ContanteEuro")->setFocus();
        typeOver(control("ContanteEuro"), "5");
        QTest::keyClick(control("ContanteEuro"), Qt::Key_Tab);
        QCOMPARE(m_banche->state(), Table::State::Insert);
        QCOMPARE(panels(), (QStringList { "CC08", "CC09", "CC10", "" }));
        QVERIFY(control("NumeroCC")->hasFocus());
        QCOMPARE(stored(0, "ContanteEuro").toDouble(), 5.0);
    }

    void aRefusedValueKeepsTheRow()
    {
        // Has to exist before the key that fails, to collect the message it brings.
        RecordingMessages messages;
        control("ContanteEuro")->setFocus();
        // The field lets "1-2" be typed, but it is no number. Down has to store the row first, and
        // as that is refused the move does not happen: one message, still CC01 in Edit, the text
        // kept for correction.
        typeOver(control("ContanteEuro"), "1-2");
        QTest::keyClick(control("ContanteEuro"), Qt::Key_Down);
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY(messages.texts().at(0).contains("ContanteEuro"));
        QCOMPARE(current(), QStringLiteral("CC01"));
        QCOMPARE(m_banche->state(), Table::State::Edit);
        QVERIFY(control("ContanteEuro")->hasFocus());
        QCOMPARE(control("ContanteEuro")->text(), QStringLiteral("1-2"));
    }

    void aClickOnAnotherPanelGoesToItsRow()
    {
        // Taken from the third panel directly, because control would give the edit of the current
        // row, CC01.
        QWidget* numero = m_grid->panel(2)->findChild<QLineEdit*>("NumeroCC");
        QTest::mouseClick(numero, Qt::LeftButton);
        QCOMPARE(current(), QStringLiteral("CC03"));
        QCOMPARE(m_grid->currentPanelIndex(), 2);
        QVERIFY(numero->hasFocus());
    }
};

ORVANE_TEST(CtrlGridTest)

#include "tst_CtrlGrid.moc"
