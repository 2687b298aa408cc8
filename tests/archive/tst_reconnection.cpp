/*
 * Restarts a private PostgreSQL server under an open session and checks what the next use of a
 * table, a query or a transaction does. Before each test a fresh server is started and an archive
 * is opened on it, and both are torn down afterwards. The tests write zone rows through the
 * archive's own session, call the restart in the middle, and go on with the same objects without
 * reopening the session. What was really stored is counted from a second session where a
 * transaction is involved.
 */
#include "ServerPrivato.h"
#include "TestArchive.h"
#include "TestRegistry.h"

#include "archive/Aliases.h"
#include "archive/Database.h"
#include "archive/Query.h"
#include "archive/StorageError.h"
#include "archive/Table.h"
#include "archive/Transaction.h"

#include <QTest>

#include <memory>

using namespace orvane;
using namespace orvane::test;

namespace {

void appendZone(Table& zone, const char* code)
{
    zone.append();
    zone.fieldByName("CodiceZona").setValue(code);
    zone.post();
}

} // namespace

// A PostgreSQL server restarted under an open session: the next use opens
// the connection again; a transaction the restart cut writes nothing, says
// so, and the next one works.
class ReconnectionTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ServerPrivato> m_server;
    std::unique_ptr<TestArchive> m_archive;

    // Counts through a separate session, which sees committed rows only and shares neither the
    // connection nor the open rows of the session under test.
    int storedZones()
    {
        std::unique_ptr<Session> other = m_archive->otherSession();
        Table zone(*other, aliasTelmar, "Zone");
        zone.open();
        return zone.recordCount();
    }

private slots:
    void init()
    {
        m_server = std::make_unique<ServerPrivato>();
        ORVANE_REQUIRE(m_server->errore());
        m_archive = std::make_unique<TestArchive>(Engine::Postgres, false);
    }

    void cleanup()
    {
        // The archive goes first, while the server that its sessions are connected to is still
        // running.
        m_archive.reset();
        m_server.reset();
    }

    void anActionWithoutTransactionRunsAfterARestart()
    {
        Table zone(m_archive->session(), aliasTelmar, "Zone");
        zone.open();
        appendZone(zone, "A");
        QVERIFY(m_server->riavvia());
        appendZone(zone, "B");
        // Closing and opening again makes the count come from the server: both "A", stored before
        // the restart, and "B", stored after it, must be there.
        zone.close();
        zone.open();
        QCOMPARE(zone.recordCount(), 2);
    }

    // A query's statement is kept for its next run, by the same query or
    // another of the same text: after a restart it is prepared again.
    void aQueryKeptForItsNextRunRunsAfterARestart()
    {
        Table zone(m_archive->session(), aliasTelmar, "Zone");
        zone.open();
        appendZone(zone, "A");
        const QString sql = QStringLiteral("select count(*) as Zone from Zone where CodiceZona <> :Escluso");
        Query count(m_archive->session(), aliasTelmar, sql);
        count.setParam("Escluso", "X");
        count.open();
        QCOMPARE(count.asInteger("Zone"), 1);
        count.close();
        QVERIFY(m_server->riavvia());
        count.open();
        QCOMPARE(count.asInteger("Zone"), 1);
        count.close();
        Query another(m_archive->session(), aliasTelmar, sql);
        another.setParam("Escluso", "A");
        another.open();
        QCOMPARE(another.asInteger("Zone"), 0);
    }

    void aTransactionCutByARestartWritesNothingAndTheNextOneWorks()
    {
        Database& archive = m_archive->session().database(aliasTelmar);
        Table zone(m_archive->session(), aliasTelmar, "Zone");
        zone.open();
        try {
            Transaction transaction(archive);
            appendZone(zone, "A");
            QVERIFY(m_server->riavvia());
            appendZone(zone, "B");
            transaction.commit();
            QFAIL("the transaction was committed over a restart");
        } catch (const StorageError& error) {
            QCOMPARE(error.kind(), StorageError::Kind::Connection);
            QVERIFY2(error.message().startsWith(
                         "Collegamento con l'archivio interrotto: nulla è stato scritto. Ripetere l'operazione."),
                qPrintable(error.message()));
        }
        // The exception has already unwound the Transaction object, so the database must be free
        // for a new one.
        QVERIFY(!archive.inTransaction());
        QCOMPARE(storedZones(), 0);

        // Drops the row that the failure may have left in entry, so that the next append starts on
        // a table at rest.
        zone.cancel();
        {
            Transaction transaction(archive);
            appendZone(zone, "A");
            appendZone(zone, "B");
            transaction.commit();
        }
        QCOMPARE(storedZones(), 2);
    }
};

ORVANE_TEST(ReconnectionTest)

#include "tst_reconnection.moc"
