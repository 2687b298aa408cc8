/*
 * Drives the statement screen by keyboard from the reason to the booking, then compares what
 * reaches the archive with what is expected. The data-driven test runs one fixed sequence: header,
 * column amounts, F2 with the giro-conto, F9 with its questions. Its rows vary what is typed, how
 * an open squaring is settled and which questions get a Yes. Two further tests follow the lookup
 * opened by an unknown reason and the ledger dialogs that come after a booking. Dialog steps and
 * answers must be armed before the key that calls for them, and the waits on focus keep later keys
 * from landing in the wrong field.
 */
#include "ImportiInteri.h"
#include "Operatore.h"
#include "Sportello.h"
#include "TestRegistry.h"

#include "finance/TFrmConfermaReg.h"
#include "finance/TFrmGCF.h"
#include "ledger/TFrmTrasferimentoCoge.h"
#include "suite/NomeAccAdd.h"
#include "vellor/TFrmRicercaCausaliMastrino.h"

using namespace orvane;
using namespace orvane::test;

namespace {

// What the operator does in the giro-conto, one step a word: "F2" and "Tab"
// press the key, anything else is typed.
using Passi = QStringList;

// A step is matched as a whole word, so "20" is typed as text while "Tab" moves on; the literal
// texts "F2" and "Tab" cannot be typed this way.
void eseguiPassi(const Passi& passi)
{
    for (const QString& passo : passi) {
        if (passo == "F2")
            premi(Qt::Key_F2);
        else if (passo == "Tab")
            premi(Qt::Key_Tab);
        else
            scrivi(passo);
        // Events left pending by one step, such as a focus change, are handled before the next
        // step is sent.
        QCoreApplication::processEvents();
    }
}

// Built by the screen from statement number 7 and the name of agent 0010, whom zone 0001 brings;
// rows with another number, zone or agent spell out their own text.
constexpr char descrizione[] = "R23 N. 7 ROSSI MARIO";
constexpr char nessunaColonna[] = "Non è stata movimentata nessuna colonna! Eseguo comunque la registrazione?";
constexpr char senzaAgente[]
    = "Il rendiconto non ha l'agente (CODICE AGENTE INESISTENTE!!!).\nEseguo comunque la registrazione senza agente?";

} // namespace

// One statement walked from the reason to the booking as the operator walks
// it, keyboard only, and the archive rows it leaves: the header of the
// statement, a column row for every column with an amount, the drawer and
// the transfers.
class ScenarioRastinTest : public QObject {
    Q_OBJECT

public:
    explicit ScenarioRastinTest(Engine engine)
        : m_engine(engine)
    {
    }

private:
    Engine m_engine;

private slots:
    // No desk is opened here: the tests make their own, since the ledger test needs one with the
    // general ledger and the others do not.
    void init() { ORVANE_REQUIRE_ENGINE(m_engine); }

    void booking_data()
    {
        // Values in a row are matched to the columns by position. The header, the amounts and the
        // payment are all string lists, so swapping two of them passes Qt's type check and shows
        // up only as a wrong booking.
        QTest::addColumn<QStringList>("testata"); // reason, number, zone, agent ("=" keeps the zone's)
        QTest::addColumn<QStringList>("importi");
        QTest::addColumn<Passi>("pagamento"); // empty: no giro-conto
        QTest::addColumn<QString>("squadratura"); // as the screen shows it after the giro-conto
        QTest::addColumn<QString>("conferma"); // the letter typed in the confirmation, empty without one
        QTest::addColumn<int>("si"); // questions answered Yes
        QTest::addColumn<QString>("movimento"); // empty: nothing booked
        QTest::addColumn<QStringList>("colonne");
        QTest::addColumn<QStringList>("finanziario");
        QTest::addColumn<QStringList>("messaggi");

        const QString d = QString::fromUtf8(descrizione);
        // In the archive's order: by column code.
        const QStringList premiEAgenti { "AGEN 50 0 " + d, "PREM 100 0 " + d };
        // The drawer row with the euro cash only: lire and cheques never typed.
        const auto cassetto
            = [](const QString& contanti) { return "000000001 00000000000000000000  " + contanti + " "; };
        // The fields are joined by blanks in the order the test reads them: zone, agent, reason,
        // ImpR, AliR, description, total. Here 50 is the withholding of producer 10, and 150 is
        // the 100 and 50 of the two columns.
        const QString testataPiena = "0001 0010 MO25 50 10 " + d + " 150";
        const QStringList tutto { "", "7", "0001", "=" };
        // Entry amounts for the first two column rows, exits left empty. The screen lists PREM
        // before AGEN, while the archive gives AGEN first, hence the reversed order in the
        // expected rows.
        const QStringList cento50 { "100/", "50/" };

        QTest::newRow("squared in cash") << tutto << cento50 << Passi { "150", "F2", "F2" } << "0,00"
                                         << "" << 0 << testataPiena << premiEAgenti << QStringList { cassetto("150") }
                                         << QStringList {};
        // The transfer amount is never typed: 150 less 20 in cash, 10 for 19363 lire (at 1936,27
        // to the euro) and 30 in cheques leaves 90 for the bank account. Its ABICAB is the
        // account's ABI 3069 followed by CAB 01600.
        QTest::newRow("cash, lire, cheques and a transfer")
            << tutto << cento50
            << Passi { "20", "Tab", "19363", "Tab", "Tab", "30", "Tab", "Tab", "000000012345", "Tab", "F2" } << "0,00"
            << "" << 0 << testataPiena << premiEAgenti
            << QStringList { "000000001 00000000000000000000 19363 20 30", "306901600 000000012345 0 90 0" }
            << QStringList {};
        // Cash of 140 against 150 leaves 10 open. The added exit row brings the columns down to
        // 140, yet the header keeps the total of 150.
        QTest::newRow("Compensa: an agent exit row with the squaring")
            << tutto << cento50 << Passi { "140", "F2", "F2" } << "10,00"
            << "c" << 0 << testataPiena
            << QStringList { "AGEN 50 0 " + d, "AGEN 0 10 " + NomeAccAdd(d), "PREM 100 0 " + d }
            << QStringList { cassetto("140") } << QStringList {};
        QTest::newRow("Resto: the squaring taken as cash")
            << tutto << cento50 << Passi { "140", "F2", "F2" } << "10,00"
            << "r" << 0 << testataPiena << premiEAgenti << QStringList { cassetto("150") } << QStringList {};
        // 154882 lire are 79,99 euro less a fraction: the rest is 10,00, and
        // 60,01 + 10 is 70,00999… in binary until rounded to the cent.
        QTest::newRow("Resto with lire, the drawer's cash rounded to the cent")
            << tutto << cento50 << Passi { "60,01", "Tab", "154882", "F2", "F2" } << "10,00"
            << "r" << 0 << testataPiena << premiEAgenti
            << QStringList { "000000001 00000000000000000000 154882 70.01 " } << QStringList {};
        // 0,1 + 0,2 is 0,30000000000000004 in binary until rounded to the cent.
        QTest::newRow("columns whose sum has binary noise, squared")
            << tutto << QStringList { "0,1/", "0,2/" } << Passi { "0,3", "F2", "F2" } << "0,00"
            << "" << 0 << "0001 0010 MO25 50 10 " + d + " 0.3" << QStringList { "AGEN 0.2 0 " + d, "PREM 0.1 0 " + d }
            << QStringList { cassetto("0.3") } << QStringList {};
        // The gap stays visible in the archive: the header says 150 and the drawer 140.
        QTest::newRow("Forza: booked with the squaring open")
            << tutto << cento50 << Passi { "140", "F2", "F2" } << "10,00"
            << "f" << 0 << testataPiena << premiEAgenti << QStringList { cassetto("140") } << QStringList {};
        QTest::newRow("Torna: nothing booked") << tutto << cento50 << Passi { "140", "F2", "F2" } << "10,00"
                                               << "t" << 0 << "" << QStringList {} << QStringList {} << QStringList {};
        // The two bare "/" skip the first two column rows, which then leave nothing in the
        // archive. An exit makes the total negative, so the cash that squares it is typed as
        // -25,5.
        QTest::newRow("an exit only, paid out")
            << tutto << QStringList { "/", "/", "/25,5" } << Passi { "-25,5", "F2", "F2" } << "0,00"
            << "" << 0 << "0001 0010 MO25 50 10 " + d + " -25.5" << QStringList { "VARI 0 25.5 " + d }
            << QStringList { cassetto("-25.5") } << QStringList {};
        // With no amounts F2 opens no giro-conto, so there are no payment steps and no squaring to
        // check. The question comes at F9.
        QTest::newRow("all columns zero, booked when confirmed")
            << tutto << QStringList {} << Passi {} << ""
            << "" << 1 << "0001 0010 MO25 50 10 " + d + " 0" << QStringList {} << QStringList {}
            << QStringList { nessunaColonna };
        QTest::newRow("all columns zero, refused")
            << tutto << QStringList {} << Passi {} << ""
            << "" << 0 << "" << QStringList {} << QStringList {} << QStringList { nessunaColonna };
        // The runs of blanks in the expected header are the empty agent, ImpR and AliR. The
        // description is cut at 30 characters, which is why the name ends at "INESIST".
        QTest::newRow("unknown zone: no agent, booked when confirmed")
            << QStringList { "", "7", "9999", "" } << cento50 << Passi { "150", "F2", "F2" } << "0,00"
            << "" << 1 << "9999  MO25   R23 N. 7 CODICE AGENTE INESIST 150"
            << QStringList { "AGEN 50 0 R23 N. 7 CODICE AGENTE INESIST", "PREM 100 0 R23 N. 7 CODICE AGENTE INESIST" }
            << QStringList { cassetto("150") } << QStringList { senzaAgente };
        QTest::newRow("unknown agent, not booked without confirmation")
            << QStringList { "", "7", "0001", "0099" } << cento50 << Passi { "150", "F2", "F2" } << "0,00"
            << "" << 0 << "" << QStringList {} << QStringList {} << QStringList { senzaAgente };
        // The withholding is that of producer 11, 12,5, not the 50 of the zone's own agent. The
        // missing statement number leaves three blanks, which with the blanks around them make
        // five.
        QTest::newRow("another agent than the zone's, its own withholding")
            << QStringList { "mo34", "", "0001", "0011" } << cento50 << Passi { "150", "F2", "F2" } << "0,00"
            << "" << 0 << "0001 0011 MO34 12,5 10 R23 N.     BIANCHI LUCIA 150"
            << QStringList { "AGEN 50 0 R23 N.     BIANCHI LUCIA", "PREM 100 0 R23 N.     BIANCHI LUCIA" }
            << QStringList { cassetto("150") } << QStringList {};
    }

    void booking()
    {
        QFETCH(QStringList, testata);
        QFETCH(QStringList, importi);
        QFETCH(Passi, pagamento);
        QFETCH(QString, squadratura);
        QFETCH(QString, conferma);
        QFETCH(int, si);
        QFETCH(QString, movimento);
        QFETCH(QStringList, colonne);
        QFETCH(QStringList, finanziario);
        QFETCH(QStringList, messaggi);
        Sportello sportello(m_engine);
        QVERIFY(mostraAttiva(*sportello.schermo));
        // Queued ahead because the questions come up during F9. Without a queued Yes the statement
        // is not booked.
        for (int i = 0; i < si; ++i)
            sportello.messaggi->queueAnswer(MessageAnswer::Yes);

        sportello.compilaTestata(testata[0], testata[1], testata[2], testata[3]);
        QTRY_COMPARE(focoSu(), "ColonnaEntrata");
        sportello.importi(importi);
        // Armed before F2, so the steps are ready when the giro-conto appears.
        if (!pagamento.isEmpty())
            quandoAppare<TFrmGCF>([pagamento](TFrmGCF&) { eseguiPassi(pagamento); }, 500);
        premi(Qt::Key_F2);
        QTRY_COMPARE(sportello.schermo->fase(), TFrmRastin::Fase::Conferma);
        QTRY_COMPARE(focoSu(), "TF8");
        if (!squadratura.isEmpty()) {
            QCOMPARE(sportello.testo("edSquadratura"), squadratura);
            // Compared in cents so that binary noise does not matter. The text has a decimal
            // comma, so the default locale must be one that reads it.
            QCOMPARE(centesimi(sportello.schermo->CalcolaSquadratura()), centesimi(QLocale().toDouble(squadratura)));
        }
        // The confirmation is expected only where the payment leaves a difference; in these rows
        // that is 150 less 140, the 10 in the title.
        if (!conferma.isEmpty())
            quandoAppare<TFrmConfermaReg>([conferma](TFrmConfermaReg& dialogo) {
                QCOMPARE(dialogo.windowTitle(), "€uro 10");
                scrivi(conferma);
            });
        premi(Qt::Key_F9);

        // The entry phase returns whether the statement was booked or turned down, so the checks
        // below have to tell the two apart.
        QTRY_COMPARE(sportello.schermo->fase(), TFrmRastin::Fase::Immissione);
        QCOMPARE(sportello.messaggi->texts(), messaggi);
        QCOMPARE(
            sportello.righe("Movimenti",
                { "Zona", "Agente", "CausaleMastrino", "ImpR", "AliR", "DescrizioneOperazione", "TotaleOperazione" }),
            movimento.isEmpty() ? QStringList {} : QStringList { movimento });
        QCOMPARE(sportello.righe("Colonne", { "Colonna", "ColonnaEntrata", "ColonnaUscita", "DescrizioneOperazione" }),
            colonne);
        QCOMPARE(
            sportello.righe("Finanziario", { "ABICAB", "NumeroCC", "ContanteLire", "ContanteEuro", "AssegnoEuro" }),
            finanziario);
        const bool registrata = !movimento.isEmpty();
        // The counter moves only with a booking; after a refusal the screen still offers 42.
        QCOMPARE(contatore(sportello.session()), registrata ? contatoreIniziale + 1 : contatoreIniziale);
        QCOMPARE(sportello.testo("LbNumero"), registrata ? "00043" : "00042");
        if (registrata) {
            QTRY_COMPARE(focoSu(), "DbCM");
            for (const char* campo : { "edTotale", "edSquadratura", "edRendi", "edDsZona", "edDsAgente", "edCM" })
                QCOMPARE(sportello.testo(campo), "");
            // The next statement's column list is ready under number 43, with amounts that are
            // null rather than zero.
            const Righe nuove = leggiRighe(sportello.session(), aliasTelmarLocale, "ColonneTmp");
            QCOMPARE(nuove.size(), 4);
            for (const QVariantMap& riga : nuove) {
                QCOMPARE(riga.value("NumeroRegistrazione").toInt(), 43);
                QVERIFY(riga.value("ColonnaEntrata").isNull() && riga.value("ColonnaUscita").isNull());
            }
        }
    }

    // An unknown reason is said, the lookup opens by itself and its choice
    // is the statement's reason.
    void anUnknownReasonOpensTheLookup()
    {
        Sportello sportello(m_engine);
        QVERIFY(mostraAttiva(*sportello.schermo));
        // Ctrl+End goes to the last reason listed, MO34, so a reason added after it in the test
        // archive would change the outcome.
        quandoAppare<TFrmRicercaCausaliMastrino>([](TFrmRicercaCausaliMastrino&) {
            premi(Qt::Key_End, Qt::ControlModifier);
            premi(Qt::Key_Return);
        });
        scrivi("xx99");
        premi(Qt::Key_Return);
        QTRY_COMPARE(sportello.testata("CausaleMastrino"), "MO34");
        QTRY_COMPARE(focoSu(), "edRendi");
        QCOMPARE(sportello.messaggi->texts(), QStringList { "Codice inesistente!" });
        QCOMPARE(sportello.testo("edCM"), "INCASSO ANTICIPI");
    }

    // With the general ledger kept, every agent row with an amount opens a
    // ledger dialog after the booking: the row typed with the statement's
    // agent, whose account the agent reason completes; the compensation row
    // with none, so its account stays incomplete and the dialog asks. Each
    // dialog names the booked registration and the row its amount comes from.
    void theLedgerDialogsCarryTheAgent()
    {
        Sportello sportello(m_engine, true);
        QVERIFY(mostraAttiva(*sportello.schermo));
        sportello.compilaTestata("", "7", "0001", "=");
        QTRY_COMPARE(focoSu(), "ColonnaEntrata");
        sportello.importi({ "100/", "50/" });
        quandoAppare<TFrmGCF>([](TFrmGCF&) { eseguiPassi({ "140", "F2", "F2" }); }, 500);
        premi(Qt::Key_F2);
        QTRY_COMPARE(focoSu(), "TF8");
        QStringList importi;
        QStringList origini;
        // The next step is captured by value because it runs when the dialog appears, after the
        // temporary passed in is gone.
        const auto registraCoge = [&importi, &origini, &sportello](const auto& prossimo) {
            quandoAppare<TFrmTrasferimentoCoge>(
                [&importi, &origini, &sportello, prossimo](TFrmTrasferimentoCoge& dialogo) {
                    importi << dialogo.findChild<QLineEdit*>("dbEntrata")->text() + "/"
                            + dialogo.findChild<QLineEdit*>("dbUscita")->text();
                    // The second line of the label names the row the amount comes from.
                    origini << dialogo.findChild<QLabel*>("lbOrigine")->text().section('\n', 1, 1);
                    scrivi("001");
                    premi(Qt::Key_Return);
                    sportello.messaggi->queueAnswer(MessageAnswer::Yes);
                    // The next dialog's steps are armed before the F2 that ends this one, as it
                    // may follow at once.
                    prossimo();
                    premi(Qt::Key_F2);
                },
                500);
        };
        // Two dialogs for three column rows: the agent's entry of 50 and the compensation exit of
        // 10; the PREM row opens none.
        registraCoge([&] { registraCoge([] {}); });
        quandoAppare<TFrmConfermaReg>([](TFrmConfermaReg&) { scrivi("c"); });
        premi(Qt::Key_F9);
        QTRY_COMPARE(sportello.schermo->fase(), TFrmRastin::Fase::Immissione);
        QCOMPARE(importi, (QStringList { "50,00/0,00", "0,00/10,00" }));
        QCOMPARE(origini,
            (QStringList {
                "Riga R23 N. 7 ROSSI MARIO: entrata 50,00", "Riga R23 N. 7 ROSSI MARIO (Acc/Add): uscita 10,00" }));
        // The agent's row has account 2005 completed with the agent code 0010; the compensation
        // row, without an agent, stays at 2005.
        QCOMPARE(righeCoge(sportello.session(),
                     { "NumeroRegistrazione", "Causale", "Conto", "Contropartita", "ImportoEntrata", "ImportoUscita" }),
            (QStringList { "42 001 20050010 10010001 50 0", "42 001 2005 10010001 0 10" }));
        QCOMPARE(sportello.messaggi->messages().size(), 2);
        // Two ledger rows still belong to one registration, so the counter moves by one.
        QCOMPARE(contatore(sportello.session()), contatoreIniziale + 1);
    }
};

ORVANE_TEST_WITH(ScenarioRastinTest, sqlite, Engine::Sqlite)
ORVANE_TEST_WITH(ScenarioRastinTest, postgres, Engine::Postgres)

#include "tst_ScenarioRastin.moc"
