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
#include "ledger/TFrmTrasferimentoCoge.h"
#include "suite/RecordingMessages.h"

#include <QLabel>
#include <QLineEdit>

using namespace orvane;
using namespace orvane::test;

namespace {

const QStringList campiCoge { "Causale", "DaAvConto", "Conto", "DaAvContropartita", "Contropartita", "ImportoEntrata",
    "ImportoUscita", "DataDocumento", "Flag" };

} // namespace

// The ledger posting dialog driven by keys, as the operator drives it after
// a booking: the reason and its defaults, the accounts typed or searched,
// the keys F2, F5 and Esc, and the Coge rows that are left.
class TrasferimentoCogeTest : public QObject {
    Q_OBJECT

public:
    explicit TrasferimentoCogeTest(Engine engine)
        : m_engine(engine)
    {
    }

private:
    Engine m_engine;
    std::unique_ptr<TestArchive> m_archive;
    std::unique_ptr<RecordingMessages> m_messaggi;
    TFrmTrasferimentoCoge* m_dialogo = nullptr;

    // Runs one dialog for an amount of registration 42; the operator's steps
    // run once it is shown. A dialog still open after them is closed and
    // the test fails.
    void esegui(const std::function<void()>& operatore, const QString& agenteDato = QString::fromLatin1(agente),
        double entrata = 100, double uscita = 0)
    {
        TDmCoge dm(m_archive->session());
        TFrmTrasferimentoCoge dialogo(dm);
        m_dialogo = &dialogo;
        bool rimastoAperto = false;
        quandoAppare<TFrmTrasferimentoCoge>([&](TFrmTrasferimentoCoge&) {
            operatore();
            if (dialogo.isVisible()) {
                rimastoAperto = true;
                dialogo.done(QDialog::Rejected);
            }
        });
        dialogo.EseguiAggancio(1, 42, dataRegistrazione(), entrata, uscita, agenteDato);
        m_dialogo = nullptr;
        QVERIFY2(!rimastoAperto, "il dialogo è rimasto aperto");
    }

    QString testo(const char* nome) { return m_dialogo->findChild<QLineEdit*>(nome)->text(); }
    QString fuoco() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }
    QString conto(bool contropartita)
    {
        return contropartita ? testo("edMastroC") + "|" + testo("edContoC") + "|" + testo("edScontoC")
                             : testo("edMastroP") + "|" + testo("EdContoP") + "|" + testo("edScontoP");
    }
    QString etichetta(const char* nome) { return m_dialogo->findChild<QLabel*>(nome)->text(); }
    void invio(int volte)
    {
        for (int i = 0; i < volte; ++i)
            premi(Qt::Key_Return);
    }
    // From the reason field to the given field of the focus order.
    void vaiA(const char* nome)
    {
        for (int i = 0; i < 20 && fuoco() != QLatin1String(nome); ++i)
            premi(Qt::Key_Return);
        QCOMPARE(fuoco(), QString::fromLatin1(nome));
    }
    QStringList righe() { return righeCoge(m_archive->session(), campiCoge); }
    // F2 answered with Yes; the question is handed back.
    Message conferma()
    {
        m_messaggi->clear();
        m_messaggi->queueAnswer(MessageAnswer::Yes);
        premi(Qt::Key_F2);
        return m_messaggi->messages().value(0);
    }

private slots:
    void init()
    {
        ORVANE_REQUIRE_ENGINE(m_engine);
        m_archive = std::make_unique<TestArchive>(m_engine);
        m_messaggi = std::make_unique<RecordingMessages>();
        preparaArchivioCoge(m_archive->session());
    }

    void cleanup()
    {
        m_messaggi.reset();
        m_archive.reset();
    }

    // The window as it opens, and Esc, which writes nothing.
    void opensOnTheReasonAndEscWritesNothing()
    {
        esegui([this] {
            QCOMPARE(m_dialogo->windowTitle(), "Aggancio Contabile");
            QCOMPARE(etichetta("lbFunzioni"), "FUNZIONI: <F2> Fine inserimento  <F5> Pulizia campi  <ESC> Abbandona");
            QCOMPARE(fuoco(), "dbCau");
            QVERIFY(m_dialogo->findChild<QLabel*>("htCau")->isVisible());
            QCOMPARE(etichetta("lg"), "Con <F4> attiva ricerca Causali");
            QCOMPARE(testo("dbEntrata"), "100,00");
            QCOMPARE(testo("dbUscita"), "0,00");
            QCOMPARE(testo("dbdatadoc"), "14/12/2026");
            scrivi("020");
            premi(Qt::Key_Return);
            premi(Qt::Key_Escape);
        });
        QVERIFY(righe().isEmpty());
        QVERIFY(leggiRighe(m_archive->session(), aliasTelmarLocale, "CogeTmp").isEmpty());
    }

    void reasonFillsAccountsAndMarks_data()
    {
        QTest::addColumn<QString>("agenteDato");
        QTest::addColumn<QString>("causale");
        QTest::addColumn<QString>("partita");
        QTest::addColumn<QString>("descrizionePartita");
        QTest::addColumn<QString>("contropartita");
        QTest::addColumn<QString>("descrizioneContropartita");
        QTest::addColumn<QStringList>("avvisi");
        QTest::addColumn<QString>("riga");

        QTest::newRow("agent reason: the agents' account of this agent")
            << "0012"
            << "001"
            << "20|05|0012"
            << "AGENTE BIANCHI"
            << "10|01|0001"
            << "CASSA CONTANTI" << QStringList {} << "001 a 20050012 d 10010001 100 0 2026-12-14 0";
        QTest::newRow("agent reason on the (Acc/Add) row: the agents' mastro and conto alone")
            << ""
            << "001"
            << "20|05|"
            << "CODICE INESISTENTE"
            << "10|01|0001"
            << "CASSA CONTANTI" << QStringList { "il conto della partita (2005) non ha 8 cifre" }
            << "001 a 2005 d 10010001 100 0 2026-12-14 0";
        QTest::newRow("other reason: its accounts as they are")
            << "0012"
            << "010"
            << "10|02|0001"
            << "BANCA C/C"
            << "99|99|0000"
            << "CODICE INESISTENTE"
            << QStringList { "il conto della contropartita (99990000) non esiste nel piano dei conti" }
            << "010 d 10020001 a 99990000 100 0 2026-12-14 0";
    }

    // Leaving the reason fills descriptions, marks and accounts; F2 asks,
    // naming what is wrong with No as the answer Enter gives, and stores the
    // row the dialog showed.
    void reasonFillsAccountsAndMarks()
    {
        QFETCH(QString, agenteDato);
        QFETCH(QString, causale);
        QFETCH(QString, partita);
        QFETCH(QString, descrizionePartita);
        QFETCH(QString, contropartita);
        QFETCH(QString, descrizioneContropartita);
        QFETCH(QStringList, avvisi);
        QFETCH(QString, riga);
        esegui(
            [&] {
                scrivi(causale);
                premi(Qt::Key_Return);
                QCOMPARE(fuoco(), "DBDESCAU");
                QVERIFY(!m_dialogo->findChild<QLabel*>("htCau")->isVisible());
                QCOMPARE(conto(false), partita);
                QCOMPARE(testo("edDesPartita"), descrizionePartita);
                QCOMPARE(conto(true), contropartita);
                QCOMPARE(testo("edDesContropartita"), descrizioneContropartita);
                const Message domanda = conferma();
                QCOMPARE(domanda.caption, "Aggancio contabile");
                QCOMPARE(domanda.icon, MessageIcon::Question);
                QVERIFY(domanda.text.endsWith("Confermi la registrazione?"));
                for (const QString& avviso : avvisi)
                    QVERIFY2(domanda.text.contains(avviso), qPrintable(domanda.text));
                QCOMPARE(domanda.buttons, avvisi.isEmpty() ? MessageButtons::YesNo : MessageButtons::YesNoDefaultNo);
            },
            agenteDato);
        QCOMPARE(righe(), QStringList { riga });
    }

    // Parts joined as typed, digits only; the contropartita's conto changed
    // alone; marks only d or a, in lower case.
    void typedAccountsAreStoredAsTyped()
    {
        esegui([&] {
            scrivi("020");
            vaiA("dbDAP");
            scrivi("xA");
            QCOMPARE(testo("dbDAP"), "a");
            premi(Qt::Key_Return);
            scrivi("-x1");
            QCOMPARE(testo("edMastroP"), "1");
            premi(Qt::Key_Return);
            QVERIFY(m_dialogo->findChild<QLabel*>("htCau")->isVisible());
            QCOMPARE(etichetta("lg"), "Con <F4> attiva ricerca Piano dei Conti");
            scrivi("01");
            premi(Qt::Key_Return);
            scrivi("0001");
            premi(Qt::Key_Return);
            QCOMPARE(testo("edDesPartita"), "CODICE INESISTENTE");
            invio(2);
            QCOMPARE(fuoco(), "edContoC");
            scrivi("02");
            premi(Qt::Key_Return);
            QCOMPARE(testo("edDesContropartita"), "CODICE INESISTENTE");
            const Message domanda = conferma();
            QVERIFY2(
                domanda.text.contains("il conto della partita (1010001) non ha 8 cifre"), qPrintable(domanda.text));
            QVERIFY2(domanda.text.contains("(50020001) non esiste"), qPrintable(domanda.text));
        });
        QCOMPARE(righe(), QStringList { "020 a 1010001 a 50020001 100 0 2026-12-14 0" });
    }

    // A code that is not a reason, or none, opens the search; the reason
    // field is not left without a reason.
    void theReasonFieldIsNotLeftWithoutAReason()
    {
        esegui([&] {
            quandoAppare<TFrmRCau>([](TFrmRCau&) { premi(Qt::Key_Escape); });
            premi(Qt::Key_Return);
            QTRY_COMPARE(fuoco(), "dbCau");
            riattivaModale();
            QCOMPARE(testo("dbCau"), "");
            quandoAppare<TFrmRCau>([](TFrmRCau&) {
                premi(Qt::Key_Down);
                premi(Qt::Key_Return);
            });
            scrivi("XYZ");
            premi(Qt::Key_Return);
            QTRY_COMPARE(testo("dbCau"), "010");
            riattivaModale();
            QCOMPARE(fuoco(), "dbCau");
            premi(Qt::Key_Return);
            QCOMPARE(conto(false), "10|02|0001");
            premi(Qt::Key_Escape);
        });
    }

    // Back in the reason field with the same code the edited accounts stay;
    // another code brings its defaults.
    void theSameReasonKeepsEditedAccounts()
    {
        esegui([&] {
            scrivi("020");
            vaiA("edMastroP");
            scrivi("21");
            premi(Qt::Key_Return);
            for (int i = 0; i < 5; ++i)
                premi(Qt::Key_Backtab);
            QCOMPARE(fuoco(), "dbCau");
            premi(Qt::Key_Return);
            QCOMPARE(conto(false), "21|01|0001");
            QCOMPARE(testo("edDesPartita"), "CREDITI DIVERSI");
            premi(Qt::Key_Backtab);
            scrivi("010");
            premi(Qt::Key_Return);
            QCOMPARE(conto(false), "10|02|0001");
            premi(Qt::Key_Escape);
        });
    }

    // F5 keeps the key and the amounts; F2 then misses the reason.
    void clearThenFinish()
    {
        esegui([&] {
            scrivi("020");
            vaiA("dbdoc");
            scrivi("DOC1");
            premi(Qt::Key_F5);
            QCOMPARE(fuoco(), "dbCau");
            for (const char* campo :
                { "dbCau", "DBDESCAU", "dbDAP", "edMastroP", "edScontoC", "edDesPartita", "dbdoc" })
                QVERIFY2(testo(campo).isEmpty(), campo);
            QCOMPARE(testo("dbdatadoc").remove('/').trimmed(), "");
            QCOMPARE(testo("dbEntrata"), "100,00");
            m_messaggi->clear();
            premi(Qt::Key_F2);
            QCOMPARE(m_messaggi->texts(), QStringList { "Manca la causale!" });
            QCOMPARE(m_messaggi->messages().at(0).buttons, MessageButtons::Ok);
            QCOMPARE(fuoco(), "dbCau");
            premi(Qt::Key_Escape);
        });
        QVERIFY(righe().isEmpty());
    }

    // After F5 the row booked keeps the registration key, the amounts and
    // the transfer flag; the document date is among what F5 empties.
    void clearThenBook()
    {
        esegui([&] {
            scrivi("020");
            vaiA("dbdoc");
            scrivi("DOC1");
            premi(Qt::Key_F5);
            scrivi("020");
            premi(Qt::Key_Return);
            QCOMPARE(conferma().text, "Confermi la registrazione?");
        });
        QCOMPARE(righeCoge(m_archive->session(),
                     { "Cassa", "NumeroRegistrazione", "DataRegistrazione", "Causale", "NumeroDocumento",
                         "DataDocumento", "ImportoEntrata", "ImportoUscita", "Flag" }),
            QStringList { "1 42 2026-12-14 020   100 0 0" });
    }

    void keysOfTheLastAccountField_data()
    {
        QTest::addColumn<int>("tasto");
        QTest::addColumn<QStringList>("scritte");
        QTest::newRow("F2") << int(Qt::Key_F2) << QStringList { "020 d 10010001 a 50010001 100 0 2026-12-14 0" };
        QTest::newRow("F5") << int(Qt::Key_F5) << QStringList {};
        QTest::newRow("Esc") << int(Qt::Key_Escape) << QStringList {};
    }

    // The contropartita's sottoconto passes F2, F5 and Esc on, as every field.
    void keysOfTheLastAccountField()
    {
        QFETCH(int, tasto);
        QFETCH(QStringList, scritte);
        esegui([&] {
            scrivi("020");
            vaiA("edScontoC");
            m_messaggi->queueAnswer(MessageAnswer::Yes);
            premi(Qt::Key(tasto));
            if (tasto == Qt::Key_F5) {
                QCOMPARE(fuoco(), "dbCau");
                QCOMPARE(conto(true), "||");
                premi(Qt::Key_Escape);
            }
        });
        QCOMPARE(righe(), scritte);
    }

    // F4 in an account part lists the chart from the parts typed so far; the
    // chosen account fills that account's three parts.
    void accountSearchFromTheTypedParts()
    {
        esegui([&] {
            scrivi("020");
            vaiA("edMastroP");
            scrivi("20");
            premi(Qt::Key_Return);
            scrivi("05");
            quandoAppare<TFrmRPCN>([](TFrmRPCN& ricerca) {
                QCOMPARE(ricerca.griglia()->model()->rowCount(), 4);
                QCOMPARE(ricerca.griglia()->model()->index(0, 1).data().toString(), "050010");
                premi(Qt::Key_Down);
                premi(Qt::Key_Return);
            });
            premi(Qt::Key_F4);
            riattivaModale();
            QCOMPARE(fuoco(), "EdContoP");
            QCOMPARE(conto(false), "20|05|0012");
            QCOMPARE(testo("edDesPartita"), "AGENTE BIANCHI");
            QCOMPARE(conto(true), "50|01|0001");
            conferma();
        });
        QCOMPARE(righe(), QStringList { "020 d 20050012 a 50010001 100 0 2026-12-14 0" });
    }

    // A failure while storing is shown and the dialog stays open; once the
    // archive works again F2 stores one row.
    void aStorageFailureKeepsTheDialogOpen()
    {
        esegui([&] {
            scrivi("020");
            premi(Qt::Key_Return);
            Table coge(m_archive->session(), aliasTelmar, "Coge");
            coge.deleteTable();
            conferma();
            QCOMPARE(m_messaggi->messages().size(), 2);
            QCOMPARE(m_messaggi->messages().at(1).caption, "Errore");
            QVERIFY(m_dialogo->isVisible());
            coge.createTable();
            conferma();
        });
        QCOMPARE(righe(), QStringList { "020 d 10010001 a 50010001 100 0 2026-12-14 0" });
    }
};

ORVANE_TEST_WITH(TrasferimentoCogeTest, sqlite, Engine::Sqlite)
ORVANE_TEST_WITH(TrasferimentoCogeTest, postgres, Engine::Postgres)

#include "tst_TrasferimentoCoge.moc"
