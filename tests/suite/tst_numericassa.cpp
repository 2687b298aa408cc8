/*
 * Checks how the registration counter and the working date of a cash desk are read from the agency
 * table. Before each test init builds a fresh archive, fills its agency record through writeAgency
 * and constructs m_agenzia without opening it. The functions under test get m_agenzia, while
 * storedCounter reads through a table of its own and so shows what is really stored. The tests
 * also expect m_agenzia to be closed afterwards, even when the read fails.
 */
#include "StorageErrors.h"
#include "TestArchive.h"
#include "TestRegistry.h"

#include "archive/Aliases.h"
#include "archive/StorageError.h"
#include "archive/Table.h"
#include "suite/NumeriCassa.h"

#include <QTest>

using namespace orvane;
using orvane::test::Engine;
using orvane::test::TestArchive;

class NumeriCassaTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestArchive> m_archive;
    // Declared after the archive, so that it is destroyed first: it was built on the archive's
    // session.
    std::unique_ptr<Table> m_agenzia;

    void writeAgency(const QVariantMap& values)
    {
        Table agenzia(m_archive->session(), aliasTelmar, "IntestazioneAgenzia.DB");
        agenzia.open();
        agenzia.edit();
        for (auto value = values.cbegin(); value != values.cend(); ++value)
            agenzia.fieldByName(value.key()).setValue(value.value());
        agenzia.post();
    }

    int storedCounter(int cassa)
    {
        Table agenzia(m_archive->session(), aliasTelmar, "IntestazioneAgenzia.DB");
        agenzia.open();
        return agenzia.fieldByName(campoNumRegCassa(cassa)).asInteger();
    }

private slots:
    void init()
    {
        m_archive = std::make_unique<TestArchive>(Engine::Sqlite);
        writeAgency({ { "NumRegCassa1", 41 }, { "NumRegCassa2", 7 }, { "NumRegCassa9", 0 },
            { "DataDiLavoro", QDate(2026, 12, 14) }, { "DataCassa4", QDate(2026, 12, 4) },
            { "DataCassa9", QDate(2026, 12, 9) } });
        m_agenzia = std::make_unique<Table>(m_archive->session(), aliasTelmar, "IntestazioneAgenzia.DB");
    }
    void cleanup()
    {
        m_agenzia.reset();
        m_archive.reset();
    }

    void readingTheCounterWritesNothing()
    {
        // Stored 41 plus one gives 42 both times; a read that saved its increment would give 43 on
        // the second call.
        QCOMPARE(LeggiNumRegCassa(*m_agenzia, 1), 42);
        QCOMPARE(LeggiNumRegCassa(*m_agenzia, 1), 42);
        QCOMPARE(storedCounter(1), 41);
        QVERIFY(!m_agenzia->isOpen());
    }

    void aDeskWithoutCounterFailsNamingTheField()
    {
        // Handed over open on purpose, so that the closed state checked below can come only from
        // the failing call.
        m_agenzia->open();
        ORVANE_VERIFY_STORAGE_ERROR(LeggiNumRegCassa(*m_agenzia, 5), StorageError::Kind::MissingField, "NumRegCassa5");
        QVERIFY(!m_agenzia->isOpen());
        QCOMPARE(storedCounter(1), 41);
    }

    void workingDateOfEachDesk_data()
    {
        QTest::addColumn<int>("cassa");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("desk 1 reads DataDiLavoro though DataCassa4 is set") << 1 << QDate(2026, 12, 14);
        QTest::newRow("desk 3 reads DataDiLavoro") << 3 << QDate(2026, 12, 14);
        QTest::newRow("desk 4 reads DataCassa4") << 4 << QDate(2026, 12, 4);
        QTest::newRow("desk 9 reads DataCassa9") << 9 << QDate(2026, 12, 9);
        // No DataCassa7 is written by init, and the date expected is that of DataDiLavoro.
        QTest::newRow("desk 7 has no counter but a date") << 7 << QDate(2026, 12, 14);
    }
    void workingDateOfEachDesk()
    {
        QFETCH(int, cassa);
        QFETCH(QDate, expected);
        QCOMPARE(DataDiCassa(*m_agenzia, cassa), expected);
        QVERIFY(!m_agenzia->isOpen());
    }

    void anAgencyTableWithoutItsRecordIsAnError()
    {
        // The record is removed through a second table, so m_agenzia is still unopened when the
        // read gets it.
        Table agenzia(m_archive->session(), aliasTelmar, "IntestazioneAgenzia.DB");
        agenzia.open();
        agenzia.remove();
        agenzia.close();
        ORVANE_VERIFY_STORAGE_ERROR(LeggiNumRegCassa(*m_agenzia, 1), StorageError::Kind::State,
            "IntestazioneAgenzia", "non contiene il record dell'agenzia");
        QVERIFY(!m_agenzia->isOpen());
        // Opened again to show that the failed read did not put a new record in place of the
        // missing one.
        agenzia.open();
        QVERIFY(agenzia.isEmpty());
    }
};

ORVANE_TEST(NumeriCassaTest)

#include "tst_numericassa.moc"
