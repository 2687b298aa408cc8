/*
 * Checks the behaviour of Table and Query against real archives, the same tests running on each of
 * the two engines. Each test gets a new archive, opens its own tables on it, writes rows through
 * append, setValue and post, and reads them back by walking, by key, by position or through a
 * query. Where it matters what was stored, and not what a table object remembers, a second Table
 * or a second session stands for another workstation. Tables keep a current row and a state
 * (browse, insert, edit) that moves and posts change, so the order of the calls inside a test is
 * part of what it checks.
 */
#include "StorageErrors.h"
#include "TestArchive.h"
#include "TestRegistry.h"

#include "archive/Aliases.h"
#include "archive/ArchiveSetup.h"
#include "archive/Database.h"
#include "archive/Query.h"
#include "archive/StorageError.h"
#include "archive/Table.h"
#include "archive/Transaction.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <clocale>
#include <initializer_list>
#include <utility>

using namespace orvane;
using orvane::test::Engine;
using orvane::test::TestArchive;

namespace {

// Posts one receipt dated 1 December 2026; searches by full key in the tests must use that same
// date. Cassa, number, date, policy and receipt number form the key, so two calls must differ in
// at least one of them. It also fills the Vellor work table, which has the same fields.
void addReceipt(Table& titoli, int cassa, int numero, const QString& polizza, const QString& quietanza, double premio,
    const QString& esito = QStringLiteral("A"), const QString& cognome = {})
{
    titoli.append();
    titoli.fieldByName("Cassa").setValue(cassa);
    titoli.fieldByName("NumeroRegistrazione").setValue(numero);
    titoli.fieldByName("DataRegistrazione").setValue(QDate(2026, 12, 1));
    titoli.fieldByName("Polizza").setValue(polizza);
    titoli.fieldByName("Quietanza").setValue(quietanza);
    titoli.fieldByName("Premio").setValue(premio);
    titoli.fieldByName("Esito").setValue(esito);
    titoli.fieldByName("Cognome").setValue(cognome);
    titoli.post();
}

// One zone row for each code, appended in the order given.
void appendZones(Table& zone, std::initializer_list<const char*> codes)
{
    for (const char* code : codes) {
        zone.append();
        zone.fieldByName("CodiceZona").setValue(code);
        zone.post();
    }
}

// A registration with a fraction, a date, a time with milliseconds, a mark
// and blank fields, the values a guarded change must match as they are.
void appendRegistration(Table& movimenti, double totale)
{
    movimenti.append();
    movimenti.fieldByName("Cassa").setValue(1);
    movimenti.fieldByName("NumeroRegistrazione").setValue(5);
    movimenti.fieldByName("DataRegistrazione").setValue(QDate(2026, 12, 14));
    movimenti.fieldByName("TotaleOperazione").setValue(totale);
    // The milliseconds are there on purpose: a time is stored in whole seconds, so a guarded
    // change must compare with 09:30:15 as stored and not with the 09:30:15.123 that was set here.
    movimenti.fieldByName("OraOperazione").setValue(QTime(9, 30, 15, 123));
    movimenti.fieldByName("DescrizioneOperazione").setValue("INCASSO");
    movimenti.fieldByName("Storno").setValue(false);
    movimenti.post();
}

// Reads one field of the rows in the table's current order, within its filter and range. It moves
// the table itself and leaves it at the end, so a test that needs a certain current row must
// position it again afterwards.
QStringList walk(Table& table, const QString& fieldName)
{
    QStringList seen;
    for (table.first(); !table.eof(); table.next())
        seen.append(table.fieldByName(fieldName).asString());
    return seen;
}

// Goes from the last row to the first but prepends each value, so the result can be compared with
// the same list as walk(): the two differ only when moving back does not mirror moving forward.
QStringList walkBackwards(Table& table, const QString& fieldName)
{
    QStringList seen;
    for (table.last(); !table.bof(); table.prior())
        seen.prepend(table.fieldByName(fieldName).asString());
    return seen;
}

} // namespace

// The table object's behaviour, run once on SQLite and once on PostgreSQL.
class TableTest : public QObject {
    Q_OBJECT

public:
    // The engine is given from outside because the same class is registered twice at the end, once
    // for each engine.
    explicit TableTest(Engine engine)
        : m_engine(engine)
    {
    }

private:
    Engine m_engine;
    // Made anew for each test, so no test sees rows, dropped columns or deleted tables left by
    // another one.
    std::unique_ptr<TestArchive> m_archive;

    Session& session() { return m_archive->session(); }

private slots:
    void init()
    {
        // The engine is checked before the archive is made, since the archive needs it.
        ORVANE_REQUIRE_ENGINE(m_engine);
        m_archive = std::make_unique<TestArchive>(m_engine);
    }
    // The tables and queries are local to the test functions, so they are already gone when the
    // archive that owns their session is released.
    void cleanup() { m_archive.reset(); }

    // Aliases, tables, fields and query columns are all looked up without regard to case, and the
    // ".db" ending of a table name may be written in any case too. The second table reads what the
    // first one stored, so both spellings lead to the same table.
    void namesMatchWhateverTheirCase()
    {
        Table titoli(session(), aliasTelmar, QStringLiteral("TITOLI.db"));
        titoli.open();
        addReceipt(titoli, 1, 1, "00000001", "0000000001", 10.5);
        Table same(session(), QStringLiteral("telmar"), QStringLiteral("titoli.DB"));
        same.open();
        QCOMPARE(same.fieldByName("PREMIO").asFloat(), 10.5);
        // The field answers with its name as defined, not as it was asked for.
        QCOMPARE(same.fieldByName("esito").name(), QStringLiteral("Esito"));
        // Positions count from zero and follow the definition: Cassa, NumeroRegistrazione and
        // DataRegistrazione come before Polizza.
        QCOMPARE(same.field(3).name(), QStringLiteral("Polizza"));
        QCOMPARE(same.fieldCount(), 15);
        Query sum(session(), aliasTelmar, QStringLiteral("select sum(PREMIO) as TotPremio from TITOLI"));
        sum.open();
        QCOMPARE(sum.asFloat("totpremio"), 10.5);
    }

    // Names are resolved once, a field's when the table is opened and a
    // query's columns when its text is first run: later lookups in other
    // letter cases find the same ones, and a new text resolves its own.
    void namesResolvedOnceMatchInAnyCase_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("then");
        QTest::newRow("as defined, then in capitals") << "Premio"
                                                      << "PREMIO";
        QTest::newRow("in small letters, then as defined") << "premio"
                                                           << "Premio";
        QTest::newRow("mixed both times") << "pReMiO"
                                          << "PrEmIo";
    }
    void namesResolvedOnceMatchInAnyCase()
    {
        QFETCH(QString, first);
        QFETCH(QString, then);
        Table titoli(session(), aliasTelmar, "Titoli.DB");
        titoli.open();
        addReceipt(titoli, 1, 1, "00000001", "0000000001", 10.5);
        QCOMPARE(titoli.fieldByName(first).asFloat(), 10.5);
        QCOMPARE(titoli.fieldByName(then).index(), titoli.fieldByName("Premio").index());
        Query query(session(), aliasTelmar, "select Esito, Premio from Titoli");
        query.open();
        QCOMPARE(query.asFloat(first), 10.5);
        // The same text is run a second time, now with the name in the other spelling: columns
        // resolved at the first run must still be found.
        query.open();
        QCOMPARE(query.asFloat(then), 10.5);
        // The name Premio now labels the Esito column. A position remembered from the previous
        // text would be 1, while this text has a single column at 0, so reading "A" shows that the
        // names were resolved again.
        query.setSql("select Esito as Premio from Titoli");
        query.open();
        QCOMPARE(query.asString(then), QStringLiteral("A"));
        // No column answers to the name any more; the error must carry the name as the caller
        // wrote it.
        query.setSql("select Esito from Titoli");
        query.open();
        ORVANE_VERIFY_STORAGE_ERROR(query.asFloat(then), StorageError::Kind::MissingField, then);
    }

    // A field read by its position, found once, reads on both engines as
    // by its name; a value of another kind than the reader's reads as its
    // Qt value converts.
    void readsByPositionAsByName_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("text"); // none: as value() converts it, which differs by engine
        // Amounts are compared as whole cents, after rounding, so that the binary form of a
        // fraction such as 1234.56 cannot make a comparison fail.
        QTest::addColumn<qint64>("cents"); // asFloat, in whole cents
        QTest::addColumn<int>("integer");
        QTest::addColumn<bool>("blank");
        QTest::addColumn<QDate>("date");
        QTest::newRow("text with accents")
            << "DescrizioneOperazione" << QVariant(QString::fromUtf8("PERCHÉ È GIÀ SALDATA"))
            << QString::fromUtf8("PERCHÉ È GIÀ SALDATA") << qint64(0) << 0 << false << QDate();
        QTest::newRow("text of a number")
            << "Agente" << QVariant("12") << "12" << qint64(1200) << 12 << false << QDate();
        QTest::newRow("empty text") << "Agente" << QVariant(QString("")) << "" << qint64(0) << 0 << false << QDate();
        QTest::newRow("blank text") << "CausaleC" << QVariant() << "" << qint64(0) << 0 << true << QDate();
        // A real read as an integer is rounded to the nearest one, not cut: 1234.56 gives 1235,
        // and -0.1 in the next row gives 0.
        QTest::newRow("real") << "TotaleOperazione" << QVariant(1234.56) << "1234.56" << qint64(123456) << 1235 << false
                              << QDate();
        QTest::newRow("negative real") << "TotaleOperazione" << QVariant(-0.1) << "-0.1" << qint64(-10) << 0 << false
                                       << QDate();
        // The null text, unlike the empty one of the blank text row, tells the test to expect
        // whatever value() converts to on the engine in use.
        QTest::newRow("blank real") << "TotaleOperazione" << QVariant() << QString() << qint64(0) << 0 << true
                                    << QDate();
        QTest::newRow("integer") << "Cassa" << QVariant(3) << "3" << qint64(300) << 3 << false << QDate();
        QTest::newRow("date") << "DataOperazione" << QVariant(QDate(2026, 12, 14)) << "2026-12-14" << qint64(0) << 0
                              << false << QDate(2026, 12, 14);
        QTest::newRow("blank date") << "DataOperazione" << QVariant() << "" << qint64(0) << 0 << true << QDate();
    }
    void readsByPositionAsByName()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, stored);
        QFETCH(QString, text);
        QFETCH(qint64, cents);
        QFETCH(int, integer);
        QFETCH(bool, blank);
        QFETCH(QDate, date);
        Table movimenti(session(), aliasTelmar, "Movimenti.db");
        movimenti.open();
        movimenti.append();
        movimenti.fieldByName("Cassa").setValue(3);
        movimenti.fieldByName("NumeroRegistrazione").setValue(5);
        movimenti.fieldByName("DataRegistrazione").setValue(QDate(2026, 12, 14));
        // Set after the key fields, so that the row on Cassa replaces the 3 with the same 3 and
        // the key stays complete.
        movimenti.fieldByName(field).setValue(stored);
        movimenti.post();
        Query query(session(), aliasTelmar, QStringLiteral("select NumeroRegistrazione, %1 from Movimenti").arg(field));
        query.open();
        // The position is asked with the name in capitals and must be 1, as NumeroRegistrazione is
        // column 0 of the statement.
        const int index = query.fieldIndex(field.toUpper());
        QCOMPARE(index, 1);
        QCOMPARE(query.asString(index), text.isNull() ? query.value(index).toString() : text);
        QCOMPARE(qRound64(query.asFloat(index) * 100), cents);
        QCOMPARE(query.asInteger(index), integer);
        QCOMPARE(query.isNull(index), blank);
        QCOMPARE(query.asDate(index), date);
        QCOMPARE(query.asString(field), query.asString(index));
        QCOMPARE(qRound64(query.asFloat(field) * 100), cents);
        QCOMPARE(query.asInteger(field), integer);
        QCOMPARE(query.asDate(field), date);
        // The query has one row, so this step goes past the end. There the readers by position
        // give empty text, zero and null instead of raising an error or repeating the last row.
        query.next();
        QVERIFY(query.eof());
        QCOMPARE(query.asString(index), QString());
        QCOMPARE(query.asFloat(index), 0.0);
        QCOMPARE(query.asInteger(index), 0);
        QVERIFY(query.isNull(index));
    }

    // An amount reads alike whatever the workstation's locale writes numbers
    // with: an Italian one writes a comma, the engine's own text a point.
    void amountsReadAlikeUnderAnItalianLocale()
    {
        // Copied into a QByteArray because the text returned by setlocale may be overwritten by
        // the next call to it.
        const QByteArray before = std::setlocale(LC_NUMERIC, nullptr);
        if (!std::setlocale(LC_NUMERIC, "it_IT.UTF-8"))
            QFAIL("the it_IT.UTF-8 locale is missing: scripts/install-deps.sh generates it");
        // The locale belongs to the whole process, and a failing QCOMPARE leaves the function at
        // once: the guard puts the locale back on every way out, so later tests do not run under
        // it.
        const auto restore = qScopeGuard([&before] { std::setlocale(LC_NUMERIC, before.constData()); });
        Table titoli(session(), aliasTelmar, "Titoli.DB");
        titoli.open();
        addReceipt(titoli, 1, 1, "00000001", "0000000001", 230.5);
        // Closed and opened again so that the amount is read from storage, where a reader that
        // expected a comma would stop at the point and give 230 instead of 230.5.
        titoli.close();
        titoli.open();
        titoli.first();
        QCOMPARE(qRound64(titoli.fieldByName("Premio").asFloat() * 100), 23050);
        Query query(session(), aliasTelmar, QStringLiteral("select Premio from Titoli"));
        query.open();
        QCOMPARE(qRound64(query.asFloat("Premio") * 100), 23050);
        QCOMPARE(qRound64(query.asFloat(query.fieldIndex("Premio")) * 100), 23050);
    }

    // A query run again binds each value to its own placeholders, found
    // anew whenever its text or the names of its values change: in another
    // order, a name used twice, a value that no placeholder names.
    void namedValuesFollowTheirPlaceholders()
    {
        Table titoli(session(), aliasTelmar, "Titoli.DB");
        titoli.open();
        addReceipt(titoli, 1, 1, "00000001", "0000000001", 10);
        addReceipt(titoli, 1, 2, "00000002", "0000000001", 20);
        addReceipt(titoli, 2, 3, "00000003", "0000000002", 30);
        Query query(session(), aliasTelmar);
        // Runs the query with its present text and values and gives the sum of the first column in
        // cents; no rows give 0.
        auto premio = [&query] {
            query.open();
            double totale = 0;
            for (; !query.eof(); query.next())
                totale += query.asFloat(0);
            return qRound64(totale * 100);
        };
        query.setSql("select Premio from Titoli where Cassa = :Cassa and Polizza = :Polizza");
        query.setParam("Polizza", "00000002");
        query.setParam("Cassa", 1);
        // Cassa 1 and policy 00000002 select the receipt of 20 only, although the values were set
        // in the opposite order to the placeholders.
        QCOMPARE(premio(), 2000);
        // The placeholders change places while the values are not set again. Values bound by their
        // old positions would compare the policy with 1 and find nothing.
        query.setSql("select Premio from Titoli where Polizza = :Polizza and Cassa = :Cassa");
        QCOMPARE(premio(), 2000);
        query.setParam("Cassa", 2);
        // No receipt of Cassa 2 has policy 00000002, so the changed value must reach the statement
        // already in use.
        QCOMPARE(premio(), 0);
        query.setParam("Numero", 2);
        // One name fills two placeholders: Cassa 2 brings 30 and registration number 2 brings 20,
        // together 5000 cents. Polizza and Cassa are still set but no placeholder names them,
        // which must not be an error.
        query.setSql("select Premio from Titoli where Cassa = :Numero or NumeroRegistrazione = :Numero");
        QCOMPARE(premio(), 5000);
        // Cassa still holds the 2 set earlier, since a new text does not clear the values: the
        // answer is the 30 of Cassa 2.
        query.setSql("select Premio from Titoli where Cassa = :Cassa");
        QCOMPARE(premio(), 3000);
    }

    // A query's statement is kept, once it is closed, for the next query of
    // its text: that one reads the rows of its own values, and rows
    // written meanwhile.
    void aKeptQueryReadsItsOwnValuesAndNewRows()
    {
        Table titoli(session(), aliasTelmar, "Titoli.DB");
        titoli.open();
        addReceipt(titoli, 1, 1, "00000001", "0000000001", 10);
        const QString sql = QStringLiteral("select Polizza from Titoli where Cassa = :Cassa order by Polizza");
        Query first(session(), aliasTelmar, sql);
        first.setParam("Cassa", 1);
        first.open();
        QCOMPARE(first.asString("Polizza"), QStringLiteral("00000001"));
        first.close();
        Query second(session(), aliasTelmar, sql);
        second.setParam("Cassa", 2);
        second.open();
        QVERIFY(second.eof());
        addReceipt(titoli, 2, 3, "00000003", "0000000001", 30);
        // Opening an open query runs it again, so the receipt written in the meantime for Cassa 2
        // appears where the first run found no row.
        second.open();
        QCOMPARE(second.asString("Polizza"), QStringLiteral("00000003"));
        // The second query has run the same text with Cassa 2 in between, yet the first one must
        // bind its own 1 again.
        first.open();
        QCOMPARE(first.asString("Polizza"), QStringLiteral("00000001"));
    }

    // Rows held back are stored together, in statements of several rows,
    // not all of them before they are written: a key already there refuses
    // the statement and none of its rows is stored.
    void heldRowsAreStoredTogether_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<bool>("refused");
        QTest::newRow("three new zones") << QStringList { "B", "C", "A" } << false;
        QTest::newRow("a zone twice") << QStringList { "B", "C", "B" } << true;
        QTest::newRow("a zone already stored") << QStringList { "B", "Z" } << true;
        QStringList many;
        // The codes go from 0000 to 2499: four characters each, the width of the key, so none is
        // cut into a duplicate of another.
        for (int code = 0; code < 2500; ++code)
            many.append(QString::asprintf("%04d", code));
        QTest::newRow("more zones than one statement takes") << many << false;
    }
    void heldRowsAreStoredTogether()
    {
        QFETCH(QStringList, codes);
        QFETCH(bool, refused);
        Table zone(session(), aliasTelmar, "Zone");
        zone.open();
        // Stored before the holding begins, so "Z" is the one row that other sees at first and the
        // one that a refused statement must leave alone.
        appendZones(zone, { "Z" });
        // From here on a posted row may wait in memory; only writeHeldRows guarantees that the
        // rows have reached the archive.
        zone.holdAppends();
        for (const QString& code : codes) {
            zone.append();
            zone.fieldByName("CodiceZona").setValue(code);
            zone.post();
        }
        // While rows are held, changing a row is refused as a wrong state.
        ORVANE_VERIFY_STORAGE_ERROR(zone.edit(), StorageError::Kind::State, "Zone");
        Table other(session(), aliasTelmar, "Zone");
        other.open();
        // Some rows may already have been written, as with 2500 codes, but not all of them: with
        // three codes the count must stay below 4.
        QVERIFY(other.recordCount() < 1 + int(codes.size()));
        if (refused) {
            // The key is violated either between two held rows ("B" twice) or against the stored
            // "Z"; both surface here, not at post. The count of 1 shows that the valid rows of the
            // same statement were not stored either.
            ORVANE_VERIFY_STORAGE_ERROR(zone.writeHeldRows(), StorageError::Kind::KeyViolation, "Zone");
            QCOMPARE(other.recordCount(), 1);
            return;
        }
        zone.writeHeldRows();
        // The digits and letters used here sort the same way in QStringList and in the table's key
        // order, so the sorted list is the expected walk. The table that held the rows must count
        // them as well.
        QStringList stored = codes + QStringList { "Z" };
        stored.sort();
        QCOMPARE(walk(other, "CodiceZona"), stored);
        QCOMPARE(zone.recordCount(), int(stored.size()));
    }

    // Rows appended one after another through the same statement each store
    // their own values, whether a value repeats the previous row's, follows
    // a blank or another type, or differs in one letter only.
    void consecutiveRowsStoreTheirOwnValues()
    {
        // Holds what is set in each row, which is also what must be read back from it.
        struct Written {
            QVariant cognome;
            QVariant incasso;
        };
        const QDate day(2026, 12, 1);
        // Each row is chosen for what precedes it: equal values twice, blanks after values and
        // values after blanks, one letter changed, and 7 as a number followed by "7" as text. A
        // statement that kept the previous row's value would show in the next one.
        const QList<Written> rows { { "ROSSI", day }, { "ROSSI", day }, { QVariant(), QVariant() }, { "ROSSI", day },
            { "ROSSO", day.addDays(1) }, { 7, day.addDays(1) }, { "7", QVariant() }, { "ROSSI MARIO", day } };
        Table titoli(session(), aliasTelmar, "Titoli.DB");
        titoli.open();
        for (int i = 0; i < rows.size(); ++i) {
            titoli.append();
            titoli.fieldByName("Cassa").setValue(1);
            // The position in the list becomes part of the key, so the walk below meets the rows
            // in the order of the list and i can index both.
            titoli.fieldByName("NumeroRegistrazione").setValue(i);
            titoli.fieldByName("DataRegistrazione").setValue(day);
            titoli.fieldByName("Polizza").setValue("00000001");
            titoli.fieldByName("Quietanza").setValue("0000000001");
            titoli.fieldByName("Cognome").setValue(rows[i].cognome);
            titoli.fieldByName("DataIncasso").setValue(rows[i].incasso);
            titoli.post();
        }
        Table other(session(), aliasTelmar, "Titoli.DB");
        other.open();
        int i = 0;
        for (other.first(); !other.eof(); other.next(), ++i) {
            QCOMPARE(other.fieldByName("NumeroRegistrazione").asInteger(), i);
            QCOMPARE(other.fieldByName("Cognome").isNull(), rows[i].cognome.isNull());
            // The number 7 was put in a text field, and must read as "7", the same as its own
            // conversion to text.
            QCOMPARE(other.fieldByName("Cognome").asString(), rows[i].cognome.toString());
            QCOMPARE(other.fieldByName("DataIncasso").isNull(), rows[i].incasso.isNull());
            QCOMPARE(other.fieldByName("DataIncasso").asDate(), rows[i].incasso.toDate());
        }
        // Without this count, a walk that ended too early would pass, as the loop compares only
        // the rows that it meets.
        QCOMPARE(i, int(rows.size()));
    }

    // A text longer than its field is shortened when stored, without an error: Polizza keeps 8
    // characters of 12 and Esito 1 of 4. Callers that need the whole text must check its length
    // themselves.
    void textIsCutToItsWidth()
    {
        Table titoli(session(), aliasTelmar, "Titoli.DB");
        titoli.open();
        addReceipt(titoli, 1, 1, "123456789012", "0000000001", 1, "AXYZ");
        titoli.first();
        QCOMPARE(titoli.fieldByName("Polizza").asString(), QStringLiteral("12345678"));
        QCOMPARE(titoli.fieldByName("Esito").asString(), QStringLiteral("A"));
    }

    void walksInKeyOrderBothWays()
    {
        Table titoli(session(), aliasTelmar, "Titoli.DB");
        titoli.open();
        QVERIFY(titoli.isEmpty());
        // An empty table is at its beginning and at its end at once, so a loop in either direction
        // does not run.
        QVERIFY(titoli.bof() && titoli.eof());
        const QStringList policies { "00000050", "00000010", "00000030", "00000020", "00000040" };
        // Cassa, number, date and receipt number are the same for all, so the policy alone decides
        // the order, whatever the order of insertion.
        for (const QString& policy : policies)
            addReceipt(titoli, 1, 1, policy, "0000000001", 1);
        QStringList sorted = policies;
        sorted.sort();
        QCOMPARE(walk(titoli, "Polizza"), sorted);
        QCOMPARE(walkBackwards(titoli, "Polizza"), sorted);
        QCOMPARE(titoli.recordCount(), 5);

        titoli.first();
        // Three steps from the first row lead to the fourth, 00000040; moveBy returns how many
        // steps were really made.
        QCOMPARE(titoli.moveBy(3), 3);
        QCOMPARE(titoli.fieldByName("Polizza").asString(), QStringLiteral("00000040"));
        QCOMPARE(titoli.recNo(), 4);
        // Only one row follows the fourth, so the move makes 1 step of 10, reaches the end and
        // stays on the last row, whose fields can still be read.
        QCOMPARE(titoli.moveBy(10), 1);
        QVERIFY(titoli.eof());
        QCOMPARE(titoli.fieldByName("Polizza").asString(), QStringLiteral("00000050"));
        // Row numbers count from 1, so 2 is the second policy in key order.
        titoli.setRecNo(2);
        QCOMPARE(titoli.fieldByName("Polizza").asString(), QStringLiteral("00000020"));
    }

    // Text keys sort byte by byte on both engines, whatever the collation
    // of the server's database: upper case before lower case, accented
    // letters last, in the order SQLite gives.
    void textKeysInByteOrder()
    {
        Table zone(session(), aliasTelmar, "Zone.db");
        zone.open();
        appendZones(zone, { "b1", "\u00c91", "a1", "B1", "e1", "\u00e91", "Z1" });
        const QStringList byteOrder { "B1", "Z1", "a1", "b1", "e1", QString::fromUtf8("\u00c91"),
            QString::fromUtf8("\u00e91") };
        // In UTF-8, B is 42 and Z 5A in hexadecimal, a is 61 and e 65, while É and é both begin
        // with C3 and so come after the plain letters. The second byte, 89 against A9, puts É
        // before é.
        QCOMPARE(walk(zone, "CodiceZona"), byteOrder);
        QCOMPARE(walkBackwards(zone, "CodiceZona"), byteOrder);
        Query after(session(), aliasTelmar,
            QStringLiteral("select CodiceZona from Zone where CodiceZona > :Codice order by CodiceZona"));
        // A comparison in a statement must follow the same order as the walk: the first code above
        // Z1 is a1, because the small letters come after the capitals.
        after.setParam(QStringLiteral("Codice"), QStringLiteral("Z1"));
        after.open();
        QCOMPARE(after.asString(QStringLiteral("CodiceZona")), QStringLiteral("a1"));
    }

    // A table made by an earlier version lacks a column and, on a server,
    // has a narrower text key that sorts by the database's collation: the
    // update of init brings it to its definition, rows kept, once.
    void olderTablesBroughtUpToDate()
    {
        Database& archivio = session().database(aliasTelmar);
        // Makes the table look older than its definition, which still lists the column.
        archivio.execute(QStringLiteral("ALTER TABLE Zone DROP COLUMN Descrizione"));
        if (m_engine == Engine::Postgres)
            archivio.execute(
                QStringLiteral("ALTER TABLE Zone ALTER COLUMN CodiceZona TYPE varchar(2) COLLATE \"default\""));
        Table zone(session(), aliasTelmar, "Zone.db");
        zone.open();
        appendZones(zone, { "b1", "a1", "B1" });
        zone.close();
        QStringList attesi { "Telmar: Zone: aggiunta la colonna Descrizione" };
        // The change of the key column is reported before the added column, hence the prepend.
        if (m_engine == Engine::Postgres)
            attesi.prepend("Telmar: Zone: colonna CodiceZona portata a 4 caratteri, confrontata byte per byte");
        QCOMPARE(updateExistingTables(session()), attesi);
        // A second run must find nothing left to do, otherwise each start would alter the tables
        // again.
        QVERIFY(updateExistingTables(session()).isEmpty());
        zone.open();
        QCOMPARE(walk(zone, "CodiceZona"), (QStringList { "B1", "a1", "b1" }));
        zone.first();
        zone.edit();
        // Four characters fit only after the key has been widened: with the narrower one of the
        // server the code would be refused or cut.
        zone.fieldByName("CodiceZona").setValue("ABCD");
        zone.fieldByName("Descrizione").setValue("BOLOGNA");
        zone.post();
        QCOMPARE(walk(zone, "Descrizione").count("BOLOGNA"), 1);
    }

    // A statement that fails on a sound connection fails once, with its
    // error: it is never taken for a lost connection and run again.
    void aFailingStatementFailsOnce()
    {
        // The smallest 64-bit integer has no positive counterpart, so abs() fails on both engines.
        // It is written as a subtraction because 9223372036854775808, without its sign, is already
        // too large for a 64-bit integer.
        const QString overflow = QStringLiteral("SELECT abs(-9223372036854775807 - 1) AS N");
        ORVANE_VERIFY_STORAGE_ERROR(session().database(aliasTelmar).execute(overflow), StorageError::Kind::Sql);
        Query query(session(), aliasTelmar, overflow);
        ORVANE_VERIFY_STORAGE_ERROR(query.open(), StorageError::Kind::Sql);
    }

    // Walks, counts and jumps over 300 rows, whose codes 0000 to 0299 equal their distance from
    // the first row. This lets each jump be checked both by the code and by recNo, which is one
    // higher.
    void longWalksCrossPages()
    {
        Table zone(session(), aliasTelmar, "Zone.db");
        zone.open();
        for (int i = 0; i < 300; ++i) {
            zone.append();
            zone.fieldByName("CodiceZona").setValue(QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')));
            zone.post();
        }
        QCOMPARE(walk(zone, "CodiceZona").size(), 300);
        QCOMPARE(walkBackwards(zone, "CodiceZona").size(), 300);
        zone.first();
        QCOMPARE(zone.moveBy(250), 250);
        QCOMPARE(zone.fieldByName("CodiceZona").asString(), QStringLiteral("0250"));
        QCOMPARE(zone.recNo(), 251);
        // A move backwards reports its steps as a positive number too: from 0250, 200 rows back is
        // 0050.
        QCOMPARE(zone.moveBy(-200), -0 + 200);
        QCOMPARE(zone.fieldByName("CodiceZona").asString(), QStringLiteral("0050"));
        zone.last();
        QCOMPARE(zone.recNo(), 300);
    }

    // The row read locked is the first; the walk goes on from it, and an
    // empty table reads none.
    void firstRowReadLockedStartsTheWalk()
    {
        Table zone(session(), aliasTelmar, "Zone.db");
        zone.open();
        // The row is read locked inside a transaction, which is what keeps a lock in place until
        // the commit.
        Transaction transazione(session().database(aliasTelmar));
        zone.firstLocked();
        QVERIFY(zone.isEmpty());
        appendZones(zone, { "c1", "a1", "b1" });
        // Read again after the rows were added: a1 is first in key order although c1 was appended
        // first.
        zone.firstLocked();
        QCOMPARE(zone.fieldByName("CodiceZona").asString(), QStringLiteral("a1"));
        QCOMPARE(zone.recNo(), 1);
        QStringList seen;
        // The loop has no first() on purpose: the locked read has already placed the table on the
        // first row, and next() must go on from there.
        for (; !zone.eof(); zone.next())
            seen.append(zone.fieldByName("CodiceZona").asString());
        QCOMPARE(seen, (QStringList { "a1", "b1", "c1" }));
        transazione.commit();
    }

    void findsByKeyAndKeepsPlaceWhenNotFound()
    {
        Table titoli(session(), aliasTelmar, "Titoli.DB");
        titoli.open();
        addReceipt(titoli, 1, 7, "00000001", "0000000001", 10);
        addReceipt(titoli, 1, 7, "00000002", "0000000001", 20);
        addReceipt(titoli, 2, 7, "00000001", "0000000001", 30);

        QVERIFY(titoli.findKey({ 1, 7, QDate(2026, 12, 1), "00000002", "0000000001" }));
        QCOMPARE(titoli.fieldByName("Premio").asFloat(), 20.0);
        // A key that is not there returns false and leaves the table where it was, still on the
        // receipt of 20, so the caller must look at the result before using the fields.
        QVERIFY(!titoli.findKey({ 1, 7, QDate(2026, 12, 1), "00000009", "0000000001" }));
        QCOMPARE(titoli.fieldByName("Premio").asFloat(), 20.0);
        // Leading key fields are enough: Cassa 2 alone finds the first row with that value, which
        // is the third of the table.
        QVERIFY(titoli.findKey({ 2 }));
        QCOMPARE(titoli.fieldByName("Premio").asFloat(), 30.0);
        QCOMPARE(titoli.recNo(), 3);
        // After a search the neighbours are those of the key order, so the previous row is the
        // receipt of 20, not the row that was current before.
        titoli.prior();
        QCOMPARE(titoli.fieldByName("Premio").asFloat(), 20.0);
    }

    // One keyed statement changes a row only while it holds the expected
    // values; the rows already read show the change, other rows keep theirs.
    // With a rule on stored rows, the row goes through the rule.
    void keyedUpdateChangesOnlyARowStillAsExpected()
    {
        Table titoli(session(), aliasTelmar, "Titoli.DB");
        titoli.open();
        addReceipt(titoli, 1, 7, "00000001", "0000000001", 10);
        addReceipt(titoli, 1, 7, "00000002", "0000000001", 20);
        const QVariantList chiave { 1, 7, QDate(2026, 12, 1), "00000002", "0000000001" };
        const QVariantMap incassata { { "Esito", "I" } };
        // The expected field is written in small letters on purpose, as names here match in any
        // case too.
        const QVariantMap anticipo { { "esito", "A" } };
        QVERIFY(titoli.findKey(chiave));

        QVERIFY(titoli.updateKey(chiave, incassata, anticipo));
        // The table stands on the changed row and shows the new value without being refreshed.
        QCOMPARE(titoli.fieldByName("Esito").asString(), QStringLiteral("I"));
        // The row is at "I" by now, so the expected "A" no longer matches: the result is false,
        // not an error, and nothing is written.
        QVERIFY(!titoli.updateKey(chiave, { { "Esito", "X" } }, anticipo));
        // A missing key also gives false, so the result alone does not tell a missing row from a
        // changed one.
        QVERIFY(!titoli.updateKey({ 1, 7, QDate(2026, 12, 1), "00000009", "0000000001" }, incassata));
        // Without expected values the change is made whatever the row holds, and it may touch
        // several fields at once.
        QVERIFY(titoli.updateKey(chiave, { { "Cognome", "ROSSI" }, { "Premio", 25 } }));
        QCOMPARE(titoli.fieldByName("Premio").asFloat(), 25.0);

        auto other = m_archive->otherSession();
        Table altra(*other, aliasTelmar, "Titoli.DB");
        altra.open();
        // Read from another session, the first receipt is still at "A" and has a blank surname:
        // the update has touched only the row of its key.
        QCOMPARE(walk(altra, "Esito"), (QStringList { "A", "I" }));
        QCOMPARE(walk(altra, "Cognome"), (QStringList { "", "ROSSI" }));

        int regole = 0;
        titoli.setBeforePost([&regole](Table&) { ++regole; });
        QVERIFY(titoli.updateKey(chiave, { { "Esito", "A" } }, { { "Esito", "I" } }));
        QVERIFY(!titoli.updateKey(chiave, incassata, { { "Esito", "X" } }));
        // The rule ran for the change that was made and not for the refused one, whose expected
        // "X" did not match.
        QCOMPARE(regole, 1);
        QCOMPARE(titoli.fieldByName("Esito").asString(), QStringLiteral("A"));
        // Unlike findKey, an update wants the complete key, since a partial one could name several
        // rows.
        ORVANE_VERIFY_STORAGE_ERROR(titoli.updateKey({ 1, 7 }, incassata), StorageError::Kind::State, "Titoli");
        ORVANE_VERIFY_STORAGE_ERROR(
            titoli.updateKey(chiave, { { "Nessuno", 1 } }), StorageError::Kind::MissingField, "Nessuno");
    }

    void namedIndexOrderWithBlankValues()
    {
        Table zone(session(), aliasTelmar, "Zone.db");
        zone.open();
        const QList<QStringList> rows { { "Z1", "ROSSI", "0003" }, { "Z2", "BIANCHI", "" }, { "Z3", "VERDI", "0001" },
            { "Z4", "NERI", "" }, { "Z5", "ALBA", "0002" } };
        for (const QStringList& row : rows) {
            zone.append();
            zone.fieldByName("CodiceZona").setValue(row[0]);
            zone.fieldByName("NominativoProduttore").setValue(row[1]);
            // The code is left unset, so the field is null and not an empty text; Z2 and Z4 are
            // the two rows this applies to.
            if (!row[2].isEmpty())
                zone.fieldByName("CodiceProduttore").setValue(row[2]);
            zone.post();
        }
        zone.setIndexName("idxnominativoproduttore");
        // By name: ALBA, BIANCHI, NERI, ROSSI, VERDI.
        QCOMPARE(walk(zone, "CodiceZona"), (QStringList { "Z5", "Z2", "Z4", "Z1", "Z3" }));
        zone.setIndexName("IdxCodiceProduttore");
        // Blanks come first on both engines, and the two blank rows follow each other by primary
        // key, Z2 before Z4. Then come 0001, 0002 and 0003. The engines place nulls differently by
        // themselves, so the walk has to fix their place in both directions.
        const QStringList byAgent { "Z2", "Z4", "Z3", "Z5", "Z1" };
        QCOMPARE(walk(zone, "CodiceZona"), byAgent);
        QCOMPARE(walkBackwards(zone, "CodiceZona"), byAgent);
        // With an index chosen, findKey searches the fields of that index and no longer the
        // primary key.
        QVERIFY(zone.findKey({ "0002" }));
        QCOMPARE(zone.fieldByName("CodiceZona").asString(), QStringLiteral("Z5"));
        // Clearing the name brings back the order of the primary key.
        zone.setIndexName({});
        QCOMPARE(walk(zone, "CodiceZona"), (QStringList { "Z1", "Z2", "Z3", "Z4", "Z5" }));
        ORVANE_VERIFY_STORAGE_ERROR(zone.setIndexName("IdxInesistente"), StorageError::Kind::MissingIndex,
            "Indice IdxInesistente non trovato", "Zone");
    }

    void detailRangeOnLeadingKeyFields()
    {
        Table titoli(session(), aliasTelmar, "Titoli.DB");
        titoli.open();
        addReceipt(titoli, 1, 1, "00000001", "0000000001", 1);
        addReceipt(titoli, 1, 2, "00000002", "0000000001", 2);
        addReceipt(titoli, 1, 2, "00000003", "0000000001", 3);
        addReceipt(titoli, 2, 2, "00000004", "0000000001", 4);
        // The values apply to the first key fields in order: Cassa 1 and number 2. Receipt
        // 00000004 has number 2 as well but Cassa 2, so it stays out. The count follows the range
        // until it is cancelled.
        titoli.setRange({ 1, 2 });
        QCOMPARE(walk(titoli, "Polizza"), (QStringList { "00000002", "00000003" }));
        QCOMPARE(titoli.recordCount(), 2);
        titoli.cancelRange();
        QCOMPARE(titoli.recordCount(), 4);
    }

    void valuesWithQuotesOrSqlAreMatchedAsValues()
    {
        Table titoli(session(), aliasTelmar, "Titoli.DB");
        titoli.open();
        // Pasted into a condition, this text would close the quote and add a test that is true for
        // each row, giving four policies. Passed as a value it equals one surname only, that of
        // 00000002.
        const QString hostile = QStringLiteral("x' OR '1'='1");
        addReceipt(titoli, 1, 1, "00000001", "0000000001", 1, "A", "D'ANGELO");
        addReceipt(titoli, 1, 1, "00000002", "0000000001", 2, "A", hostile);
        addReceipt(titoli, 1, 1, "00000003", "0000000001", 3, "A", "ROSSI");
        addReceipt(titoli, 1, 1, "00000004", "0000000001", 4, "A", "50%_SCONTO");

        titoli.setFilter("Cognome = :cognome", { { "cognome", hostile } });
        titoli.setFiltered(true);
        QCOMPARE(walk(titoli, "Polizza"), (QStringList { "00000002" }));
        // The filter is already on, so the new condition takes effect without switching it on
        // again.
        titoli.setFilter("Cognome = :cognome", { { "cognome", "D'ANGELO" } });
        QCOMPARE(walk(titoli, "Polizza"), (QStringList { "00000001" }));
        titoli.setFiltered(false);

        QVERIFY(!titoli.findKey({ 1, 1, QDate(2026, 12, 1), "' OR 1=1 --", "0000000001" }));
        // The two flags ask for a search without regard to case and for the beginning of the text
        // only: "d'ang" finds D'ANGELO.
        QVERIFY(titoli.locate("Cognome", "d'ang", true, true));
        QCOMPARE(titoli.fieldByName("Polizza").asString(), QStringLiteral("00000001"));
        // In a search by the beginning, % and _ are ordinary characters: "50%_" matches the
        // surname that really starts with them.
        QVERIFY(titoli.locate("Cognome", "50%_", false, true));
        QCOMPARE(titoli.fieldByName("Polizza").asString(), QStringLiteral("00000004"));
        // No surname begins with a percent sign; taken as a wildcard it would match them all.
        QVERIFY(!titoli.locate("Cognome", "%", false, true));

        Query count(session(), aliasTelmar, "Select Count(*) as N from Titoli where Cognome = :Cognome");
        count.setParam("Cognome", hostile);
        count.open();
        QCOMPARE(count.asInteger("N"), 1);
        QCOMPARE(titoli.recordCount(), 4);
    }

    void rulesRunAtTheirMoments()
    {
        Table cheques(session(), aliasTelmarLocale, "AssegniTmp.DB");
        QStringList events;
        // Fills a default while the row is being started. What the rule sets does not count as a
        // change by the operator, so modified() stays false after append.
        cheques.setOnNewRecord([&](Table& t) {
            events << "new";
            t.fieldByName("ImportoEuro").setValue(12.5);
        });
        // What this rule sets is stored with the row, as the branch read back after the post
        // shows.
        cheques.setBeforePost([&](Table& t) {
            events << "before";
            t.fieldByName("Filiale").setValue("FILIALE NON CODIFICATA");
        });
        cheques.setAfterPost([&](Table&) { events << "after"; });
        // Takes the place of the usual conversion of typed text: an empty text becomes a real 0.0
        // instead of a blank, and "21" becomes 42. It runs for setText only, not for setValue.
        cheques.setOnSetText("ImportoLire", [&](Field& f, const QString& text) {
            events << "text";
            f.setValue(text.isEmpty() ? QVariant(0.0) : QVariant(text.toDouble() * 2));
        });
        cheques.open();
        cheques.append();
        QCOMPARE(cheques.fieldByName("ImportoEuro").asFloat(), 12.5);
        QVERIFY(!cheques.modified());
        cheques.fieldByName("ImportoLire").setText("");
        QCOMPARE(cheques.fieldByName("ImportoLire").asFloat(), 0.0);
        QVERIFY(!cheques.fieldByName("ImportoLire").isNull());
        cheques.fieldByName("ImportoLire").setText("21");
        QVERIFY(cheques.modified());
        cheques.post();
        // The conversion ran once for each of the two texts, the check came before the row was
        // stored and the last rule after it.
        QCOMPARE(events, (QStringList { "new", "text", "text", "before", "after" }));
        QCOMPARE(cheques.fieldByName("Filiale").asString(), QStringLiteral("FILIALE NON CODIFICATA"));
        QCOMPARE(cheques.fieldByName("ImportoLire").asFloat(), 42.0);
        // The test never sets Riga: the table numbers the row itself.
        QVERIFY(cheques.fieldByName("Riga").asInteger() > 0);
    }

    void aRuleThatStartsANewRowStopsTheMove()
    {
        Table transfers(session(), aliasTelmarLocale, "FinanziarioTmp.DB");
        // After each stored row the rule opens a new one, as an entry grid would, so the table is
        // in insert again as soon as post returns.
        transfers.setAfterPost([](Table& t) { t.append(); });
        transfers.open();
        transfers.append();
        transfers.fieldByName("ContanteEuro").setValue(10.0);
        transfers.post();
        QCOMPARE(transfers.state(), Table::State::Insert);
        transfers.fieldByName("ContanteEuro").setValue(20.0);
        // The move has to settle the row in entry first. Storing it triggers the rule, which
        // starts another row, and going on to the first row would then drop that new one: the move
        // is given up and the table stays in insert.
        transfers.first(); // stores 20 and starts a fresh row again
        QCOMPARE(transfers.state(), Table::State::Insert);
        QVERIFY(transfers.fieldByName("ContanteEuro").isNull());
        // The blank row is dropped before the sum, which must find two rows, 10 and 20.
        transfers.cancel();
        Query sum(session(), aliasTelmarLocale, "select sum(ContanteEuro) as S, count(*) as N from FinanziarioTmp");
        sum.open();
        QCOMPARE(sum.asFloat("S"), 30.0);
        QCOMPARE(sum.asInteger("N"), 2);
    }

    void typedTextUsesTheSystemSeparatorAndRefusesWhatIsNoNumber()
    {
        Table cheques(session(), aliasTelmarLocale, "AssegniTmp.DB");
        cheques.open();
        cheques.append();
        // setText reads what an operator types, with the decimal comma; setValue takes a value
        // already converted.
        cheques.fieldByName("ImportoEuro").setText("1234,56");
        QCOMPARE(cheques.fieldByName("ImportoEuro").asFloat(), 1234.56);
        try {
            cheques.fieldByName("ImportoEuro").setText("12a");
            QFAIL("conversion accepted");
        } catch (const StorageError& error) {
            QCOMPARE(error.kind(), StorageError::Kind::Conversion);
            QVERIFY(error.message().contains("ImportoEuro"));
        }
        // The refused text has changed nothing: the field still has the amount typed before.
        QCOMPARE(cheques.fieldByName("ImportoEuro").asFloat(), 1234.56);
        // The day comes first, so this is 3 February and not 2 March. Both numbers are below 13 so
        // that a swap would pass unnoticed if the date were not compared.
        cheques.fieldByName("DataAssegno").setText("03/02/2026");
        QCOMPARE(cheques.fieldByName("DataAssegno").asDate(), QDate(2026, 2, 3));
        QCOMPARE(cheques.fieldByName("DataAssegno").asString(), QStringLiteral("03/02/2026"));
        // The text a field shows must be accepted back as typed text and give the same date.
        cheques.fieldByName("DataAssegno").setText(cheques.fieldByName("DataAssegno").asString());
        QCOMPARE(cheques.fieldByName("DataAssegno").asDate(), QDate(2026, 2, 3));
        cheques.post();
        cheques.first();
        QCOMPARE(cheques.fieldByName("DataAssegno").asDate(), QDate(2026, 2, 3));
    }

    // A search that ignores case folds every letter, accented ones too,
    // the same on both engines.
    void caseInsensitiveSearchFoldsAccents_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found");
        QTest::newRow("èr finds ÈRBA") << "èr"
                                       << "E";
        QTest::newRow("perù finds PERÙ") << "perù"
                                         << "P";
        QTest::newRow("Forlì finds FORLÌ") << "Forlì"
                                           << "F";
        QTest::newRow("CANTù finds Cantù") << "CANTù"
                                           << "C";
        // An empty code in the second column means that no row may be found: case is folded but
        // accents are not removed, so "cantu" is not "Cantù".
        QTest::newRow("an accent is a letter of its own") << "cantu"
                                                          << "";
    }

    void caseInsensitiveSearchFoldsAccents()
    {
        QFETCH(QString, typed);
        QFETCH(QString, found);
        Table zone(session(), aliasTelmar, "Zone.db");
        zone.open();
        // The names are stored in capitals except Cantù, so the rows of the test fold the case in
        // both directions, of the text typed and of the text stored.
        for (const auto& [code, name] : { std::pair { "E", "ÈRBA" }, std::pair { "P", "PERÙ" },
                 std::pair { "F", "FORLÌ" }, std::pair { "C", "Cantù" } }) {
            zone.append();
            zone.fieldByName("CodiceZona").setValue(code);
            zone.fieldByName("Descrizione").setValue(QString::fromUtf8(name));
            zone.post();
        }
        // The result of the search is checked first; the current row is compared only when a match
        // is expected, since a failed search says nothing about where the table stands.
        QCOMPARE(zone.locate("Descrizione", typed, true, true), !found.isEmpty());
        if (!found.isEmpty())
            QCOMPARE(zone.fieldByName("CodiceZona").asString(), found);
    }

    void valuesKeepTheirTypes()
    {
        Table movimenti(session(), aliasTelmar, "Movimenti.db");
        movimenti.open();
        movimenti.append();
        movimenti.fieldByName("Cassa").setValue(1);
        movimenti.fieldByName("NumeroRegistrazione").setValue(5);
        movimenti.fieldByName("DataRegistrazione").setValue(QDate(2026, 12, 14));
        // A time is kept in whole seconds, on both engines.
        movimenti.fieldByName("OraOperazione").setValue(QTime(9, 30, 15, 335));
        // One mark false and the other true, so that neither a reader giving a constant nor one
        // that swaps them would pass.
        movimenti.fieldByName("Storno").setValue(false);
        movimenti.fieldByName("Stornato").setValue(true);
        movimenti.fieldByName("TotaleOperazione").setValue(1234.56);
        movimenti.post();
        Table again(session(), aliasTelmar, "Movimenti.db");
        again.open();
        QCOMPARE(again.fieldByName("DataRegistrazione").asDate(), QDate(2026, 12, 14));
        QCOMPARE(again.fieldByName("OraOperazione").asTime(), QTime(9, 30, 15));
        // The table that wrote the row shows the shortened time as well, so it holds what is
        // stored and agrees with what another reader gets.
        QCOMPARE(movimenti.fieldByName("OraOperazione").asTime(), QTime(9, 30, 15));
        QCOMPARE(again.fieldByName("Storno").asBoolean(), false);
        QCOMPARE(again.fieldByName("Stornato").asBoolean(), true);
        QCOMPARE(again.fieldByName("TotaleOperazione").asFloat(), 1234.56);
        // A field never set stays blank in storage and still reads as an empty text, without an
        // error.
        QVERIFY(again.fieldByName("CausaleC").isNull());
        QCOMPARE(again.fieldByName("CausaleC").asString(), QString());
    }

    void aRegistrationCannotBeStoredTwice()
    {
        Table movimenti(session(), aliasTelmar, "Movimenti.db");
        movimenti.open();
        // The first pass stores the registration and the second repeats its whole key: Cassa 1,
        // number 5, 14 December 2026.
        for (int attempt = 0; attempt < 2; ++attempt) {
            movimenti.append();
            movimenti.fieldByName("Cassa").setValue(1);
            movimenti.fieldByName("NumeroRegistrazione").setValue(5);
            movimenti.fieldByName("DataRegistrazione").setValue(QDate(2026, 12, 14));
            if (attempt == 0) {
                movimenti.post();
                continue;
            }
            try {
                movimenti.post();
                QFAIL("duplicate registration stored");
            } catch (const StorageError& error) {
                QCOMPARE(error.kind(), StorageError::Kind::KeyViolation);
                QVERIFY(error.message().contains("Movimenti"));
            }
        }
        // A refused post leaves the row in entry with its values, so the operator could correct
        // it; it has to be cancelled before the table is used for anything else.
        QCOMPARE(movimenti.state(), Table::State::Insert);
        movimenti.cancel();
        QCOMPARE(movimenti.recordCount(), 1);
    }

    void editCancelAndDelete()
    {
        Table zone(session(), aliasTelmar, "Zone.db");
        zone.open();
        // There is no row to change in an empty table, so edit() starts a new one.
        zone.edit();
        QCOMPARE(zone.state(), Table::State::Insert);
        zone.fieldByName("CodiceZona").setValue("A");
        zone.post();
        appendZones(zone, { "B", "C" });
        QVERIFY(zone.findKey({ "B" }));
        zone.append();
        zone.fieldByName("CodiceZona").setValue("X");
        // Dropping a new row returns to the one that was current when it was started, here "B".
        zone.cancel();
        QCOMPARE(zone.fieldByName("CodiceZona").asString(), QStringLiteral("B"));
        zone.edit();
        zone.fieldByName("Descrizione").setValue("Nuova");
        // Cancelling an edit brings back the values as read, so the description is blank again.
        zone.cancel();
        QVERIFY(zone.fieldByName("Descrizione").isNull());
        zone.edit();
        zone.fieldByName("Descrizione").setValue("Nuova");
        zone.next(); // moving off stores the change
        QVERIFY(zone.findKey({ "B" }));
        QCOMPARE(zone.fieldByName("Descrizione").asString(), QStringLiteral("Nuova"));
        // After a delete the following row becomes current, "C" here. When the last row is
        // deleted, as happens next, the table falls back to the one before it, "A".
        zone.remove();
        QCOMPARE(zone.fieldByName("CodiceZona").asString(), QStringLiteral("C"));
        zone.remove();
        QCOMPARE(zone.fieldByName("CodiceZona").asString(), QStringLiteral("A"));
        zone.remove();
        QVERIFY(zone.isEmpty());
        // Outside edit and insert a field cannot be set; the error names the field that was
        // refused.
        ORVANE_VERIFY_STORAGE_ERROR(zone.fieldByName("Descrizione").setValue("x"), StorageError::Kind::State,
            "non è in modifica", "Descrizione");
    }

    void twoWorkstationsChangingOneRecordKeepBothChanges()
    {
        Table setup(session(), aliasTelmar, "IntestazioneAgenzia.DB");
        setup.open();
        setup.append();
        setup.fieldByName("NumRegCassa1").setValue(10);
        setup.fieldByName("NumRegCassa2").setValue(20);
        setup.post();
        auto other = m_archive->otherSession();
        Table first(session(), aliasTelmar, "IntestazioneAgenzia.DB");
        Table second(*other, aliasTelmar, "IntestazioneAgenzia.DB");
        first.open();
        second.open();
        // Both desks read the counters 10 and 20 before either one writes.
        first.edit();
        first.fieldByName("NumRegCassa1").setValue(11);
        second.edit();
        second.fieldByName("NumRegCassa2").setValue(21);
        first.post();
        // This desk still holds the old 10 for the first counter. A post must write only the
        // fields that were changed: writing the whole row would put 10 back over the 11 just
        // stored.
        second.post();
        setup.refresh();
        QCOMPARE(setup.fieldByName("NumRegCassa1").asInteger(), 11);
        QCOMPARE(setup.fieldByName("NumRegCassa2").asInteger(), 21);
    }

    // A guarded row written, read back on another desk, changed and deleted
    // matches itself at every step: no conflict from how an engine keeps
    // fractions, dates, times or blanks.
    void guardedChangesMatchTheValuesAsStored_data()
    {
        QTest::addColumn<double>("totale");
        // In binary this sum is 0.30000000000000004, which needs 17 significant digits: an engine
        // or a conversion that shortened it would make the row differ from itself.
        QTest::newRow("0.1 + 0.2") << 0.1 + 0.2;
        QTest::newRow("a third") << 1.0 / 3;
        QTest::newRow("large with cents") << 123456789.07;
        QTest::newRow("tiny negative") << -1e-300;
    }
    void guardedChangesMatchTheValuesAsStored()
    {
        QFETCH(double, totale);
        Table movimenti(session(), aliasTelmar, "Movimenti.db");
        movimenti.setGuardedChanges(true);
        movimenti.open();
        appendRegistration(movimenti, totale);
        // Changed right after being written and without reading it again, so the values that the
        // table remembers from its own post must equal the stored ones, the time without
        // milliseconds included.
        movimenti.edit();
        movimenti.fieldByName("TotaleOperazione").setValue(totale * 3);
        movimenti.post();

        auto other = m_archive->otherSession();
        Table altra(*other, aliasTelmar, "Movimenti.db");
        altra.setGuardedChanges(true);
        altra.open();
        QCOMPARE(altra.fieldByName("TotaleOperazione").asFloat(), totale * 3);
        altra.edit();
        altra.fieldByName("TotaleOperazione").setValue(totale);
        altra.fieldByName("DataOperazione").setValue(QDate(2026, 12, 15));
        altra.post();

        // The other desk has changed the row in the meantime: without this refresh the guarded
        // delete would compare old values and raise a conflict.
        movimenti.refresh();
        QCOMPARE(movimenti.fieldByName("TotaleOperazione").asFloat(), totale);
        movimenti.remove();
        QVERIFY(movimenti.isEmpty());
    }

    // What another desk did after this one read the row is kept: the update
    // and the delete raise a conflict, the row being edited keeps what was
    // typed, and the archive keeps the other desk's values.
    void guardedChangesRefuseARowChangedMeanwhile_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QVariant>("altroValore");
        QTest::addColumn<bool>("cancella");
        for (const bool cancella : { false, true }) {
            const char* azione = cancella ? "delete" : "update";
            // The row holds 0.1 + 0.2 and the other desk writes 0.3: the two differ only in the
            // last binary digits, and even so small a change must count as one.
            QTest::addRow("%s after a value changed", azione) << "TotaleOperazione" << QVariant(0.3) << cancella;
            QTest::addRow("%s after a blank filled", azione) << "CausaleC" << QVariant("C01") << cancella;
            QTest::addRow("%s after a value blanked", azione) << "DescrizioneOperazione" << QVariant() << cancella;
            // The empty field name marks the case where the other desk deletes the row instead of
            // changing it.
            QTest::addRow("%s after the row was deleted", azione) << "" << QVariant() << cancella;
        }
    }
    void guardedChangesRefuseARowChangedMeanwhile()
    {
        QFETCH(QString, campo);
        QFETCH(QVariant, altroValore);
        QFETCH(bool, cancella);
        Table movimenti(session(), aliasTelmar, "Movimenti.db");
        movimenti.setGuardedChanges(true);
        movimenti.open();
        appendRegistration(movimenti, 0.1 + 0.2);

        auto other = m_archive->otherSession();
        Table altra(*other, aliasTelmar, "Movimenti.db");
        // This table is left without guarded changes, and it stands on the only row there is.
        altra.open();
        if (campo.isEmpty()) {
            altra.remove();
        } else {
            altra.edit();
            altra.fieldByName(campo).setValue(altroValore);
            altra.post();
        }

        if (cancella) {
            ORVANE_VERIFY_STORAGE_ERROR(movimenti.remove(), StorageError::Kind::Conflict, "Movimenti");
            QCOMPARE(movimenti.state(), Table::State::Browse);
        } else {
            movimenti.edit();
            // The two desks change different fields. In an unguarded table both changes would be
            // kept, while here any difference in the row is a conflict.
            movimenti.fieldByName("Agente").setValue("A01");
            ORVANE_VERIFY_STORAGE_ERROR(movimenti.post(), StorageError::Kind::Conflict, "Movimenti");
            QCOMPARE(movimenti.state(), Table::State::Edit);
            QCOMPARE(movimenti.fieldByName("Agente").asString(), QStringLiteral("A01"));
        }
        // A new table reads the row as it is stored, free from what the two other tables remember.
        Table archivio(*other, aliasTelmar, "Movimenti.db");
        archivio.open();
        // The row must be missing only where the other desk deleted it: the refused update has not
        // brought it back.
        QCOMPARE(archivio.isEmpty(), campo.isEmpty());
        if (!campo.isEmpty()) {
            QCOMPARE(archivio.fieldByName(campo).value(), altroValore);
            QVERIFY(archivio.fieldByName("Agente").isNull());
        }
    }

    void createEmptyAndDeleteATable()
    {
        Table drawer(session(), aliasTelmarLocale, "CassettoTmp.db");
        // The new archive already has this work table, so it is removed first to test the creation
        // from nothing.
        drawer.deleteTable();
        QVERIFY(!drawer.exists());
        drawer.createTable();
        drawer.open();
        QCOMPARE(drawer.fieldCount(), 14);
        QCOMPARE(drawer.field(9).name(), QStringLiteral("CausaleMastrino"));
        drawer.append();
        drawer.fieldByName("ContanteEuro").setValue(5);
        drawer.post();
        // Emptying takes away the rows but keeps the table open and usable; deleting it, two steps
        // below, closes it as well.
        drawer.emptyTable();
        QVERIFY(drawer.isEmpty());
        drawer.deleteTable();
        QVERIFY(!drawer.isOpen());
        QVERIFY(!drawer.exists());
        try {
            // Opening does not create a missing table: it raises an error that names it.
            drawer.open();
            QFAIL("missing table opened");
        } catch (const StorageError& error) {
            QCOMPARE(error.kind(), StorageError::Kind::MissingTable);
            QVERIFY(error.message().contains("CassettoTmp"));
        }
    }

    void failuresNameWhatIsMissing()
    {
        Table zone(session(), aliasTelmar, "Zone.db");
        zone.open();
        try {
            zone.fieldByName("NumRegCassa5");
            QFAIL("missing field found");
        } catch (const StorageError& error) {
            QCOMPARE(error.kind(), StorageError::Kind::MissingField);
            QVERIFY(error.message().contains("NumRegCassa5"));
        }
        // An unknown alias is accepted when the table object is made and raises its error only
        // when the table is opened.
        Table unknown(session(), "TelmarAltro", "Zone.db");
        try {
            unknown.open();
            QFAIL("unknown alias opened");
        } catch (const StorageError& error) {
            QCOMPARE(error.kind(), StorageError::Kind::UnknownAlias);
            QVERIFY(error.message().contains("TelmarAltro"));
        }
    }

    // A table name the program was given goes into the statements as it
    // stands only when it is a plain identifier.
    void onlyPlainTableNamesAreTaken_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("taken");
        QTest::newRow("letters, digits, underscore") << QStringLiteral("Zone_2.db") << true;
        // PostgreSQL keeps 63 bytes of an identifier and cuts the rest, so a longer name could end
        // up meaning another table.
        QTest::newRow("63 characters") << QString(63, QLatin1Char('Z')) << true;
        QTest::newRow("64 characters") << QString(64, QLatin1Char('Z')) << false;
        QTest::newRow("leading digit") << QStringLiteral("2Zone") << false;
        QTest::newRow("space") << QStringLiteral("Zo ne") << false;
        QTest::newRow("a statement") << QStringLiteral("Zone;DROP TABLE Titoli") << false;
        // In a regular expression "$" also matches before a final line break, so this row asks for
        // a check of the whole text.
        QTest::newRow("trailing new line") << QStringLiteral("Zone\n") << false;
        QTest::newRow("accented letter") << QStringLiteral("Zòne") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void onlyPlainTableNamesAreTaken()
    {
        QFETCH(QString, name);
        QFETCH(bool, taken);
        // The name is judged when the object is made, before any table is opened, so the accepted
        // names need not exist in the archive.
        if (taken)
            Table(session(), aliasTelmar, name);
        else
            ORVANE_VERIFY_STORAGE_ERROR(Table(session(), aliasTelmar, name), StorageError::Kind::Configuration);
    }

    void selectAllShowsTheTableFieldsOnly()
    {
        Table titoli(session(), aliasTelmar, "Titoli.DB");
        titoli.open();
        addReceipt(titoli, 1, 1, "00000001", "0000000001", 7.5);
        Query all(session(), aliasTelmar, "Select * from Titoli where Esito = 'A'");
        all.open();
        // An equal count and equal names in the same order mean that "select *" brings out no
        // column beyond the defined ones, so positions are the same in the query and in the table.
        QCOMPARE(all.fieldCount(), titoli.fieldCount());
        for (int i = 0; i < all.fieldCount(); ++i)
            QCOMPARE(all.fieldName(i).toLower(), titoli.field(i).name().toLower());
        QCOMPARE(all.value(9).toDouble(), 7.5);
    }

    void sumsOverNoRowsReadZero()
    {
        Query sum(session(), aliasTelmarLocale);
        // The lines of a list are joined into one text, and the separator must come from setSql:
        // the second line ends with "CAE" and the third begins with "from".
        sum.setSql(QStringList { "Select Sum(ContanteLire) as CCL, Sum(ContanteEuro) as CCE,",
            "Sum(AssegnoLire) as CAL, Sum(AssegnoEuro) as CAE", "from CassettoTmp" });
        sum.open();
        // In SQL the sum of no rows is null, not 0; asFloat turns it into 0.0, so callers can add
        // up without testing for it.
        QCOMPARE(sum.asFloat("CCL"), 0.0);
        QCOMPARE(sum.asFloat("CAE"), 0.0);

        Table advances(session(), aliasTelmarLocale, "Vellor.db");
        advances.open();
        addReceipt(advances, 1, 1, "00000001", "0000000001", 10.25, "S");
        addReceipt(advances, 1, 1, "00000001", "0000000002", 5.5, "A");
        addReceipt(advances, 1, 1, "00000002", "0000000001", 1, "S");
        Query premium(session(), aliasTelmarLocale, {});
        premium.setSql(QStringList { "Select Sum(Premio) as TotPremio", "From Vellor", "where Esito = 'S'" });
        premium.open();
        // Only the receipts at "S" count: 10.25 and 1, without the 5.5 at "A".
        QCOMPARE(premium.asFloat("TotPremio"), 11.25);
        premium.setSql(QStringList {
            "Select Sum(Premio) as TotPremio", "From Vellor", "where Esito = 'S'", "and Polizza = :Polizza" });
        premium.setParam("Polizza", "00000002");
        premium.open();
        QCOMPARE(premium.asFloat("TotPremio"), 1.0);
        premium.setParam("Polizza", "99999999");
        premium.open();
        // The policy has no receipts, so the sum is null again and must not keep the 1.0 of the
        // previous run.
        QCOMPARE(premium.asFloat("TotPremio"), 0.0);
    }

    void transactionRollsBackUnlessCommitted()
    {
        Database& archive = session().database(aliasTelmar);
        Table zone(session(), aliasTelmar, "Zone.db");
        zone.open();
        {
            // The block ends without a commit, so the destructor of the transaction takes back the
            // posted row.
            Transaction transaction(archive);
            zone.append();
            zone.fieldByName("CodiceZona").setValue("LOST");
            zone.post();
        }
        {
            Transaction transaction(archive);
            zone.append();
            zone.fieldByName("CodiceZona").setValue("KEPT");
            zone.post();
            transaction.commit();
        }
        // The same table object was used in both blocks: after the rollback it must read the
        // archive again and not show "LOST" from memory.
        QCOMPARE(walk(zone, "CodiceZona"), QStringList { "KEPT" });
    }

    void pendingTypingIsWrittenBeforeARowIsStored()
    {
        Table zone(session(), aliasTelmar, "Zone.db");
        zone.open();
        QString typed = QStringLiteral("NORD");
        // Plays the part of an input field whose text has not yet reached the table: the signal
        // comes before the row is stored, and the listener writes its text then.
        connect(&zone, &Table::aboutToPost, this, [&] {
            if (typed == QLatin1String("refuse"))
                throw StorageError(StorageError::Kind::Conversion, QStringLiteral("rifiutato"));
            // The exchange empties the pending text before it is written, so it goes into one row
            // only and a later post finds nothing left to write.
            if (!typed.isEmpty())
                zone.fieldByName("CodiceZona").setText(std::exchange(typed, QString()));
        });
        zone.append();
        // Nothing was set in the row directly; the code "NORD" comes from the listener during this
        // call.
        zone.post();
        zone.append();
        typed = QStringLiteral("SUD");
        zone.first(); // a move settles the row: without the pending text it would be dropped
        QCOMPARE(walk(zone, "CodiceZona"), (QStringList { "NORD", "SUD" }));
        zone.edit();
        typed = QStringLiteral("refuse");
        // An error thrown by the listener comes out of post, nothing is stored and the row stays
        // in edit for a correction.
        ORVANE_VERIFY_STORAGE_ERROR(zone.post(), StorageError::Kind::Conversion, "rifiutato");
        QCOMPARE(zone.state(), Table::State::Edit);
    }

    // A connection keeps a bounded number of prepared statements (256): with
    // more shapes than that, each still reads the right rows, and a table
    // left open meanwhile moves and stores as before.
    void moreStatementShapesThanTheConnectionKeeps()
    {
        Table titoli(session(), aliasTelmar, "Titoli.DB");
        titoli.open();
        for (int numero = 1; numero <= 3; ++numero)
            addReceipt(titoli, 1, numero, QStringLiteral("0000000%1").arg(numero), "0000000001", 10 * numero);
        Table aperta(session(), aliasTelmar, "Titoli.DB");
        aperta.open();
        const QStringList polizze { "00000001", "00000002", "00000003" };
        // 600 different texts are more than twice what is kept, so the statements of the first
        // ones have to give way while both tables are in use.
        for (int forma = 0; forma < 600; ++forma) {
            // The premiums are 10, 20 and 30. Thresholds of 0, 10 and 20 leave three, two and one
            // of them, which is the list of policies without its first soglia entries.
            const int soglia = forma % 3;
            // The number is written into the text to make each statement different. It runs from 2
            // to 601 and so never equals the Cassa of the receipts, 1: the condition does not
            // exclude any row.
            titoli.setFilter(
                QStringLiteral("Premio > :soglia and Cassa <> %1").arg(forma + 2), { { "soglia", 10 * soglia } });
            titoli.setFiltered(true);
            QCOMPARE(walk(titoli, "Polizza"), polizze.mid(soglia));
            // Six times, from 0 to 500, the table left open changes a row. The remainders by 3 are
            // 0, 1, 2, 0, 1, 2, so each row is written twice and 300, 400 and 500 are the last to
            // remain.
            if (forma % 100 == 0) {
                aperta.setRecNo(soglia + 1);
                aperta.edit();
                aperta.fieldByName("Cognome").setValue(QStringLiteral("FORMA %1").arg(forma));
                aperta.post();
            }
        }
        titoli.setFiltered(false);
        QCOMPARE(walk(titoli, "Cognome"), (QStringList { "FORMA 300", "FORMA 400", "FORMA 500" }));
        QVERIFY(titoli.findKey({ 1, 2 }));
        QCOMPARE(titoli.fieldByName("Polizza").asString(), QStringLiteral("00000002"));
    }

    void readsRowsByPositionWithoutMoving()
    {
        Table zone(session(), aliasTelmar, "Zone.db");
        zone.open();
        appendZones(zone, { "A", "B", "C", "D", "E" });
        zone.findKey({ "C" });
        // Reads a block of rows by its distance from the first row or, with fromEnd, from the last
        // one, and returns their codes.
        const auto codes = [&](int offset, int count, bool fromEnd) {
            QStringList seen;
            const int column = zone.fieldByName("CodiceZona").index();
            for (const QVector<QVariant>& row : zone.readRows(offset, count, fromEnd))
                seen.append(row[column].toString());
            return seen;
        };
        QCOMPARE(codes(1, 2, false), (QStringList { "B", "C" }));
        // Counted from the end, the rows still come in table order: D before E.
        QCOMPARE(codes(0, 2, true), (QStringList { "D", "E" }));
        // The last three rows, C, D and E, are skipped. Four are asked for but only A and B are
        // left before them, so the block is shorter.
        QCOMPARE(codes(3, 4, true), (QStringList { "A", "B" }));
        QCOMPARE(codes(4, 3, false), (QStringList { "E" }));
        zone.setFilter("CodiceZona <> :escluso", { { "escluso", "B" } });
        zone.setFiltered(true);
        zone.last();
        // Positions are counted among the rows that pass the filter, so C is the second one.
        QCOMPARE(codes(0, 2, false), (QStringList { "A", "C" }));
        // Reading a block does not move the table: it is still on the last row, where it was put
        // before the read.
        QCOMPARE(zone.fieldByName("CodiceZona").asString(), QStringLiteral("E"));
    }

    void readsTheRowsAroundTheCurrentOneAndTheLastOnesWithTheMove()
    {
        Table zone(session(), aliasTelmar, "Zone.db");
        zone.open();
        appendZones(zone, { "A", "B", "C", "D", "E" });
        const int column = zone.fieldByName("CodiceZona").index();
        const auto codes = [column](const std::vector<QVector<QVariant>>& rows) {
            QStringList seen;
            for (const QVector<QVariant>& row : rows)
                seen.append(row[column].toString());
            return seen;
        };
        // Writes the rows read as their codes, followed by the position of the current row among
        // them, so one text checks both.
        const auto around = [&](int before, int after) {
            const Table::RowsAround read = zone.readRowsAround(before, after);
            return QStringLiteral("%1 @%2").arg(codes(read.rows).join(QLatin1Char(' '))).arg(read.current);
        };
        zone.findKey({ "C" });
        QCOMPARE(around(1, 1), QStringLiteral("B C D @1"));
        // Near the ends fewer rows come back than asked, and the position of the current one
        // changes with them: only A and B precede C, so it is at 2 and not at 9.
        QCOMPARE(around(9, 9), QStringLiteral("A B C D E @2"));
        QCOMPARE(around(0, 0), QStringLiteral("C @0"));
        zone.first();
        QCOMPARE(around(2, 2), QStringLiteral("A B C @0"));
        // A new row stands before the row it was started on.
        zone.findKey({ "D" });
        zone.insert();
        // The new row is not among those returned. The position points at D, the row that it
        // stands before, and the rows around are counted from D.
        QCOMPARE(around(1, 1), QStringLiteral("C D E @1"));
        zone.cancel();
        QCOMPARE(zone.fieldByName("CodiceZona").asString(), QStringLiteral("D"));

        zone.setFilter("CodiceZona <> :escluso", { { "escluso", "B" } });
        zone.setFiltered(true);
        zone.findKey({ "C" });
        QCOMPARE(around(1, 1), QStringLiteral("A C D @1"));
        // In one call the table moves to the last row and the rows that end there are returned, in
        // table order and within the filter.
        QCOMPARE(codes(zone.lastWithRows(2)), (QStringList { "D", "E" }));
        QCOMPARE(zone.fieldByName("CodiceZona").asString(), QStringLiteral("E"));
        QVERIFY(zone.eof());
        QCOMPARE(codes(zone.lastWithRows(20)), (QStringList { "A", "C", "D", "E" }));
        // After the joint move and read, ordinary steps must still count correctly: two back from
        // E among A, C, D and E is C.
        zone.moveBy(-2);
        QCOMPARE(zone.fieldByName("CodiceZona").asString(), QStringLiteral("C"));
        zone.setFilter("CodiceZona = :solo", { { "solo", "Z" } });
        zone.first();
        // With no row left by the filter there is no current one, and -1 says so; a caller must
        // test it before using it as an index.
        QCOMPARE(zone.readRowsAround(3, 3).current, -1);
        QVERIFY(zone.lastWithRows(3).empty());
    }

    void boundControlsFollowTheTable()
    {
        Table zone(session(), aliasTelmar, "Zone.db");
        QSignalSpy current(&zone, &Table::currentChanged);
        QSignalSpy state(&zone, &Table::stateChanged);
        zone.open();
        // While the controls are disabled, moves and posts are not announced; enabling them again
        // announces the current row, so the screens catch up in one step.
        zone.disableControls();
        appendZones(zone, { "A", "B" });
        const int currentBefore = current.count();
        zone.first();
        QCOMPARE(current.count(), currentBefore);
        zone.enableControls();
        QVERIFY(current.count() > currentBefore);
        state.clear();
        zone.edit();
        // Entering edit is announced exactly once, counted from the clear just above.
        QCOMPARE(state.count(), 1);

        // A field change reaches whoever is connected when it is made, and
        // only while connected.
        int seen = 0;
        const auto counting = connect(&zone, &Table::fieldChanged, [&seen] { ++seen; });
        QSignalSpy fields(&zone, &Table::fieldChanged);
        zone.fieldByName("Descrizione").setValue("Prima");
        QCOMPARE(seen, 1);
        QCOMPARE(fields.count(), 1);
        disconnect(counting);
        zone.fieldByName("Descrizione").setValue("Seconda");
        QCOMPARE(seen, 1);
        QCOMPARE(fields.count(), 2);
    }
};

// Registers the class once for each engine, with the engine passed to the constructor, so a new
// test added to the class runs on both.
ORVANE_TEST_WITH(TableTest, sqlite, Engine::Sqlite)
ORVANE_TEST_WITH(TableTest, postgres, Engine::Postgres)

#include "tst_table.moc"
