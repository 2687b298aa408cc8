/*
 * Drives the giro-conto dialog against real work tables, with a fresh bench and message recorder
 * built in init for each data row. A test hands its keystrokes to apri, which runs them while the
 * dialog is shown and returns once it has closed; checks on stored rows and on the caller's state
 * follow. Checks made inside the steps read the focus, the field texts and the recorded messages.
 * The amount due is 100.00 throughout, so every expected difference is 100 minus what was entered.
 * A test that provokes a message must clear the recorder, because cleanup fails on any message
 * left in it.
 */
#include "BancoDiProva.h"
#include "ImportiInteri.h"
#include "Orologio.h"
#include "TestRegistry.h"

#include "finance/TFrmDST.h"
#include "finance/TFrmGCF.h"
#include "finance/TFrmRicercaCCBancari.h"

#include "archive/Table.h"
#include "fields/AiutoF1.h"
#include "fields/LookupGrid.h"
#include "fields/TSWDBCtrlGrid.h"
#include "suite/RecordingMessages.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>

using namespace orvane;
using namespace orvane::test;

namespace {

// A field of the current bank row, or any other field of the window.
QString testo(const QWidget& finestra, const char* nome)
{
    // The window must contain a bank grid, since the pointer is used unchecked. The grid is asked
    // first because it knows which editor belongs to the current row, while a search by name alone
    // could return the editor of another row.
    const auto* griglia = finestra.findChild<TSWDBCtrlGrid*>();
    if (const auto* campo = qobject_cast<QLineEdit*>(griglia->fieldControl(nome)))
        return campo->text();
    if (const auto* campo = finestra.findChild<QLineEdit*>(nome))
        return campo->text();
    // Read-only texts are labels, so they are tried last. An unknown name yields a marker text, so
    // the comparison fails and shows what happened instead of crashing on a null pointer.
    const auto* etichetta = finestra.findChild<QLabel*>(nome);
    return etichetta ? etichetta->text() : QStringLiteral("<assente>");
}

// The visible texts of the dialog's two bottom lines.
QStringList righeInBasso(const QWidget& finestra)
{
    QStringList righe;
    // The order is that of the object tree, not of the screen positions, so tests that compare two
    // lines depend on the order in which the labels were added to the window.
    for (const QLabel* etichetta : finestra.findChildren<QLabel*>()) {
        // Hidden labels are skipped because the lines change with the focused field. y() is
        // relative to the label's parent; in a window 440 high, the limit of 350 keeps just the
        // lowest part.
        if (etichetta->isVisible() && etichetta->y() > 350)
            righe.append(etichetta->text());
    }
    return righe;
}

// Gives an empty string when no widget has the focus, so a lost focus shows up as a failed
// comparison with the expected field name.
QString campoConFuoco()
{
    QWidget* fuoco = QApplication::focusWidget();
    return fuoco ? fuoco->objectName() : QString();
}

} // namespace

// The financial giro-conto driven from the keyboard: the drawer line, the
// bank list, the account lookup and the three ways out, checked on the work
// tables and the texts on the window.
class GiroContoTest : public QObject {
    Q_OBJECT

public:
    explicit GiroContoTest(Engine engine)
        : m_engine(engine)
    {
    }

private:
    // The engine is fixed for the whole object, while the bench and the recorder are replaced by
    // init, so rows written by one data row do not reach the next.
    Engine m_engine;
    std::unique_ptr<BancoDiProva> m_banco;
    std::unique_ptr<RecordingMessages> m_messaggi;

    // Opens the dialog over the workstation and runs the operator's steps
    // while it is shown; the steps end by closing it.
    void apri(const std::function<void(TFrmGCF&)>& passi, const QString& totale = "100,00")
    {
        // The dialog is a local object that lives for one opening. The bench outlives it, which
        // lets a test open the dialog twice on the same tables.
        TFrmGCF dialogo(*m_banco->dm, m_banco->chiamante);
        bool eseguiti = false;
        // Registered before Esegui because Esegui returns only after the dialog has closed. A
        // failing QCOMPARE inside passi returns from that lambda alone, so control comes back
        // here, the dialog is closed and the test does not hang.
        quandoAppare<TFrmGCF>([&](TFrmGCF& aperto) {
            passi(aperto);
            eseguiti = true;
            if (aperto.isVisible())
                aperto.done(QDialog::Rejected);
        });
        // The total goes in as text and must agree with the 100 that init gives the caller. With
        // the default "100,00" both sides compute the same difference.
        dialogo.Esegui("1", "1", totale, 0);
        QVERIFY2(eseguiti, "la finestra non si è aperta");
    }

    // Reads the table anew at each call, so it can be used while the dialog is open to see what
    // has been stored so far, as well as after it has closed.
    Righe banche() { return righeLocali(m_banco->session(), "FinanziarioTmp"); }
    // With no drawer row this is an empty map, whose values convert to 0 or to an empty text, so a
    // missing row fails the comparison instead of going out of range.
    QVariantMap cassetto() { return righeLocali(m_banco->session(), "CassettoTmp").value(0); }

    // Stores one cheque of 20.00 euro before the dialog opens, as if left by an earlier entry. It
    // touches the cheque table only: a test that needs the amount in the drawer too must add that
    // row itself.
    void aggiungiAssegno()
    {
        Table& assegni = m_banco->dm->TbAssegniTmp();
        assegni.open();
        assegni.append();
        assegni.fieldByName("ABI").setValue("3069");
        assegni.fieldByName("NumeroAssegno").setValue("123");
        assegni.fieldByName("ImportoEuro").setValue(20.0);
        assegni.post();
        assegni.close();
    }

private slots:
    void init()
    {
        ORVANE_REQUIRE_ENGINE(m_engine);
        m_messaggi = std::make_unique<RecordingMessages>();
        m_banco = std::make_unique<BancoDiProva>(m_engine);
        // The amount the caller expects to be covered; the differences checked later, such as
        // 80,00 after a 20.00 cheque, start from it.
        m_banco->chiamante.dovuto = 100;
    }

    void cleanup()
    {
        // Copied first, because the recorder is destroyed before the comparison.
        const QStringList inattesi = m_messaggi->texts();
        m_banco.reset();
        m_messaggi.reset();
        // A test that has already failed may have stopped before clearing its expected message, so
        // checking here would add a second, misleading failure.
        if (!QTest::currentTestFailed())
            QCOMPARE(inattesi, QStringList());
    }

    void apertura_data()
    {
        QTest::addColumn<bool>("assegni");
        QTest::addColumn<QString>("flag");
        QTest::newRow("no cheque rows: N") << false << "N";
        QTest::newRow("cheque rows left from before: S") << true << "S";
    }

    void apertura()
    {
        QFETCH(bool, assegni);
        QFETCH(QString, flag);
        if (assegni)
            aggiungiAssegno();
        apri([&](TFrmGCF& dialogo) {
            QCOMPARE(dialogo.windowTitle(), QString("GiroConto Finanziario"));
            QCOMPARE(dialogo.size(), QSize(802, 440));
            QCOMPARE(dialogo.pos(), QPoint(0, 70));
            QCOMPARE(importiTagliati(dialogo), QStringList());
            // The flag is worked out from the cheque rows at opening: S if there are some, N if
            // there are none. The difference below is still the full 100,00 in both cases, as no
            // drawer row holds the cheque amount yet.
            QCOMPARE(testo(dialogo, "edDST"), flag);
            QCOMPARE(testo(dialogo, "edTotColonne"), QString("100,00"));
            QCOMPARE(testo(dialogo, "edSQColonne"), QString("100,00"));
            QCOMPARE(campoConFuoco(), QString("edContanteEuro"));
            QCOMPARE(righeInBasso(dialogo),
                QStringList({ "Importo contante in €uro", "F2 = C/C Bancari Agenzia Generale - ESC = Abbandona" }));
            QCOMPARE(dialogo.ValoreEuro(), valoreEuro);
            QCOMPARE(AncoraAiuto(QApplication::focusWidget()), QString("giroconto"));
            // Leaves the cash field without typing anything. The steps do not close the dialog, so
            // apri rejects it, and the drawer row must still carry Cassa 1 afterwards.
            premi(Qt::Key_Tab);
        });
        QCOMPARE(cassetto().value("Cassa").toInt(), 1);
    }

    // squadratura is the amount due minus the drawer total, and totale is that total in euro, with
    // lire converted at 1936.27 to the euro. The first row gives 100 - 60 = 40.
    void squadraturaDelCassetto_data()
    {
        QTest::addColumn<QStringList>("importi"); // Contanti €, Contanti L., Assegni €, Assegni L.
        QTest::addColumn<QString>("squadratura");
        QTest::addColumn<QString>("totale");
        QTest::newRow("cash in euro") << QStringList { "60", "", "", "" } << "40,00"
                                      << "60,00";
        // 19363 / 1936.27 = 10.0002, rounded to 10.00, so the total is 50 + 10 = 60 and 40 is
        // missing.
        QTest::newRow("both currencies at once") << QStringList { "50", "19363", "", "" } << "40,00"
                                                 << "60,00";
        // 96814 / 1936.27 = 50.0003, which rounds to 50.00. The tiny excess must not appear as a
        // difference.
        QTest::newRow("lire rounding to zero") << QStringList { "50", "", "", "96814" } << "0,00"
                                               << "100,00";
        // 96800 / 1936.27 = 49.993, which rounds to 49.99. The total is 99.99 and the missing cent
        // has to be shown, not absorbed.
        QTest::newRow("lire one cent short") << QStringList { "50", "", "", "96800" } << "0,01"
                                             << "99,99";
        // 100 - 120.50 = -20.50: an excess is shown as a negative difference and does not stop the
        // move to the bank list.
        QTest::newRow("more than due") << QStringList { "", "", "120,5", "" } << "-20,50"
                                       << "120,50";
    }

    void squadraturaDelCassetto()
    {
        QFETCH(QStringList, importi);
        QFETCH(QString, squadratura);
        QFETCH(QString, totale);
        apri([&](TFrmGCF& dialogo) {
            // Enter moves on as Tab does; F2 on the last drawer field goes on
            // into the bank list the same way.
            for (int i = 0; i < importi.size(); ++i) {
                // An empty entry types nothing, so the field is simply passed over and counts as
                // zero in the total.
                scrivi(importi[i]);
                premi(i + 1 < importi.size() ? Qt::Key_Return : Qt::Key_F2);
                // The cheque flag sits between the second and third amounts. Without this extra
                // Return the third amount would be typed into the flag.
                if (i == 1)
                    premi(Qt::Key_Return); // over the cheque flag
            }
            QCOMPARE(campoConFuoco(), QString("NumeroCC"));
            QCOMPARE(testo(dialogo, "edSQColonne"), squadratura);
            QCOMPARE(testo(dialogo, "stTotale"), totale);
            premi(Qt::Key_Escape);
        });
    }

    void filtroImporto_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("mostrato");
        QTest::newRow("comma: a point becomes the comma") << "it_IT"
                                                          << "12.5"
                                                          << "12,5";
        // After "12,5" the point counts as a comma and is dropped as a second separator, the next
        // comma is dropped too, and the 9 is accepted, which gives 12,59.
        QTest::newRow("comma: a second separator is refused") << "it_IT"
                                                              << "12,5.,9"
                                                              << "12,59";
        QTest::newRow("comma: a second minus is refused") << "it_IT"
                                                          << "-1-2"
                                                          << "-12";
        QTest::newRow("comma: letters and blanks are refused") << "it_IT"
                                                               << "1 a2e"
                                                               << "12";
        QTest::newRow("point: a comma becomes the point") << "en_US"
                                                          << "12,5"
                                                          << "12.5";
        QTest::newRow("point: a second separator is refused") << "en_US"
                                                              << "1.5,9"
                                                              << "1.59";
    }

    void filtroImporto()
    {
        QFETCH(QString, locale);
        QFETCH(QString, digitato);
        QFETCH(QString, mostrato);
        // A default-constructed QLocale is a copy of the current default, kept so that it can be
        // put back.
        const QLocale prima;
        // Set before the dialog is built, so the dialog works with this decimal separator from the
        // start.
        QLocale::setDefault(QLocale(locale));
        apri([&](TFrmGCF&) {
            scrivi(digitato);
            QCOMPARE(testoDelCampo(), mostrato);
            premi(Qt::Key_Escape);
        });
        // Runs even when the comparison inside the steps fails, since that leaves only the lambda.
        // Otherwise the changed locale would spill into the tests that follow.
        QLocale::setDefault(prima);
    }

    // Pasting is refused like any other key the amount filter does not take.
    void incollareNonScriveImporti_data()
    {
        QTest::addColumn<Qt::Key>("tasto");
        QTest::addColumn<Qt::KeyboardModifier>("modificatore");
        QTest::newRow("Ctrl+V") << Qt::Key_V << Qt::ControlModifier;
        QTest::newRow("Shift+Insert") << Qt::Key_Insert << Qt::ShiftModifier;
    }

    void incollareNonScriveImporti()
    {
        QFETCH(Qt::Key, tasto);
        QFETCH(Qt::KeyboardModifier, modificatore);
        // The text contains a letter and stands for a huge number. If either paste shortcut got
        // through, the field would no longer read 12.
        QApplication::clipboard()->setText("1e300");
        apri([&](TFrmGCF&) {
            scrivi("12");
            premi(tasto, modificatore);
            QCOMPARE(testoDelCampo(), QString("12"));
            premi(Qt::Key_Escape);
        });
    }

    // A typed amount the field cannot take is refused naming what the
    // operator sees, and the operator stays on it; nothing is stored.
    void importoRifiutato_data()
    {
        // The number of Tab presses from the first field: 0 is cash in euro, 1 cash in lire, 2 the
        // cheque flag and 3 cheques in euro.
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<Qt::Key>("tasto");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("three decimals in euro, Tab")
            << 0 << "1,234" << Qt::Key_Tab << "edContanteEuro"
            << "Contanti €: importo non valido '1,234' (al massimo 2 decimali)";
        QTest::newRow("three decimals in euro, F2") << 0 << "1,234" << Qt::Key_F2 << "edContanteEuro"
                                                    << "Contanti €: importo non valido '1,234' (al massimo 2 decimali)";
        QTest::newRow("decimals in lire") << 1 << "1000,5" << Qt::Key_Tab << "edContanteLire"
                                          << "Contanti L.: importo non valido '1000,5' (senza decimali)";
        QTest::newRow("a lone minus sign") << 3 << "-" << Qt::Key_Tab << "edAssegnoEuro"
                                           << "Assegni €: importo non valido '-'";
        // Twenty nines exceed even an unsigned 64-bit integer, so the entry must be reported as
        // too large and must not wrap round to a value that looks valid.
        QTest::newRow("twenty digits in euro") << 0 << "99999999999999999999" << Qt::Key_F2 << "edContanteEuro"
                                               << "Contanti €: importo troppo grande (massimo 999.999.999,99)";
        // The limit applies to the size of the amount whatever its sign: 1,000,000,000 is beyond
        // 999,999,999.99, so the negative is refused too.
        QTest::newRow("one euro over, negative") << 3 << "-1000000000" << Qt::Key_Tab << "edAssegnoEuro"
                                                 << "Assegni €: importo troppo grande (massimo 999.999.999,99)";
        QTest::newRow("one lira over") << 1 << "1000000000000" << Qt::Key_Tab << "edContanteLire"
                                       << "Contanti L.: importo troppo grande (massimo 999.999.999.999)";
    }

    void importoRifiutato()
    {
        QFETCH(int, tab);
        QFETCH(QString, digitato);
        QFETCH(Qt::Key, tasto);
        QFETCH(QString, campo);
        QFETCH(QString, messaggio);
        RecordingMessages& messaggi = *m_messaggi;
        apri([&](TFrmGCF&) {
            for (int i = 0; i < tab; ++i)
                premi(Qt::Key_Tab);
            scrivi(digitato);
            premi(tasto);
            // Compares the whole list, so a second message for the same entry, for instance when
            // the focus is moved back, would fail here.
            QCOMPARE(messaggi.texts(), QStringList { messaggio });
            QCOMPARE(messaggi.messages().at(0).caption, QString("Errore"));
            QCOMPARE(campoConFuoco(), campo);
            // The refused text is left as typed, so the operator can correct it instead of
            // starting again.
            QCOMPARE(testoDelCampo(), digitato);
            premi(Qt::Key_Escape);
        });
        QVERIFY(banche().isEmpty());
        // The refusal was expected and has been checked, so it is removed before cleanup looks for
        // stray messages.
        messaggi.clear();
    }

    void f2PassaAlleBancheEFineConfermaLaRegistrazione()
    {
        // Read before the dialog opens, so it is the earliest date the dialog can have taken from
        // the clock.
        const QDate prima = QDate::currentDate();
        apri([&](TFrmGCF& dialogo) {
            scrivi("30");
            premi(Qt::Key_F2);
            // F2 must store the drawer before moving on, because the amount proposed in the bank
            // row is worked out from it: 100 - 30 = 70.
            QCOMPARE(cassetto().value("ContanteEuro").toDouble(), 30.0);
            QCOMPARE(campoConFuoco(), QString("NumeroCC"));
            QCOMPARE(righeInBasso(dialogo),
                QStringList({ "F2 = Fine C/C Bancari - F8 = Torna al Cassetto - ESC = Abbandona" }));
            auto* suggerimento = dialogo.findChild<QLabel*>("htNumeroCC");
            QVERIFY(suggerimento->isVisible());
            QCOMPARE(suggerimento->text(), QString("Digita F4 per attivare la ricerca"));
            // A new bank row proposes what is still missing, dated today.
            QCOMPARE(testo(dialogo, "ContanteEuro"), QString("70,00"));
            QVERIFY(presoDalOrologio(testo(dialogo, "DataValuta"), prima));
            QVERIFY(presoDalOrologio(testo(dialogo, "DataEC"), prima));

            // Typed in lower case on purpose: the row is expected to be stored as CC7788. Leaving
            // the field with a number on file fills ABICAB and Ragioneria without opening the
            // search.
            scrivi("cc7788");
            premi(Qt::Key_Tab);
            QCOMPARE(campoConFuoco(), QString("DataValuta"));
            QVERIFY(!suggerimento->isVisible());
            QCOMPARE(testo(dialogo, "ABICAB"), QString("503411701"));
            QCOMPARE(testo(dialogo, "Ragioneria"), QString("2"));
            premi(Qt::Key_F2);
            QVERIFY(!dialogo.isVisible());
        });
        // The second F2 closes the dialog and confirms exactly once, and 30 in cash plus 70 by
        // bank leaves a difference of 0,00.
        QCOMPARE(m_banco->chiamante.fasiConferma, 1);
        QCOMPARE(m_banco->chiamante.squadratura, QString("0,00"));
        const Righe righe = banche();
        QCOMPARE(righe.size(), 1);
        QCOMPARE(righe[0].value("NumeroCC").toString(), QString("CC7788"));
        QCOMPARE(righe[0].value("ABICAB").toString(), QString("503411701"));
        QCOMPARE(righe[0].value("Ragioneria").toInt(), 2);
        QCOMPARE(righe[0].value("ContanteEuro").toDouble(), 70.0);
        QVERIFY(presoDalOrologio(righe[0].value("DataValuta").toDate(), prima));
    }

    void contoSceltoNellaRicerca_data()
    {
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<Qt::Key>("tasto");
        QTest::newRow("F4 in the account number") << "" << Qt::Key_F4;
        QTest::newRow("a number not on file") << "999" << Qt::Key_Tab;
    }

    void contoSceltoNellaRicerca()
    {
        QFETCH(QString, digitato);
        QFETCH(Qt::Key, tasto);
        QString titolo;
        QList<int> larghezze;
        apri([&](TFrmGCF& dialogo) {
            premi(Qt::Key_F2);
            scrivi(digitato);
            // Has to be registered before the key is pressed, because that key is what opens the
            // search window. Enter then picks the first account listed.
            quandoAppare<TFrmRicercaCCBancari>([&](TFrmRicercaCCBancari& ricerca) {
                titolo = ricerca.windowTitle();
                for (int colonna = 0; colonna < 5; ++colonna)
                    larghezze.append(ricerca.griglia()->columnWidth(colonna));
                QCOMPARE(ricerca.size(), QSize(799, 429));
                QCOMPARE(AncoraAiuto(QApplication::focusWidget()), QString("banche"));
                QCOMPARE(ricerca.griglia()->model()->index(0, 0).data().toString(), QString("000000012345"));
                premi(Qt::Key_Enter);
            });
            premi(tasto);
            // The focus moves on once the search has closed, so the check is repeated until it
            // does or the time runs out.
            QTRY_COMPARE(campoConFuoco(), QString("DataValuta"));
            QCOMPARE(testo(dialogo, "NumeroCC"), QString("000000012345"));
            QCOMPARE(testo(dialogo, "ABICAB"), QString("306909400"));
            premi(Qt::Key_F2);
        });
        // Checked before the widths: if the search never appeared the title is empty, and the test
        // stops here instead of indexing an empty list.
        QVERIFY(titolo.startsWith("Ricerca Conti Correnti Bancari  "));
        QVERIFY(titolo.endsWith("(INVIO Conferma - ESC Abbandona)"));
        QCOMPARE(larghezze[0], 145);
        QCOMPARE(larghezze[3], 448);
        QCOMPARE(larghezze[4], 23);
        QCOMPARE(banche().size(), 1);
        QCOMPARE(banche()[0].value("ABICAB").toString(), QString("306909400"));
        // The search must leave the accounts table closed when it ends.
        QVERIFY(!m_banco->dm->TbContiCorrentiBancari().isOpen());
    }

    void ricercaAbbandonata_data()
    {
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("fuoco");
        QTest::newRow("a number typed stays, and so does the focus") << "999"
                                                                     << "DataValuta";
        QTest::newRow("no number: back to the number") << ""
                                                       << "NumeroCC";
    }

    void ricercaAbbandonata()
    {
        QFETCH(QString, digitato);
        QFETCH(QString, fuoco);
        apri([&](TFrmGCF& dialogo) {
            premi(Qt::Key_F2);
            scrivi(digitato);
            quandoAppare<TFrmRicercaCCBancari>([](TFrmRicercaCCBancari&) { premi(Qt::Key_Escape); });
            premi(Qt::Key_Tab);
            // With 999 typed the operator goes on to the date and the number stays, although
            // ABICAB remains empty. With nothing typed the focus returns to the number.
            QTRY_COMPARE(campoConFuoco(), fuoco);
            QCOMPARE(testo(dialogo, "NumeroCC"), digitato);
            QCOMPARE(testo(dialogo, "ABICAB"), QString());
            premi(Qt::Key_Escape);
        });
    }

    // F2 books no transfer to an account the agency does not have: the row
    // is shown for correction, named in the warning, and the list stays open.
    void contoNonInArchivio()
    {
        apri([&](TFrmGCF& dialogo) {
            premi(Qt::Key_F2);
            scrivi("12345");
            quandoAppare<TFrmRicercaCCBancari>([](TFrmRicercaCCBancari&) { premi(Qt::Key_Escape); });
            premi(Qt::Key_Tab);
            // Abandoning the search lets the unknown number through for the moment; it is the F2
            // below that refuses it.
            QTRY_VERIFY(campoConFuoco().startsWith("Data"));
            premi(Qt::Key_F2);

            QCOMPARE(m_messaggi->texts(), QStringList({ "Conto corrente 12345 non presente in archivio" }));
            m_messaggi->clear();
            QVERIFY(dialogo.isVisible());
            QCOMPARE(campoConFuoco(), QString("NumeroCC"));
            QCOMPARE(testo(dialogo, "NumeroCC"), QString("12345"));
            // A refused F2 must not reach the caller's confirmation, not even in part.
            QCOMPARE(m_banco->chiamante.fasiConferma, 0);
            premi(Qt::Key_Escape);
        });
    }

    // A bank row being filled when the list is left: stored when it has an
    // account number, dropped otherwise; moving off a row never stores one
    // without an account number.
    void rigaInCorso_data()
    {
        QTest::addColumn<QString>("conto");
        QTest::addColumn<Qt::Key>("tasto");
        QTest::addColumn<int>("righe");
        QTest::newRow("F2 with an account stores the row") << "CC7788" << Qt::Key_F2 << 1;
        QTest::newRow("F8 with an account stores the row") << "CC7788" << Qt::Key_F8 << 1;
        QTest::newRow("F2 without an account drops it") << "" << Qt::Key_F2 << 0;
        QTest::newRow("F8 without an account drops it") << "" << Qt::Key_F8 << 0;
        QTest::newRow("an arrow key without an account stores nothing") << "" << Qt::Key_Up << 0;
        QTest::newRow("page down without an account stores nothing") << "" << Qt::Key_PageDown << 0;
    }

    void rigaInCorso()
    {
        QFETCH(QString, conto);
        QFETCH(Qt::Key, tasto);
        QFETCH(int, righe);
        apri([&](TFrmGCF& dialogo) {
            premi(Qt::Key_F2);
            if (!conto.isEmpty()) {
                scrivi(conto);
                premi(Qt::Key_Tab);
            }
            // The amount typed over the proposal, focus still on the row.
            dialogo.findChild<TSWDBCtrlGrid*>()->fieldControl("ContanteEuro")->setFocus();
            // The focus is set directly because pressing Tab on an empty account number would open
            // the search. Selecting everything makes 55 replace the proposed 100,00 instead of
            // being added to it.
            qobject_cast<QLineEdit*>(QApplication::focusWidget())->selectAll();
            scrivi("55");
            premi(tasto);
            if (tasto == Qt::Key_F8)
                QCOMPARE(campoConFuoco(), QString("edContanteEuro"));
            // After F8 this F2 goes back into the bank list, and after an arrow key it ends the
            // list. Esc cannot be used here, as it would empty the rows about to be counted.
            if (dialogo.isVisible())
                premi(Qt::Key_F2);
        });
        QCOMPARE(banche().size(), righe);
        if (righe > 0)
            QCOMPARE(banche()[0].value("ContanteEuro").toDouble(), 55.0);
    }

    // Clearing the number of a stored row and moving off it undoes the
    // change: the row keeps its account.
    void numeroCancellatoSuUnaRigaRegistrata()
    {
        apri([&](TFrmGCF& dialogo) {
            premi(Qt::Key_F2);
            scrivi("CC7788");
            premi(Qt::Key_Tab);
            // Moving down stores the row and moving up returns to it, so what follows acts on a
            // row already in the table and not on one still being entered.
            premi(Qt::Key_Down);
            premi(Qt::Key_Up);
            QCOMPARE(testo(dialogo, "NumeroCC"), QString("CC7788"));
            premi(Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(campoConFuoco(), QString("NumeroCC"));
            qobject_cast<QLineEdit*>(QApplication::focusWidget())->selectAll();
            premi(Qt::Key_Backspace);
            premi(Qt::Key_Down);
            // The text shown after Down is the stored number again, not the blank one. A new row
            // without a number is dropped, but a stored one is restored.
            QCOMPARE(testo(dialogo, "NumeroCC"), QString("CC7788"));
            premi(Qt::Key_F2);
        });
        QCOMPARE(banche().size(), 1);
        QCOMPARE(banche()[0].value("NumeroCC").toString(), QString("CC7788"));
    }

    void esc_data()
    {
        QTest::addColumn<bool>("nelleBanche");
        QTest::newRow("in the drawer line") << false;
        QTest::newRow("in the bank list") << true;
    }

    // Esc empties the bank rows and the drawer, keeps the cheques (their
    // totals go back into the drawer) and leaves the main screen in its
    // entry phase.
    void esc()
    {
        QFETCH(bool, nelleBanche);
        aggiungiAssegno();
        apri([&](TFrmGCF& dialogo) {
            scrivi("10");
            premi(Qt::Key_F2);
            scrivi("CC7788");
            premi(Qt::Key_Tab);
            premi(Qt::Key_Down); // stores the row, a fresh one follows
            QCOMPARE(banche().size(), 1);
            // F8 returns to the drawer, so Esc is tried from both places with the same stored row
            // and must have the same result.
            if (!nelleBanche)
                premi(Qt::Key_F8);
            premi(Qt::Key_Escape);
            QVERIFY(!dialogo.isVisible());
        });
        QCOMPARE(m_banco->chiamante.fasiConferma, 0);
        // Of the 10 in cash, the bank row and the 20 cheque, only the cheque survives: 100 - 20 =
        // 80.
        QCOMPARE(m_banco->chiamante.squadratura, QString("80,00"));
        QVERIFY(banche().isEmpty());
        const Righe cassetto = righeLocali(m_banco->session(), "CassettoTmp");
        QCOMPARE(cassetto.size(), 1);
        // The cash amount is cleared to null, not set to zero, whereas the lire cheque total
        // further down is written as 0.
        QVERIFY(cassetto[0].value("ContanteEuro").isNull());
        QCOMPARE(cassetto[0].value("AssegnoEuro").toDouble(), 20.0);
        QCOMPARE(cassetto[0].value("AssegnoLire").toDouble(), 0.0);
        QCOMPARE(cassetto[0].value("Cassa").toInt(), 1);
        QCOMPARE(righeLocali(m_banco->session(), "AssegniTmp").size(), 1);
    }

    void flagAssegni_data()
    {
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("fuoco");
        QTest::newRow("S to N deletes the cheques") << "N"
                                                    << "N"
                                                    << "edAssegnoEuro";
        QTest::newRow("another letter is cleared and the focus stays") << "X"
                                                                       << ""
                                                                       << "edDST";
    }

    void flagAssegni()
    {
        QFETCH(QString, digitato);
        QFETCH(QString, flag);
        QFETCH(QString, fuoco);
        aggiungiAssegno();
        // The drawer already counts the 20.00 cheque, so the test can tell whether dropping the
        // cheques also takes their amount out of it.
        Table& cassettoTmp = m_banco->dm->TbCassettoTmp();
        cassettoTmp.open();
        cassettoTmp.append();
        cassettoTmp.fieldByName("AssegnoEuro").setValue(20.0);
        cassettoTmp.post();
        apri([&](TFrmGCF& dialogo) {
            premi(Qt::Key_Tab);
            premi(Qt::Key_Tab);
            QCOMPARE(campoConFuoco(), QString("edDST"));
            QCOMPARE(
                righeInBasso(dialogo).value(0), QString("S = Crea (varia se esiste) - N = Salta (annulla se esiste)"));
            // F2 and Esc do nothing on the flag.
            premi(Qt::Key_F2);
            premi(Qt::Key_Escape);
            QVERIFY(dialogo.isVisible());
            QCOMPARE(campoConFuoco(), QString("edDST"));
            // Selects the S already in the field so that the typed letter replaces it. The letter
            // is sent in lower case, and the flag must still show N.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            scrivi(digitato.toLower());
            premi(Qt::Key_Enter);
            QCOMPARE(testo(dialogo, "edDST"), flag);
            QCOMPARE(campoConFuoco(), fuoco);
            // With the cheque still counted this would be 80,00; 100,00 means its 20.00 has left
            // the drawer.
            QCOMPARE(testo(dialogo, "edSQColonne"), QString("100,00"));
            premi(Qt::Key_Escape);
        });
        // Holds for both data rows: a letter other than S or N deletes the cheques as well, even
        // though the focus stays on the flag.
        QVERIFY(righeLocali(m_banco->session(), "AssegniTmp").isEmpty());
    }

    void flagSenzaAssegniTornaN()
    {
        apri([&](TFrmGCF& dialogo) {
            premi(Qt::Key_Tab);
            premi(Qt::Key_Tab);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            scrivi("s");
            // The cheque list opens and is left without a cheque.
            bool lista = false;
            // Registered before the Tab that opens the cheque list. The flag is checked straight
            // after that Tab, so the key press has to return only once the list has closed.
            quandoAppare<TFrmDST>([&](TFrmDST&) {
                lista = true;
                premi(Qt::Key_F2);
            });
            premi(Qt::Key_Tab);
            QVERIFY(lista);
            // The focus is read from the application, which has none without an active window, so
            // this comes before the focus check once the nested list has closed.
            riattivaModale();
            QCOMPARE(testo(dialogo, "edDST"), QString("N"));
            QCOMPARE(campoConFuoco(), QString("edAssegnoEuro"));
            premi(Qt::Key_Escape);
        });
    }

    // Reopened for the same registration, the dialog shows what was entered.
    void riaperturaMostraQuantoInserito()
    {
        apri([&](TFrmGCF&) {
            scrivi("40");
            premi(Qt::Key_F2);
            scrivi("CC7788");
            premi(Qt::Key_Tab);
            premi(Qt::Key_F2);
        });
        apri([&](TFrmGCF& dialogo) {
            // The first field has the focus at opening and shows the amount in its plain editing
            // form; leaving it with Tab brings back the two decimals.
            QCOMPARE(testo(dialogo, "edContanteEuro"), QString("40"));
            premi(Qt::Key_Tab);
            QCOMPARE(testo(dialogo, "edContanteEuro"), QString("40,00"));
            QCOMPARE(testo(dialogo, "NumeroCC"), QString("CC7788"));
            premi(Qt::Key_F2);
            QCOMPARE(campoConFuoco(), QString("NumeroCC"));
            premi(Qt::Key_F2);
        });
        // Confirming again on the stored row adds no second one, while the caller's confirmation
        // runs once for each opening.
        QCOMPARE(banche().size(), 1);
        QCOMPARE(m_banco->chiamante.fasiConferma, 2);
    }
};

// Registers the same tests once per database engine, so the expected values must hold on both.
ORVANE_TEST_WITH(GiroContoTest, sqlite, Engine::Sqlite)
ORVANE_TEST_WITH(GiroContoTest, postgres, Engine::Postgres)

#include "tst_GiroConto.moc"
