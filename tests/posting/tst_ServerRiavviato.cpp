/*
 * Two tests restart a private PostgreSQL server under open desk sessions and then count what was
 * booked. Server, archive and message recorder are built anew for each test, and the sessions come
 * from that one archive. The first test restarts between typing and booking, the second while the
 * booking is stuck behind a row lock. Both end in the same check of rows and counter.
 */
#include "Postazione.h"
#include "ServerPrivato.h"
#include "TestArchive.h"
#include "TestRegistry.h"

#include "archive/Aliases.h"
#include "archive/Database.h"
#include "archive/Transaction.h"
#include "suite/RecordingMessages.h"

#include <QTest>

#include <thread>

using namespace orvane;
using namespace orvane::test;

// A PostgreSQL server restarted under an open workstation: the next
// registration is booked on a new connection; one the restart cut is told
// as not written, and booked once when repeated.
class ServerRiavviatoTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ServerPrivato> m_server;
    std::unique_ptr<TestArchive> m_archive;
    std::unique_ptr<RecordingMessages> m_messaggi;

    // A lost booking would leave no row and the counter unchanged, a doubled one two rows and the
    // counter two higher. The session read here was already in use before the restart, so the
    // check itself depends on reconnecting.
    void verificaUnaRegistrazione()
    {
        Session& controllo = m_archive->session();
        QCOMPARE(leggiRighe(controllo, aliasTelmar, "Movimenti").size(), 1);
        QCOMPARE(leggiRighe(controllo, aliasTelmar, "Colonne").size(), 1);
        QCOMPARE(contatore(controllo), contatoreIniziale + 1);
    }

private slots:
    void init()
    {
        m_server = std::make_unique<ServerPrivato>();
        ORVANE_REQUIRE(m_server->errore());
        m_archive = std::make_unique<TestArchive>(Engine::Postgres);
        preparaArchivio(m_archive->session());
        m_messaggi = std::make_unique<RecordingMessages>();
    }

    void cleanup()
    {
        m_messaggi.reset();
        m_archive.reset();
        m_server.reset();
    }

    void aRegistrationAfterARestartIsBooked()
    {
        std::unique_ptr<Session> session = m_archive->otherSession();
        {
            PostazioneRastin rastin(*session);
            rastin.avvia();
            rastin.importi("PREM", "10", "");
            QVERIFY(m_server->riavvia());
            QVERIFY2(rastin.dm.ScriviRegistrazione(10), qPrintable(m_messaggi->texts().join('\n')));
            QVERIFY2(m_messaggi->texts().isEmpty(), qPrintable(m_messaggi->texts().join('\n')));
        }
        verificaUnaRegistrazione();
    }

    // The registration waits for the desk counter, which another desk
    // holds, when the server restarts.
    void aRegistrationCutByARestartIsToldAndBookedOnceWhenRepeated()
    {
        std::unique_ptr<Session> session = m_archive->otherSession();
        std::unique_ptr<Session> altraCassa = m_archive->otherSession();
        {
            PostazioneRastin rastin(*session);
            rastin.avvia();
            rastin.importi("PREM", "10", "");
            Database& altroArchivio = altraCassa->database(aliasTelmar);
            // A FOR UPDATE lock lasts only until its transaction ends, so this object has to
            // outlive the blocked booking.
            auto blocco = std::make_unique<Transaction>(altroArchivio);
            altroArchivio.run(QStringLiteral("SELECT NumRegCassa1 FROM IntestazioneAgenzia FOR UPDATE"), QVariantList());
            bool riavviato = false;
            // The booking blocks the test's own thread, so the restart must come from another. The
            // delay of one second lets the booking reach the lock first; riavviato is read only
            // after join.
            std::thread riavvio([this, &riavviato] {
                std::this_thread::sleep_for(std::chrono::seconds(1));
                riavviato = m_server->riavvia();
            });

            QVERIFY(!rastin.dm.ScriviRegistrazione(10));
            riavvio.join();
            QVERIFY(riavviato);
            blocco.reset();
            QCOMPARE(m_messaggi->messages().size(), 1);
            const QString testo = m_messaggi->texts().first();
            QVERIFY2(testo.contains("Collegamento con l'archivio interrotto: nulla è stato scritto. Ripetere l'operazione."),
                qPrintable(testo));
            QCOMPARE(leggiRighe(m_archive->session(), aliasTelmar, "Movimenti").size(), 0);
            // The number on screen has not moved: the failed attempt used none up.
            QCOMPARE(rastin.schermo.numero, QString("00042"));

            // The amounts are not typed again, so the repeat books what the desk still holds.
            // Clearing first leaves only messages of the second attempt to be checked.
            m_messaggi->clear();
            QVERIFY2(rastin.dm.ScriviRegistrazione(10), qPrintable(m_messaggi->texts().join('\n')));
            QVERIFY2(m_messaggi->texts().isEmpty(), qPrintable(m_messaggi->texts().join('\n')));
        }
        verificaUnaRegistrazione();
    }
};

ORVANE_TEST(ServerRiavviatoTest)

#include "tst_ServerRiavviato.moc"
