/*
 * Books statements from two desks, from a child process that gets killed and through a proxy that
 * cuts the connection, then reads the archives back to see what was stored. Each test starts from
 * a new archive whose desk counter is 41, so the first registration is number 42 and leaves the
 * counter at 42. The first fixture settles advances through TDmVellor on either engine, the second
 * books a statement through TDmRendiconti on PostgreSQL. Both record the messages shown to the
 * operator, because the wording is part of what is checked.
 */
#include "Postazione.h"
#include "ProxyInterrotto.h"
#include "TestArchive.h"
#include "TestRegistry.h"

#include "archive/Aliases.h"
#include "archive/StorageError.h"
#include "archive/Table.h"
#include "ledger/TDmCoge.h"
#include "posting/AgganciInSospeso.h"
#include "suite/RecordingMessages.h"
#include "verifica/VerificaArchivio.h"

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace orvane;
using namespace orvane::test;

namespace {

// An advance held only in the historical archive, and one in the archive.
const QString polizzaStorica = QStringLiteral("00056789");
const QString polizzaArchivio = QStringLiteral("00000001");
// Both receipts carry this number, so only the policy and the receipt together identify one.
const QString quietanza = QStringLiteral("0000000001");

// Walks the module's own work table with its cursor, so the result keeps the table's order and the
// cursor is left at the end.
QStringList anticipiElencati(TDmVellor& dm)
{
    QStringList polizze;
    Table& vellor = dm.TbVellor();
    vellor.open();
    for (vellor.first(); !vellor.eof(); vellor.next())
        polizze.append(vellor.fieldByName("Polizza").asString());
    return polizze;
}

// In these tests a posting still to be concluded reads "S" and one stored in the ledger reads "R".
QStringList statiAgganci(Session& session)
{
    QStringList stati;
    for (const QVariantMap& riga : leggiRighe(session, aliasTelmar, "AgganciInSospeso"))
        stati.append(riga.value("Stato").toString());
    return stati;
}

} // namespace

// What follows a registration's commit happens once, whatever cuts it
// short: a receipt is settled by one registration in both archives, a
// ledger posting is stored once or offered again, and a lost commit answer
// is told as it went.
class RegistrazioneUnaVoltaTest : public QObject {
    Q_OBJECT

public:
    explicit RegistrazioneUnaVoltaTest(Engine engine)
        : m_engine(engine)
    {
    }

private:
    Engine m_engine;
    std::unique_ptr<TestArchive> m_archive;
    std::unique_ptr<RecordingMessages> m_messaggi;

    Session& session() { return m_archive->session(); }

    // The archive of one desk, in a configuration file another process reads.
    QString scriviConfigurazione()
    {
        // The file lies in the test archive's own folder, beside the data it describes.
        const QString file = m_archive->folder() + QStringLiteral("/figlio.ini");
        QSettings ini(file, QSettings::IniFormat);
        // Each alias becomes a group of the ini file and each of its parameters a key in that
        // group.
        for (const QString& alias : { aliasTelmar, aliasTelmarLocale, aliasTelmarStorico }) {
            const AliasParams parametri = m_archive->params(alias);
            ini.beginGroup(alias);
            for (auto p = parametri.cbegin(); p != parametri.cend(); ++p)
                ini.setValue(p.key(), p.value());
            ini.endGroup();
        }
        // Writes the settings out before the path is handed to the child process, which reads the
        // file on its own.
        ini.sync();
        return file;
    }

    QStringList problemiEAvvisi(QStringList& avvisi)
    {
        // The warnings belong to the run just made, so Esegui comes first and Avvisi is read from
        // the same object. The caller's list is overwritten at each call.
        VerificaArchivio verifica(session());
        const QStringList problemi = verifica.Esegui();
        avvisi = verifica.Avvisi();
        return problemi;
    }

private slots:
    void init()
    {
        ORVANE_REQUIRE_ENGINE(m_engine);
        m_archive = std::make_unique<TestArchive>(m_engine);
        preparaArchivio(session(), true);
        // The historical receipt is worth 80 and the other one 100, the amounts that the totals,
        // drawers and ledger calls below are built from.
        aggiungiTitolo(session(), aliasTelmarStorico, polizzaStorica, quietanza, 80, "VERDI");
        aggiungiTitolo(session(), aliasTelmar, polizzaArchivio, quietanza, 100, "ROSSI");
        m_messaggi = std::make_unique<RecordingMessages>();
    }
    void cleanup()
    {
        // The texts are copied before the recorder goes, and the check comes last: a failing
        // QVERIFY2 returns at once and would otherwise skip the release of the archive. The
        // recorder is still null when init stopped before creating it.
        const QStringList mostrati = m_messaggi ? m_messaggi->texts() : QStringList();
        m_messaggi.reset();
        m_archive.reset();
        QVERIFY2(mostrati.isEmpty(), qPrintable(mostrati.join('\n')));
    }

    // Two desks list the historical advance; the second to post is refused
    // whole and keeps what its operator entered.
    void aHistoricalReceiptIsSettledByOneDeskOnly()
    {
        // Declared before the second session, so the folder is removed only after that session has
        // been destroyed.
        QTemporaryDir cartella;
        std::unique_ptr<Session> sessionB = altraPostazione(*m_archive, cartella.path());
        {
            PostazioneVellor a(session());
            PostazioneVellor b(*sessionB);
            a.avvia();
            b.avvia();
            // Desk b still lists the historical advance here, and both desks mark it before either
            // of them posts.
            QCOMPARE(anticipiElencati(b.dm), QStringList({ polizzaArchivio, polizzaStorica }));
            a.segna(polizzaStorica, quietanza);
            b.segna(polizzaStorica, quietanza);
            mettiInCassetto(b.dm, 0, 80, 0, 0);
            b.dm.TbMovimentiTmp().post();
            // Taken after the last entry on desk b, so the comparison below covers the outcome
            // just marked as well.
            const Righe lavoroB = leggiRighe(*sessionB, aliasTelmarLocale, "Vellor");

            QVERIFY(a.dm.ScriviRegistrazione(TDmVellor::Quadrata, 80, 0));
            QVERIFY(m_messaggi->messages().isEmpty());
            // Desk a has settled the advance in the meantime, so the same call with the same
            // amounts now returns false.
            QVERIFY(!b.dm.ScriviRegistrazione(TDmVellor::Quadrata, 80, 0));

            // Both desks share one recorder. It was empty after desk a posted, so this single
            // message comes from desk b.
            QCOMPARE(m_messaggi->messages().size(), 1);
            const QString errore = m_messaggi->texts().first();
            QVERIFY2(errore.contains("Registrazione non eseguita") && errore.contains("non è più un anticipo")
                    && errore.contains(QStringLiteral("quietanza %1 della polizza %2").arg(quietanza, polizzaStorica)),
                qPrintable(errore));
            // cleanup fails on any message left in the recorder, so an expected one is cleared
            // once it has been checked.
            m_messaggi->clear();
            QCOMPARE(leggiRighe(*sessionB, aliasTelmarLocale, "Vellor"), lavoroB);
            // The refusal leaves the list as it was; only this reload drops the advance that desk
            // a settled.
            b.dm.CaricaAnticipi(QString());
            QCOMPARE(anticipiElencati(b.dm), QStringList({ polizzaArchivio }));
        }
        // One header and one column row, both from desk a, and a counter moved by one step from 41
        // to 42: the refused posting used up no number.
        QCOMPARE(leggiRighe(session(), aliasTelmar, "Movimenti").size(), 1);
        QCOMPARE(leggiRighe(session(), aliasTelmar, "Colonne").size(), 1);
        QCOMPARE(esitoTitolo(session(), aliasTelmarStorico, polizzaStorica, quietanza), QString("I"));
        QCOMPARE(contatore(session()), contatoreIniziale + 1);
    }

    // A posting carries over the receipts it settled, not those another
    // workstation left queued (it may be carrying them over at that moment);
    // those are carried over at the next start, and never offered meanwhile.
    void aPostingCarriesOverItsOwnReceiptsOnly()
    {
        const QString altraPolizza = QStringLiteral("00099999");
        PostazioneVellor a(session());
        a.avvia();
        // Added after the workstation has started, since a start carries over whatever is queued
        // and would settle this receipt too early.
        aggiungiTitolo(session(), aliasTelmarStorico, altraPolizza, quietanza, 60, "BIANCHI");
        // A queued settlement made by desk 2 under number 7. Aggiornato is false, so the
        // historical archive has still to receive the outcome "I".
        aggiungiRiga(session(), aliasTelmar, "SaldiStorico",
            { { "Cassa", 1 }, { "NumeroRegistrazione", 5 }, { "DataRegistrazione", dataTitoli() },
                { "Polizza", altraPolizza }, { "Quietanza", quietanza }, { "CassaSaldo", 2 }, { "NumeroSaldo", 7 },
                { "DataSaldo", dataDiLavoro() }, { "Aggiornato", false }, { "Esito", "I" } });
        // The third policy is still "A" in the historical archive, yet the reload leaves it out
        // because its settlement is queued.
        a.dm.CaricaAnticipi(QString());
        QCOMPARE(anticipiElencati(a.dm), QStringList({ polizzaArchivio, polizzaStorica }));
        a.segna(polizzaStorica, quietanza);
        mettiInCassetto(a.dm, 0, 80, 0, 0);
        a.dm.TbMovimentiTmp().post();
        QVERIFY(a.dm.ScriviRegistrazione(TDmVellor::Quadrata, 80, 0));

        QCOMPARE(esitoTitolo(session(), aliasTelmarStorico, polizzaStorica, quietanza), QString("I"));
        QCOMPARE(esitoTitolo(session(), aliasTelmarStorico, altraPolizza, quietanza), QString("A"));
        QCOMPARE(anticipiElencati(a.dm), QStringList({ polizzaArchivio }));

        PostazioneVellor riavviata(session());
        riavviata.avvia();
        QCOMPARE(esitoTitolo(session(), aliasTelmarStorico, altraPolizza, quietanza), QString("I"));
        // By now the queue holds the row added by hand and the one from desk a's posting, and both
        // must be marked as carried over.
        for (const QVariantMap& saldo : leggiRighe(session(), aliasTelmar, "SaldiStorico"))
            QVERIFY2(saldo.value("Aggiornato").toBool(), qPrintable(saldo.value("Polizza").toString()));
    }

    // A workstation killed after the commit, before the historical update or
    // with a ledger dialog open: the registration is booked once, nothing it
    // still owed is lost, and the next start completes it.
    void aKilledWorkstationLeavesNothingToDoTwice_data()
    {
        // The first column is the step passed to the child; the second tells whether the
        // historical archive was already updated when the child stopped there.
        QTest::addColumn<QString>("passo");
        QTest::addColumn<bool>("storicoAggiornato");
        QTest::newRow("historical update") << "storico" << false;
        QTest::newRow("ledger dialog") << "aggancio" << true;
    }

    void aKilledWorkstationLeavesNothingToDoTwice()
    {
        QFETCH(QString, passo);
        QFETCH(bool, storicoAggiornato);
        QProcess figlio;
        // The child's error output goes to the test's own, so its reason for not stopping can be
        // read there, while standard output carries just the line awaited below.
        figlio.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        figlio.start(QStringLiteral(ORVANE_FIGLIO), { scriviConfigurazione(), passo });
        QVERIFY(figlio.waitForStarted());
        // Goes round again after a wait of 30 seconds without a full line, and ends early if the
        // child exits. In that case the line read is empty and the comparison fails.
        while (!figlio.canReadLine() && figlio.state() == QProcess::Running)
            figlio.waitForReadyRead(30000);
        QCOMPARE(QString::fromUtf8(figlio.readLine()).trimmed(), QString("FERMO"));
        // The child gets no chance to close or undo anything. Waiting for its end makes sure it no
        // longer holds the archive when the checks begin.
        figlio.kill();
        QVERIFY(figlio.waitForFinished());

        // The child settles both advances in one registration: one header, and a column row each
        // for 100 and 80.
        QCOMPARE(righeDellaRegistrazione(session(), "Movimenti", 42).size(), 1);
        QCOMPARE(righeDellaRegistrazione(session(), "Colonne", 42).size(), 2);
        QCOMPARE(esitoTitolo(session(), aliasTelmarStorico, polizzaStorica, quietanza),
            QString(storicoAggiornato ? "I" : "A"));
        QCOMPARE(statiAgganci(session()), QStringList({ "S", "S" }));
        QStringList avvisi;
        QCOMPARE(problemiEAvvisi(avvisi), QStringList());
        // Unfinished work counts as a warning, not as a problem. A stop before the historical
        // update gives four warnings instead of two, and the two extra ones are gone after the
        // restart.
        QCOMPARE(avvisi.size(), storicoAggiornato ? 2 : 4);

        PostazioneVellor riavviata(session());
        riavviata.schermo.aggancio = true;
        riavviata.avvia();
        QCOMPARE(anticipiElencati(riavviata.dm), QStringList());
        QCOMPARE(esitoTitolo(session(), aliasTelmarStorico, polizzaStorica, quietanza), QString("I"));
        // The start has completed the historical update; the ledger postings are offered by this
        // separate call, in the order 100, then 80.
        riavviata.dm.RiprendiAgganciInSospeso();
        const QDate data = dataDiLavoro();
        QCOMPARE(riavviata.aggancio.chiamate,
            QList<ChiamataAggancio>({ { 1, 42, data, 100, 0, QString() }, { 1, 42, data, 80, 0, QString() } }));
        QCOMPARE(problemiEAvvisi(avvisi), QStringList());
        // Being offered again does not conclude a posting, so its warning stays.
        QCOMPARE(avvisi.size(), 2);
    }

    // Two workstations complete the same pending posting: one ledger row.
    void aPendingLedgerPostingIsStoredOnce()
    {
        {
            PostazioneVellor vellor(session());
            vellor.schermo.aggancio = true;
            vellor.avvia();
            vellor.segna(polizzaArchivio, quietanza);
            mettiInCassetto(vellor.dm, 0, 100, 0, 0);
            QVERIFY(vellor.dm.ScriviRegistrazione(TDmVellor::Quadrata, 100, 0));
        }
        // Read once and shared by both transfers, so the second workstation works from a posting
        // that the first has already concluded.
        const QList<AggancioDaEseguire> agganci = AgganciInSospeso(session()).DellaCassa(1);
        QCOMPARE(agganci.size(), 1);
        QTemporaryDir cartella;
        std::unique_ptr<Session> sessionB = altraPostazione(*m_archive, cartella.path());
        // Names the pending posting to conclude, fills a ledger work row from the header of
        // registration 42 and transfers it. The header is read through the first session whichever
        // workstation is passed in.
        auto trasferisci = [&](Session& postazione) {
            TDmCoge dm(postazione);
            dm.ConcludeAggancio(agganci.first());
            dm.TbCogeTmp().append();
            for (const char* campo : { "Cassa", "NumeroRegistrazione", "DataRegistrazione" })
                dm.TbCogeTmp().fieldByName(campo).setValue(
                    righeDellaRegistrazione(session(), "Movimenti", 42).first().value(campo));
            dm.TbCogeTmp().fieldByName("ImportoEntrata").setValue(100.0);
            dm.TrasferisciCoge();
        };

        trasferisci(session());
        // The refusal arrives as an exception, so reaching the line after the call is itself the
        // failure.
        try {
            trasferisci(*sessionB);
            QFAIL("the second workstation stored the ledger row again");
        } catch (const StorageError& errore) {
            QVERIFY2(errore.message().contains("già stato concluso"), qPrintable(errore.message()));
        }
        QCOMPARE(leggiRighe(session(), aliasTelmar, "Coge").size(), 1);
        QCOMPARE(statiAgganci(session()), QStringList({ "R" }));
    }
};

// The commit's answer lost on the way back from the PostgreSQL server: a
// proxy cuts the connection at COMMIT, before or after the server has it.
class ConfermaInterrottaTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestArchive> m_archive;
    std::unique_ptr<RecordingMessages> m_messaggi;

private slots:
    void init()
    {
        ORVANE_REQUIRE_ENGINE(Engine::Postgres);
        m_archive = std::make_unique<TestArchive>(Engine::Postgres);
        preparaArchivio(m_archive->session());
        m_messaggi = std::make_unique<RecordingMessages>();
    }
    void cleanup()
    {
        // Messages are not checked here: the case where the commit went through ends with its
        // message still in the recorder.
        m_messaggi.reset();
        m_archive.reset();
    }

    void theOperatorIsToldWhetherTheStatementWasBooked_data()
    {
        // The cut travels through the data table as an int and is cast back where the proxy is
        // built.
        QTest::addColumn<int>("taglio");
        QTest::addColumn<bool>("scritta");
        QTest::newRow("cut before the server has the commit")
            << int(ProxyInterrotto::Taglio::PrimaDellaConferma) << false;
        QTest::newRow("cut after the server committed") << int(ProxyInterrotto::Taglio::DopoLaConferma) << true;
    }

    void theOperatorIsToldWhetherTheStatementWasBooked()
    {
        QFETCH(int, taglio);
        QFETCH(bool, scritta);
        // PostgreSQL names its Unix socket after the port, so the path is the socket folder
        // followed by .s.PGSQL. and the port number.
        ProxyInterrotto proxy(
            TestArchive::postgresSocket() + QStringLiteral("/.s.PGSQL.") + TestArchive::postgresPort(),
            ProxyInterrotto::Taglio(taglio));
        std::unique_ptr<Session> session = m_archive->otherSession();
        AliasParams archivio = m_archive->params(aliasTelmar);
        // Only this alias of the second session is led through the proxy. The archive's own
        // session keeps its direct connection, so the checks made with it do not depend on the one
        // that is cut.
        archivio.insert(QStringLiteral("HOST"), QStringLiteral("127.0.0.1"));
        archivio.insert(QStringLiteral("PORT"), QString::number(proxy.porta()));
        session->addSessionAlias(aliasTelmar, archivio);
        Session& controllo = m_archive->session();
        {
            PostazioneRastin rastin(*session);
            rastin.avvia();
            rastin.importi("PREM", "10", "");

            // The result follows what the server holds, not the lost answer: true if the commit
            // was stored, false if it never arrived.
            QCOMPARE(rastin.dm.ScriviRegistrazione(10), scritta);

            // Without this check, a run in which no connection was cut could be taken for a valid
            // one.
            QVERIFY(proxy.tagliato());
            QCOMPARE(m_messaggi->messages().size(), 1);
            const Message messaggio = m_messaggi->messages().first();
            if (scritta) {
                QCOMPARE(messaggio.caption, QString("Informazione"));
                QVERIFY2(messaggio.text.contains("è stata scritta con il numero 00042"), qPrintable(messaggio.text));
                // The screen moves on to 43 only if 42 was booked; otherwise it stays on 42, which
                // the repeated posting then uses.
                QCOMPARE(rastin.schermo.numero, QString("00043"));
            } else {
                QVERIFY2(messaggio.text.contains("nulla è stato scritto"), qPrintable(messaggio.text));
                QCOMPARE(rastin.schermo.numero, QString("00042"));
                QCOMPARE(leggiRighe(controllo, aliasTelmar, "Movimenti").size(), 0);
                m_messaggi->clear();
                // Posted again, it is booked once.
                QVERIFY(rastin.dm.ScriviRegistrazione(10));
                QVERIFY(m_messaggi->messages().isEmpty());
            }
        }
        // Both cases end alike, with one registration and the counter at 42, whether it took one
        // attempt or two.
        QCOMPARE(leggiRighe(controllo, aliasTelmar, "Movimenti").size(), 1);
        QCOMPARE(leggiRighe(controllo, aliasTelmar, "Colonne").size(), 1);
        QCOMPARE(contatore(controllo), contatoreIniziale + 1);
    }
};

ORVANE_TEST_WITH(RegistrazioneUnaVoltaTest, sqlite, Engine::Sqlite)
ORVANE_TEST_WITH(RegistrazioneUnaVoltaTest, postgres, Engine::Postgres)
ORVANE_TEST(ConfermaInterrottaTest)

#include "tst_RegistrazioneUnaVolta.moc"
