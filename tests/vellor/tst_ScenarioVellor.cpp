/*
 * Walks whole registrations through the screen and its dialogs and compares the rows they leave in
 * the archive. registraFinoAllaConferma brings the screen to the confirm phase with the first
 * advance marked and the payment typed; the test then presses F9, or leaves by another way. The
 * payment is a list of words that eseguiPassi turns into keys. Expected rows are strings made by
 * riga, so the order of the columns and the blanks left by empty fields are part of the
 * comparison.
 */
#include "ImportiInteri.h"
#include "Operatore.h"
#include "TestArchive.h"
#include "TestRegistry.h"
#include "posting/Postazione.h"

#include "archive/Aliases.h"
#include "archive/Table.h"
#include "finance/TFrmConfermaReg.h"
#include "finance/TFrmDST.h"
#include "finance/TFrmGCF.h"
#include "finance/TFrmRicercaCCBancari.h"
#include "suite/DatiAgenzia.h"
#include "suite/RecordingMessages.h"
#include "vellor/TDmVellor.h"
#include "vellor/TFrmTitoliDaVellor.h"
#include "vellor/TFrmVellor.h"

#include <QLabel>
#include <QLineEdit>

using namespace orvane;
using namespace orvane::test;

namespace {

// What the operator does in the giro-conto, one step a word: "90" types an
// amount or an account number, F2/F4/Tab press the key, "scegli2" picks the
// second account of the bank account lookup.
using Passi = QStringList;

// Plays the words in order on whatever has the focus. Words other than F2, Tab and those starting
// with "scegli" are typed as they stand.
void eseguiPassi(const Passi& passi)
{
    for (const QString& passo : passi) {
        if (passo == "F2")
            premi(Qt::Key_F2);
        else if (passo == "Tab")
            premi(Qt::Key_Tab);
        else if (passo.startsWith("scegli")) {
            // The number after the six letters of "scegli" is the row wanted, counted from 1:
            // "scegli2" gives 2, so the loop below presses Down once and Return takes the second
            // account.
            const int righe = passo.mid(6).toInt();
            // Set before F4, because the key press returns only after the lookup has been
            // answered.
            quandoAppare<TFrmRicercaCCBancari>([righe](TFrmRicercaCCBancari&) {
                for (int i = 1; i < righe; ++i)
                    premi(Qt::Key_Down);
                premi(Qt::Key_Return);
            });
            premi(Qt::Key_F4);
            // Called once the lookup has closed, so that the next word is typed into the
            // giro-conto.
            riattivaModale();
        } else {
            scrivi(passo);
        }
        // What a field's step queued runs before the next key, as it does
        // between an operator's keystrokes.
        QCoreApplication::processEvents();
    }
}

// Joins the named columns with single blanks. A missing or null value becomes an empty string but
// keeps its blank, so an empty column shows as a trailing or doubled blank.
QString riga(const QVariantMap& valori, const QStringList& campi)
{
    QStringList parti;
    for (const QString& campo : campi)
        parti << valori.value(campo).toString();
    return parti.join(' ');
}

} // namespace

// One registration walked from the reason to the booking, as the operator
// walks it, on an archive of three advances (receipt 1 of policy 00000123
// kept in both archives), and the rows it leaves in the archive.
class ScenarioVellorTest : public QObject {
    Q_OBJECT

public:
    explicit ScenarioVellorTest(Engine engine)
        : m_engine(engine)
    {
    }

private:
    Engine m_engine;
    // Kept in the order of dependence: the screen uses the data module, and the data module uses
    // the session of the archive.
    std::unique_ptr<TestArchive> m_archive;
    std::unique_ptr<RecordingMessages> m_messaggi;
    std::unique_ptr<TDmVellor> m_dm;
    std::unique_ptr<TFrmVellor> m_schermo;

    QString focoSu() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }
    QString testo(const char* nome) { return m_schermo->findChild<QWidget*>(nome)->property("text").toString(); }

    // Gives one string for each row that the registration left in the table. The default 42 is the
    // number a fresh archive offers for its first registration.
    QStringList righe(const QString& tabella, const QStringList& campi, int numero = 42)
    {
        QStringList trovate;
        for (const QVariantMap& valori : righeDellaRegistrazione(m_archive->session(), tabella, numero))
            trovate << riga(valori, campi);
        return trovate;
    }

    // Reason left empty (MO34), a description, policy 123: leaving it opens
    // TITOLI, where the first advance is marked; then the giro-conto, when
    // it opens, gets the steps given.
    void registraFinoAllaConferma(const Passi& pagamento)
    {
        // The steps are copied into the lambda because they are played later, when the giro-conto
        // opens.
        registraFinoAllaConferma([pagamento] { eseguiPassi(pagamento); });
    }

    void registraFinoAllaConferma(const std::function<void()>& nelGiroConto)
    {
        // Both handlers are set before the first key, since Return on the policy starts the
        // sequence that opens the advances dialog and then the giro-conto.
        quandoAppare<TFrmTitoliDaVellor>([](TFrmTitoliDaVellor&) {
            // Marks the advance on the current row, the one of 100; the other advance of the
            // policy, of 50.5, stays unmarked.
            scrivi("s");
            premi(Qt::Key_F2);
        });
        quandoAppare<TFrmGCF>([nelGiroConto](TFrmGCF&) { nelGiroConto(); }, 500);
        premi(Qt::Key_Tab);
        // Typed in small letters; the booked row is expected to carry SALDO ANTICIPI.
        scrivi("saldo anticipi");
        premi(Qt::Key_Tab);
        scrivi("123");
        premi(Qt::Key_Return);
        // Waits for the end of the sequence, so a caller can press F9 or Esc at once.
        QTRY_COMPARE(m_schermo->fase(), TFrmVellor::Fase::Conferma);
        QTRY_COMPARE(focoSu(), "TF8");
    }

private slots:
    void init()
    {
        ORVANE_REQUIRE_ENGINE(m_engine);
        m_archive = std::make_unique<TestArchive>(m_engine);
        m_messaggi = std::make_unique<RecordingMessages>();
        Session& session = m_archive->session();
        preparaArchivio(session);
        // Receipt 1 goes into both archives, because its booking has to change the outcome in
        // both. The work table still lists it once: 3 advances from these 4 rows.
        aggiungiTitolo(session, aliasTelmar, "00000123", "0000000001", 100.0, "ROSSI");
        aggiungiTitolo(session, aliasTelmarStorico, "00000123", "0000000001", 100.0, "ROSSI");
        aggiungiTitolo(session, aliasTelmar, "00000123", "0000000002", 50.5, "ROSSI");
        aggiungiTitolo(session, aliasTelmarStorico, "00000456", "0000000003", 20.0, "VERDI");
        // The two accounts differ in number and CAB, so the booked row tells which was used: ABI
        // 3069 with CAB 01601 is found as ABICAB 306901601.
        for (const auto& [numero, cab] : { std::pair { "000000012345", "01600" }, { "000000067890", "01601" } })
            aggiungiRiga(session, aliasTelmar, "ContiCorrentiBancari",
                { { "NumeroCC", numero }, { "ABI", "3069" }, { "CAB", cab }, { "Descrizione", "C/C" },
                    { "Ragioneria", 1 } });
        m_dm = std::make_unique<TDmVellor>(session);
        m_dm->AliasEd().setConfigMode(ConfigMode(AliasSource::Persistent) | AliasSource::Session);
        m_schermo = std::make_unique<TFrmVellor>(*m_dm, *LeggiDatiAgenzia(m_dm->TbAgenzia()));
        QVERIFY(mostraAttiva(*m_schermo));
    }

    void cleanup()
    {
        m_schermo.reset();
        m_dm.reset();
        m_messaggi.reset();
        m_archive.reset();
    }

    void booking_data()
    {
        QTest::addColumn<Passi>("pagamento");
        QTest::addColumn<QString>("squadratura"); // as the screen shows it after the giro-conto
        // Empty means F9 without a dialog, "esc" and "f3" stand for those keys, and a single
        // letter is the answer typed into the confirmation dialog.
        QTest::addColumn<QString>("conferma");
        QTest::addColumn<bool>("registrata");
        QTest::addColumn<QStringList>("colonne");
        QTest::addColumn<QStringList>("finanziario");

        // The trailing blank stands for the empty ColonnaUscita. In the next string the doubled
        // blank is the empty ColonnaEntrata, with the 10 of the squaring in ColonnaUscita.
        const QString quietanza = "AGEN 00000123 0000000001 100 ";
        const QString compensazione = "AGEN 99999999 9999999999  10";
        // ABICAB and account number of the drawer's row, then an empty ContanteLire between two
        // blanks; the cash in euro is appended by each case.
        const QString cassetto = "000000001 00000000000000000000  ";
        // The marked advance is worth 100, so cash of 100 squares it and cash of 90 leaves 10,00
        // open.
        const Passi contanti100 { "100", "F2", "F2" };
        const Passi contanti90 { "90", "F2", "F2" };
        QTest::newRow("squared: no confirmation")
            << contanti100 << "0,00"
            << "" << true << QStringList { quietanza } << QStringList { cassetto + "100" };
        // The 10 left open is added to the cash: 90 + 10 gives the 100 expected in the drawer's
        // row.
        QTest::newRow("Resto: the change goes into the cash")
            << contanti90 << "10,00"
            << "r" << true << QStringList { quietanza } << QStringList { cassetto + "100" };
        // The 90 is paid by transfer and no cash is typed, so the rest of 10 makes up the drawer's
        // cash alone, in a row beside that of the transfer.
        QTest::newRow("Resto on a blank cash amount")
            << Passi { "F2", "000000012345", "Tab", "Tab", "Tab", "90", "F2" } << "10,00"
            << "R" << true << QStringList { quietanza }
            << QStringList { cassetto + "10", "306901600 000000012345 0 90" };
        // 38725 lire are 19,99978 euro: squared once rounded to the cent.
        QTest::newRow("euro and lire, squared at the cent")
            << Passi { "80", "Tab", "38725", "F2", "F2" } << "0,00"
            << "" << true << QStringList { quietanza } << QStringList { "000000001 00000000000000000000 38725 80" };
        // 58069 lire are 29,99 euro less a fraction: the rest is 10,00, and
        // 60,01 + 10 is 70,00999… in binary until rounded to the cent.
        QTest::newRow("Resto with lire, the drawer's cash rounded to the cent")
            << Passi { "60,01", "Tab", "58069", "F2", "F2" } << "10,00"
            << "r" << true << QStringList { quietanza } << QStringList { "000000001 00000000000000000000 58069 70.01" };
        // The cash stays at 90 and an extra agent row of 10 covers the difference to the receipt's
        // 100.
        QTest::newRow("Compensa: the agent row carries the squaring")
            << contanti90 << "10,00"
            << "C" << true << QStringList { quietanza, compensazione } << QStringList { cassetto + "90" };
        // No row makes up for the missing 10: the receipt is booked at 100 against cash of 90.
        QTest::newRow("Forza: booked with the squaring open")
            << contanti90 << "10,00"
            << "f" << true << QStringList { quietanza } << QStringList { cassetto + "90" };
        QTest::newRow("Torna: nothing is booked") << contanti90 << "10,00"
                                                  << "t" << false << QStringList {} << QStringList {};
        QTest::newRow("Esc in the confirm phase") << contanti100 << "0,00"
                                                  << "esc" << false << QStringList {} << QStringList {};
        // On the second passage the giro-conto gets just F2 twice, so the 100 typed before must
        // still be in place.
        QTest::newRow("F3 then F2 with a zero squaring reopens the giro-conto")
            << contanti100 << "0,00"
            << "f3" << true << QStringList { quietanza } << QStringList { cassetto + "100" };
        QTest::newRow("a transfer found by its number")
            << Passi { "F2", "000000012345", "Tab", "F2" } << "0,00"
            << "" << true << QStringList { quietanza } << QStringList { "306901600 000000012345 0 100" };
        QTest::newRow("a transfer chosen in the lookup")
            << Passi { "F2", "scegli2", "F2" } << "0,00"
            << "" << true << QStringList { quietanza } << QStringList { "306901601 000000067890 0 100" };
    }

    void booking()
    {
        QFETCH(Passi, pagamento);
        QFETCH(QString, squadratura);
        QFETCH(QString, conferma);
        QFETCH(bool, registrata);
        QFETCH(QStringList, colonne);
        QFETCH(QStringList, finanziario);
        Session& session = m_archive->session();

        registraFinoAllaConferma(pagamento);
        QCOMPARE(testo("edSquadratura"), squadratura);
        // Compared in whole cents, so binary fractions do not matter. The default locale must use
        // a decimal comma, or "10,00" would not be read as ten.
        QCOMPARE(centesimi(m_schermo->CalcolaSquadratura()), centesimi(QLocale().toDouble(squadratura)));
        if (conferma == "esc") {
            premi(Qt::Key_Escape);
        } else {
            if (conferma == "f3") {
                premi(Qt::Key_F3);
                QCOMPARE(focoSu(), "DbCM");
                // The dialogs appear a second time after F3, so their handlers are set again and
                // the advance is marked again.
                quandoAppare<TFrmTitoliDaVellor>([](TFrmTitoliDaVellor&) {
                    scrivi("s");
                    premi(Qt::Key_F2);
                });
                quandoAppare<TFrmGCF>([](TFrmGCF&) { eseguiPassi({ "F2", "F2" }); }, 500);
                premi(Qt::Key_F2);
                QTRY_COMPARE(focoSu(), "TF8");
            } else if (!conferma.isEmpty()) {
                // The dialog belongs to the cases with a squaring of 10,00, and its title must
                // show that amount.
                quandoAppare<TFrmConfermaReg>([conferma](TFrmConfermaReg& dialogo) {
                    QCOMPARE(dialogo.windowTitle(), "€uro 10");
                    scrivi(conferma);
                });
            }
            premi(Qt::Key_F9);
        }

        // All cases end here, including Torna and Esc: entry phase, with the focus on the reason.
        QTRY_COMPARE(m_schermo->fase(), TFrmVellor::Fase::Immissione);
        QTRY_COMPARE(focoSu(), "DbCM");
        QVERIFY2(m_messaggi->texts().isEmpty(), qPrintable(m_messaggi->texts().join('\n')));
        QCOMPARE(righe("Movimenti", { "CausaleMastrino", "DescrizioneOperazione", "TotaleOperazione" }),
            registrata ? QStringList { "MO34 SALDO ANTICIPI 100" } : QStringList {});
        QCOMPARE(righe("Colonne", { "Colonna", "Polizza", "Quietanza", "ColonnaEntrata", "ColonnaUscita" }), colonne);
        QCOMPARE(righe("Finanziario", { "ABICAB", "NumeroCC", "ContanteLire", "ContanteEuro" }), finanziario);
        // A booked advance carries "I" in both archives and one that is not booked keeps "A".
        // Receipt 2 was not marked, so it has to stay at "A" in all cases.
        const QString esito = registrata ? "I" : "A";
        QCOMPARE(esitoTitolo(session, aliasTelmar, "00000123", "0000000001"), esito);
        QCOMPARE(esitoTitolo(session, aliasTelmarStorico, "00000123", "0000000001"), esito);
        QCOMPARE(esitoTitolo(session, aliasTelmar, "00000123", "0000000002"), "A");
        // The stored counter moves by one with a booking and not otherwise, and the screen then
        // offers 43 instead of 42.
        QCOMPARE(contatore(session), registrata ? contatoreIniziale + 1 : contatoreIniziale);
        QCOMPARE(testo("LbNumero"), registrata ? "00043" : "00042");
        // Torna goes back to the data already typed, while a booking or Esc empties the policy.
        QCOMPARE(testo("edPolizza"), conferma == "t" ? "00000123" : "");
        // Esc brings back all three advances. After a booking the booked one is gone and two
        // remain; after Torna the two are those of the policy still in the field.
        QCOMPARE(leggiRighe(session, aliasTelmarLocale, "Vellor").size(), conferma == "esc" ? 3 : 2);
        // The drawer's work table must be empty again, except after Torna, where the payment may
        // still be there.
        QVERIFY(leggiRighe(session, aliasTelmarLocale, "CassettoTmp").isEmpty() || conferma == "t");
    }

    // Two cheques typed in the cheque list opened by the giro-conto's flag:
    // the booking writes them to Assegni and their totals to the drawer row.
    void bookingWithCheques()
    {
        registraFinoAllaConferma([] {
            // Two Tabs lead from the cash in euro to the flag, and "s" there makes the next Tab
            // open the cheque list.
            premi(Qt::Key_Tab);
            premi(Qt::Key_Tab);
            scrivi("s");
            quandoAppare<TFrmDST>([](TFrmDST&) {
                // The handler fills one row of the list for each tuple: type, cheque number and
                // CAB, with the ABI the same for both.
                for (const auto& [tipo, numero, cab] :
                    { std::tuple { "b", "1234567890", "01600" }, std::tuple { "c", "555", "01601" } }) {
                    // Waits until the row's first field has the focus, since the previous row is
                    // left by a Tab from its last field.
                    QTRY_COMPARE(QApplication::focusWidget()->objectName(), "ImportoEuro");
                    // Only the first amount is typed. For the second cheque the list is expected
                    // to propose what is still missing: 100 - 60 = 40.
                    if (QString(tipo) == "b")
                        scrivi("60");
                    premi(Qt::Key_Tab);
                    scrivi(tipo);
                    premi(Qt::Key_Tab);
                    premi(Qt::Key_Tab); // today
                    scrivi("3069");
                    premi(Qt::Key_Tab);
                    scrivi(numero);
                    premi(Qt::Key_Tab);
                    scrivi(cab);
                    // Tab after the first cheque goes on to a new row; the second is ended by F2
                    // instead, so no third row is begun.
                    if (QString(tipo) == "b")
                        premi(Qt::Key_Tab);
                }
                premi(Qt::Key_F2);
            });
            // Leaves the flag and runs the whole cheque list; the steps after it continue in the
            // giro-conto, on the cheque total.
            premi(Qt::Key_Tab);
            riattivaModale();
            QCOMPARE(QApplication::focusWidget()->objectName(), "edAssegnoEuro");
            eseguiPassi({ "F2", "F2" });
        });
        premi(Qt::Key_F9);
        QTRY_COMPARE(m_schermo->fase(), TFrmVellor::Fase::Immissione);
        QVERIFY2(m_messaggi->texts().isEmpty(), qPrintable(m_messaggi->texts().join('\n')));
        QCOMPARE(righe("Assegni",
                     { "ABI", "CAB", "NumeroAssegno", "TipoPagamento", "FlagDistinta", "ImportoEuro", "ImportoLire" }),
            (QStringList { "3069 01600 1234567890 B 0 60 0", "3069 01601 555 C 0 40 0" }));
        // The cash is empty, hence the doubled blank, and the cheque total is 60 + 40 = 100.
        QCOMPARE(righe("Finanziario", { "ABICAB", "NumeroCC", "ContanteEuro", "AssegnoEuro", "AssegnoLire" }),
            QStringList { "000000001 00000000000000000000  100 0" });
        QVERIFY(leggiRighe(m_archive->session(), aliasTelmarLocale, "AssegniTmp").isEmpty());
    }

    // A posting that fails stores nothing: the screen stays in the confirm
    // phase with its marks, the change of the Resto is taken back, and the
    // retry books the same amounts once.
    void aFailedPostingCanBeRepeated()
    {
        Session& session = m_archive->session();
        // A row with the same desk, number and date is already in Movimenti, so the booking of
        // registration 42 cannot store its own.
        aggiungiRiga(session, aliasTelmar, "Movimenti",
            { { "Cassa", 1 }, { "NumeroRegistrazione", 42 }, { "DataRegistrazione", dataDiLavoro() } });
        registraFinoAllaConferma({ "90", "F2", "F2" });
        // Answers Resto and presses F9; used for the failing attempt and again for the retry.
        const auto resto = [] {
            quandoAppare<TFrmConfermaReg>([](TFrmConfermaReg&) { scrivi("r"); });
            premi(Qt::Key_F9);
        };
        resto();
        QTRY_COMPARE(m_messaggi->messages().size(), 1);
        QVERIFY(m_messaggi->texts().at(0).startsWith("Registrazione non eseguita"));
        QCOMPARE(m_schermo->fase(), TFrmVellor::Fase::Conferma);
        QTRY_COMPARE(focoSu(), "TF8");
        // The attempt had raised the cash to 100 and must put it back to 90, or the retry would
        // find nothing left to square. value(0) on an empty list gives 0, so a lost row fails here
        // as well.
        QCOMPARE(leggiRighe(session, aliasTelmarLocale, "CassettoTmp").value(0).value("ContanteEuro").toDouble(), 90.0);
        // The mark on the advance must survive the failure, since the retry does not go through
        // the advances dialog again.
        QCOMPARE(leggiRighe(session, aliasTelmarLocale, "Vellor").value(0).value("Esito").toString(), "S");

        Table movimenti(session, aliasTelmar, "Movimenti");
        movimenti.open();
        // The failed posting stored no row of its own, so the first row is the one that stood in
        // the way.
        movimenti.first();
        movimenti.remove();
        movimenti.close();
        // Drops the failure message, so that the check after the retry sees new messages only.
        m_messaggi->clear();
        resto();
        QTRY_COMPARE(m_schermo->fase(), TFrmVellor::Fase::Immissione);
        QVERIFY2(m_messaggi->texts().isEmpty(), qPrintable(m_messaggi->texts().join('\n')));
        // 90 plus 10 of change, added once. The counter below also moves by one, although the
        // posting was tried twice.
        QCOMPARE(righe("Finanziario", { "NumeroCC", "ContanteEuro" }), QStringList { "00000000000000000000 100" });
        QCOMPARE(contatore(session), contatoreIniziale + 1);
    }
};

ORVANE_TEST_WITH(ScenarioVellorTest, sqlite, Engine::Sqlite)
ORVANE_TEST_WITH(ScenarioVellorTest, postgres, Engine::Postgres)

#include "tst_ScenarioVellor.moc"
