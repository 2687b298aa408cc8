/*
 * Drives the Quenbo editor and its search window by keyboard, then compares what the screen shows
 * with the rows of Coge and CogeVariazioni. For each test init builds a new archive, data module
 * and editor, and cleanup takes them down in reverse. A test opens the editor through apri or
 * scegli, which handle the modal search from a callback, and goes on typing with scrivi, premi and
 * tasto. Answers to questions have to be queued in m_messaggi before the key that raises the
 * question; the texts shown are compared afterwards. The engine is a constructor argument, so the
 * same tests run on SQLite and on PostgreSQL.
 */
#include "ArchivioCoge.h"
#include "ImportiInteri.h"
#include "Operatore.h"
#include "TestArchive.h"
#include "TestRegistry.h"

#include "archive/Aliases.h"
#include "archive/Table.h"
#include "fields/LookupGrid.h"
#include "fields/NamedColors.h"
#include "fields/TZrBlinkLabel.h"
#include "quenbo/TDmQuenbo.h"
#include "quenbo/TFrmQuenbo.h"
#include "quenbo/TFrmRMovimentiCoge.h"
#include "suite/DatiAgenzia.h"
#include "suite/RecordingMessages.h"

#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

using namespace orvane;
using namespace orvane::test;

namespace {

constexpr char domandaUscita[] = "Archivio in modifica/inserimento. Confermi l'abbandono delle modifiche effettuate?";
constexpr char domandaCancellazione[] = "Confermi la cancellazione di questa registrazione?";
// Compared with a QString, which reads a char array as UTF-8: the accented letter matches only
// while this source is saved as UTF-8.
constexpr char registrazioneCambiata[]
    = "La registrazione è stata modificata o cancellata da un'altra postazione: ricaricarla";

// A shortcut holds its button down for a moment, and the release and the clicked slot then run
// within one event. Once tasto sees no button down, the slot has therefore returned, together with
// a modal window it may have opened.
bool pulsantePremuto()
{
    // Covers the widgets of all windows, so a button of the modal search counts as well as one of
    // the editor.
    const QList<QWidget*> widgets = QApplication::allWidgets();
    return std::any_of(widgets.begin(), widgets.end(), [](QWidget* widget) {
        auto* pulsante = qobject_cast<QAbstractButton*>(widget);
        return pulsante && pulsante->isDown();
    });
}

// The keyboard, also when no field has the focus: the keys then go to the
// active window. A button's Alt+letter presses it and releases it a moment
// later, when it acts.
void tasto(Qt::Key tasto, Qt::KeyboardModifiers modificatori = Qt::NoModifier)
{
    // The focus can be null, for example after the focused field has been disabled; the active
    // window still receives the shortcut.
    QWidget* destinatario = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    // A failed check in a helper returns from the helper only. The test that called it is marked
    // failed but goes on with its next line.
    QVERIFY(destinatario);
    QTest::keyClick(destinatario, tasto, modificatori);
    QCoreApplication::processEvents();
    QTRY_VERIFY(!pulsantePremuto());
}

// Types the three criteria, each followed by Enter: leaving the date runs
// the search and the focus arrives in the grid.
void cerca(const QString& cassa, const QString& numero, const QString& data)
{
    // Counts on the search opening with the focus on the desk. An empty string types nothing and
    // the Enter still moves on, which leaves that criterion empty.
    scrivi(cassa);
    premi(Qt::Key_Return);
    scrivi(numero);
    premi(Qt::Key_Return);
    // The date is typed as bare digits: 01122026 stands for 01/12/2026.
    scrivi(data);
    premi(Qt::Key_Return);
}

// Also works before a search has run: the rows are then closed and the count is 0.
int righeDellaGriglia(TFrmRMovimentiCoge& ricerca)
{
    return ricerca.findChild<LookupGrid*>("GrigliaCoge")->model()->rowCount();
}

} // namespace

// Quenbo's search and editor over a real archive of four ledger rows, on
// both engines, driven as the operator drives them; Coge and the record of
// its changes are read back after each step.
class FrmQuenboTest : public QObject {
    Q_OBJECT

public:
    explicit FrmQuenboTest(Engine engine)
        : m_engine(engine)
    {
    }

private:
    Engine m_engine;
    // These members are declared in order of dependence: the data module works on the session of
    // the archive and the editor on the data module. Keep the order, since members are destroyed
    // from the last to the first.
    std::unique_ptr<TestArchive> m_archive;
    std::unique_ptr<RecordingMessages> m_messaggi;
    std::unique_ptr<TDmQuenbo> m_dm;
    std::unique_ptr<TFrmQuenbo> m_editor;

    // Valid only between init and cleanup, while m_archive is set.
    Session& session() { return m_archive->session(); }
    // Reads the "text" property by name, so one helper serves line edits and other widgets that
    // have such a property. The name has to be the exact object name, as the result of findChild
    // is used directly.
    QString testo(const char* nome) { return m_editor->findChild<QWidget*>(nome)->property("text").toString(); }
    // Empty both when nothing has the focus and when the focused widget has no object name.
    QString focoSu() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }
    TZrBlinkLabel* stato() { return m_editor->findChild<TZrBlinkLabel*>("lbstato"); }
    // Matches the caption with its ampersand, so "&Ricerca" finds the button and "Ricerca" does
    // not.
    QPushButton* pulsante(const QString& testo)
    {
        for (QPushButton* pulsante : m_editor->findChildren<QPushButton*>())
            if (pulsante->text() == testo)
                return pulsante;
        // abilitati uses the result without testing it, so each caption in its list has to exist
        // in the editor.
        return nullptr;
    }
    // The buttons enabled, left to right.
    QStringList abilitati()
    {
        // The result keeps the order of the list below, and the expected lists of the tests have
        // to be written in that order too.
        QStringList nomi;
        for (const char* nome :
            { "&Ricerca", "&Annulla", "&Conferma", "&Elimina", "&Modifica", "&Inserisci", "&Uscita" })
            if (pulsante(nome)->isEnabled())
                nomi.append(nome);
        return nomi;
    }
    // One text for each change recorded, such as "MODIFICA 1/15/2026-12-01". The key is the one
    // the row has after the change; for a deletion it is the key of the deleted row.
    QStringList azioniRegistrate()
    {
        QStringList azioni;
        for (const QVariantMap& riga : righe(session(), "CogeVariazioni"))
            azioni.append(riga.value("Azione").toString() + " " + chiave(riga));
        return azioni;
    }

    // Shows the editor; its first activation opens the search, where the
    // operator does what the step says. The editor is then the active window
    // again, as a window manager makes it.
    void apri(std::function<void(TFrmRMovimentiCoge&)> ricerca)
    {
        // Shared with the callback rather than held as a plain local: if the wait below times out
        // and this function returns, the callback can still write to it.
        auto fatto = std::make_shared<bool>(false);
        // Registered before the editor is shown, because its activation opens a modal search and
        // the steps have to be waiting by then.
        quandoAppare<TFrmRMovimentiCoge>([fatto, ricerca = std::move(ricerca)](TFrmRMovimentiCoge& finestra) {
            *fatto = true;
            ricerca(finestra);
        });
        m_editor->show();
        QApplication::setActiveWindow(m_editor.get());
        // The flag is set before the steps run, so it proves only that the search appeared.
        // riattiva then waits for the search to close.
        QTRY_VERIFY(*fatto);
        riattiva();
    }
    void riattiva()
    {
        // The modal search has to be gone first: while it is open the editor cannot take the
        // keyboard.
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        QApplication::setActiveWindow(m_editor.get());
        QTRY_VERIFY(QApplication::activeWindow() == m_editor.get());
        QCoreApplication::processEvents();
    }
    // The search of one registration, chosen with Enter.
    void scegli(const QString& cassa, const QString& numero, const QString& data = {})
    {
        // The last Enter takes the row found. With criteria that match nothing, such as desk 3,
        // the same keys end in a new row instead, which is how the insertion tests begin.
        apri([=](TFrmRMovimentiCoge&) {
            cerca(cassa, numero, data);
            premi(Qt::Key_Return);
        });
    }
    // "&Ricerca" from the editor.
    void ricerca(std::function<void(TFrmRMovimentiCoge&)> passi)
    {
        // Registered before the shortcut, because tasto comes back only when the modal search has
        // closed.
        quandoAppare<TFrmRMovimentiCoge>(std::move(passi));
        tasto(Qt::Key_R, Qt::AltModifier);
        riattiva();
    }
    // Tab until the field has the focus, as the operator moves on.
    void vaiA(const QString& nome)
    {
        // The limit of 40 steps ends the loop when the field can't take the focus; the comparison
        // below then reports where the focus stopped.
        for (int passi = 0; passi < 40 && focoSu() != nome; ++passi)
            premi(Qt::Key_Tab);
        QCOMPARE(focoSu(), nome);
    }
    // Text, colour and blinking are checked together. The tests expect MODIFICA white and
    // INSERIMENTO aqua, both blinking, and VISUALIZZAZIONE yellow and still.
    void verificaStato(const QString& testo, QRgb colore, bool lampeggia)
    {
        QCOMPARE(stato()->text(), testo);
        QCOMPARE(stato()->palette().color(QPalette::WindowText), QColor(colore));
        QCOMPARE(stato()->isActive(), lampeggia);
    }

private slots:
    // The display name belongs to the whole process, so cleanupTestCase empties it again and
    // whatever runs next does not inherit it.
    void initTestCase() { QGuiApplication::setApplicationDisplayName("Quenbo"); }
    void cleanupTestCase() { QGuiApplication::setApplicationDisplayName(QString()); }

    // Qt Test calls this before each test function and before each row of its data, so no test
    // sees the changes of another.
    void init()
    {
        ORVANE_REQUIRE_ENGINE(m_engine);
        m_archive = std::make_unique<TestArchive>(m_engine, false);
        m_messaggi = std::make_unique<RecordingMessages>();
        preparaArchivioCoge(session());
        m_dm = std::make_unique<TDmQuenbo>(session());
        // Has to come after preparaArchivioCoge, which writes the agency record read here; the
        // result is dereferenced without a test.
        Table agenzia(session(), aliasTelmar, "IntestazioneAgenzia");
        m_editor = std::make_unique<TFrmQuenbo>(*m_dm, *LeggiDatiAgenzia(agenzia));
    }

    void cleanup()
    {
        // Whatever uses another object goes before it: the editor, then the data module, then the
        // archive that owns the session. Resetting an empty pointer does nothing.
        m_editor.reset();
        m_dm.reset();
        m_messaggi.reset();
        m_archive.reset();
    }

    void theChosenRowIsInModification()
    {
        scegli("1", "11");
        QVERIFY(m_editor->windowTitle().startsWith("Quenbo"));
        const Qt::WindowFlags cornice = m_editor->windowFlags();
        QVERIFY(cornice.testFlag(Qt::CustomizeWindowHint) && cornice.testFlag(Qt::WindowTitleHint));
        // The minimise and maximise hints are two bits in one constant. Masking fails if either is
        // set, while testFlag would need both.
        QVERIFY(!(cornice & (Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)));
        QCOMPARE(importiTagliati(*m_editor), QStringList());
        verificaStato("MODIFICA", colors::white, true);
        QCOMPARE(abilitati(), QStringList({ "&Ricerca", "&Annulla", "&Conferma", "&Elimina", "&Uscita" }));
        QCOMPARE(focoSu(), "dbcassa");
        QCOMPARE(testo("dbcassa"), "1");
        QCOMPARE(testo("DbNumReg"), "11");
        QCOMPARE(testo("dbdatareg"), "01/12/2026");
        QVERIFY(m_editor->findChild<QRadioButton*>()->isChecked());
        // The empty entry is an Enter whose landing field is not checked; the next Enter has to
        // reach dbCau.
        for (const char* campo : { "DbNumReg", "dbdatareg", "", "dbCau" }) {
            premi(Qt::Key_Return);
            if (*campo)
                QCOMPARE(focoSu(), campo);
        }
        QVERIFY(m_messaggi->texts().isEmpty());
    }

    // The counts come from the four starting rows. For example, 01/12/2026 matches 1/10, 1/11 and
    // 9/10, which makes 3 over two desks.
    void theSearchTakesWhatIsTyped_data()
    {
        QTest::addColumn<QString>("cassa");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("data");
        QTest::addColumn<int>("trovate");
        QTest::newRow("nothing typed: every row") << ""
                                                  << ""
                                                  << "" << 4;
        QTest::newRow("a date: every desk") << ""
                                            << ""
                                            << "01122026" << 3;
        QTest::newRow("desk and number, date left empty") << "1"
                                                          << "10"
                                                          << "" << 1;
        // Of "-x2" only 2 remains and of "-1a0" only 10, so the search is for desk 2 number 10 of
        // 02/12/2026, which is one row.
        QTest::newRow("signs and letters are not typed") << "-x2"
                                                         << "-1a0"
                                                         << "02122026" << 1;
    }
    void theSearchTakesWhatIsTyped()
    {
        QFETCH(QString, cassa);
        QFETCH(QString, numero);
        QFETCH(QString, data);
        QFETCH(int, trovate);
        // Starts at -1 so that a callback that never ran can't be taken for a search that found 0
        // rows.
        int righe = -1;
        QString fuoco;
        apri([&](TFrmRMovimentiCoge& finestra) {
            cerca(cassa, numero, data);
            righe = righeDellaGriglia(finestra);
            fuoco = focoSu();
            // Closes the search without choosing a row. The values were copied to locals first,
            // because the window is gone by the time they are compared.
            finestra.reject();
        });
        QCOMPARE(righe, trovate);
        QCOMPARE(fuoco, "GrigliaCoge");
    }

    // Each search starts from the whole table: the second one replaces the
    // first, it does not narrow it.
    void aSecondSearchReplacesTheFirst()
    {
        QList<int> righe;
        QString massimo;
        apri([&](TFrmRMovimentiCoge& finestra) {
            scrivi("2");
            // Alt+A runs the search from the desk field and leaves the focus there, so the
            // Backspace that follows removes the 2 just typed.
            tasto(Qt::Key_A, Qt::AltModifier);
            righe.append(righeDellaGriglia(finestra));
            premi(Qt::Key_Backspace);
            scrivi("1");
            tasto(Qt::Key_A, Qt::AltModifier);
            righe.append(righeDellaGriglia(finestra));
            premi(Qt::Key_Tab);
            // Eleven digits are typed and nine are kept. The largest number that can be entered,
            // 999999999, thus fits a 32-bit int.
            scrivi("12345678901");
            massimo = testoDelCampo();
            finestra.reject();
        });
        // Desk 2 has one row and desk 1 has two. Had the second search narrowed the first, it
        // would have found none.
        QCOMPARE(righe, QList<int>({ 1, 2 }));
        QCOMPARE(massimo, "123456789");
    }

    void anUnreadableDateRunsNoSearch()
    {
        int righe = -1;
        QString fuoco;
        apri([&](TFrmRMovimentiCoge& finestra) {
            // The mask puts the three digits in place as "31/1 /    ", the form that the message
            // quotes back.
            cerca("", "", "311");
            righe = righeDellaGriglia(finestra);
            fuoco = focoSu();
            // Another Enter on the same date must not get through either: the rows are still
            // closed afterwards.
            premi(Qt::Key_Return);
            finestra.reject();
        });
        // value(0) gives an empty string when no message was shown, so the comparison fails
        // without reading past the end of the list.
        QCOMPARE(m_messaggi->texts().value(0),
            "La data \"31/1 /    \" non è una data valida: scriverla per intero come gg/mm/aaaa oppure lasciarla "
            "vuota.");
        QCOMPARE(righe, 0);
        QCOMPARE(fuoco, "eddata");
        QVERIFY(!m_dm->TbCoge().isOpen());
    }

    // Closed without a search: nothing to show or change, and no button that
    // would fail on the closed rows.
    void aSearchClosedWithoutRunningLeavesOnlySearchAndExit()
    {
        // Enter only leaves the desk criterion and Escape closes the window before the date is
        // reached, so no search has run.
        apri([](TFrmRMovimentiCoge&) {
            premi(Qt::Key_Return);
            premi(Qt::Key_Escape);
        });
        verificaStato("VISUALIZZAZIONE", colors::yellow, false);
        QVERIFY(stato()->isVisible());
        QCOMPARE(abilitati(), QStringList({ "&Ricerca", "&Uscita" }));
        QVERIFY(!m_editor->findChild<QLineEdit*>("dbcassa")->isEnabled());
        // Elimina and Modifica are disabled here, so their shortcuts must neither act nor raise a
        // message.
        tasto(Qt::Key_E, Qt::AltModifier);
        tasto(Qt::Key_M, Qt::AltModifier);
        QVERIFY(m_messaggi->texts().isEmpty());

        ricerca([](TFrmRMovimentiCoge&) {
            cerca("9", "10", "");
            premi(Qt::Key_Return);
        });
        verificaStato("MODIFICA", colors::white, true);
        // Closing a later search without a choice also gives up the row that was in modification:
        // the editor goes back to the state with no rows.
        ricerca([](TFrmRMovimentiCoge& finestra) { finestra.reject(); });
        verificaStato("VISUALIZZAZIONE", colors::yellow, false);
        QCOMPARE(abilitati(), QStringList({ "&Ricerca", "&Uscita" }));
    }

    // Nothing found: a new row, "Trasferito" at NO; the desk takes 1-4 and 9
    // only, and the row is stored with its record.
    void anEmptyResultStartsAnInsertion()
    {
        // Desk 3 has no ledger row at the start, so the search finds nothing.
        scegli("3", "");
        verificaStato("INSERIMENTO", colors::aqua, true);
        QCOMPARE(abilitati(), QStringList({ "&Ricerca", "&Annulla", "&Conferma", "&Elimina", "&Uscita" }));
        QCOMPARE(testo("dbcassa"), "");
        QVERIFY(m_editor->findChild<QRadioButton*>()->isChecked());
        // The desk refuses 0, 5, 6, 7 and 8 and holds one digit: of the six keys only the 3 stays.
        scrivi("056783");
        QCOMPARE(testoDelCampo(), "3");
        premi(Qt::Key_Return);
        // Number 12 of desk 3 on 02/12/2026 is registered in Movimenti, so storing it asks
        // nothing; the empty message list at the end depends on that.
        scrivi("12");
        premi(Qt::Key_Return);
        scrivi("02122026");
        premi(Qt::Key_Return);
        QCOMPARE(testo("dbdatareg"), "02/12/2026");
        tasto(Qt::Key_C, Qt::AltModifier);
        verificaStato("VISUALIZZAZIONE", colors::yellow, false);
        QCOMPARE(abilitati(), QStringList({ "&Ricerca", "&Elimina", "&Modifica", "&Inserisci", "&Uscita" }));
        QVERIFY(!m_editor->findChild<QLineEdit*>("DbNumReg")->isEnabled());
        QVERIFY(chiaviCoge(session()).contains("3/12/2026-12-02"));
        QCOMPARE(righe(session(), "Coge").last().value("Flag").toInt(), 0);
        QCOMPARE(azioniRegistrate(), QStringList { "INSERIMENTO 3/12/2026-12-02" });
        QVERIFY(m_messaggi->texts().isEmpty());
    }

    void cancelDropsTheNewRow()
    {
        scegli("3", "");
        scrivi("4");
        // The cancelled row leaves nothing on show, so Elimina is off as well, unlike after a row
        // has been stored.
        tasto(Qt::Key_A, Qt::AltModifier);
        verificaStato("VISUALIZZAZIONE", colors::yellow, false);
        QCOMPARE(abilitati(), QStringList({ "&Ricerca", "&Modifica", "&Inserisci", "&Uscita" }));
        QCOMPARE(righe(session(), "Coge").size(), 4);
        QVERIFY(azioniRegistrate().isEmpty());
    }

    void aRowWithoutItsKeyIsRefusedNamingTheField()
    {
        scegli("3", "");
        // Leaves the desk empty. The missing key is reported by Conferma and not on leaving the
        // field.
        premi(Qt::Key_Tab);
        tasto(Qt::Key_C, Qt::AltModifier);
        QCOMPARE(m_messaggi->texts(), QStringList { "Manca la cassa della registrazione!" });
        // Polled, since the focus may reach the field a moment after the message.
        QTRY_COMPARE(focoSu(), "dbcassa");
        verificaStato("INSERIMENTO", colors::aqua, true);
        QCOMPARE(righe(session(), "Coge").size(), 4);
    }

    void aChangeIsStoredWithItsRecord()
    {
        scegli("1", "11");
        premi(Qt::Key_Tab);
        // Selects the whole number, so the digits typed next replace 11 and are not added to it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        // Number 15 of desk 1 is registered in Movimenti and has no ledger row, so the new key
        // neither raises the question nor meets an existing row.
        scrivi("15");
        tasto(Qt::Key_C, Qt::AltModifier);
        verificaStato("VISUALIZZAZIONE", colors::yellow, false);
        QCOMPARE(chiaviCoge(session()),
            QStringList({ "1/10/2026-12-01", "1/15/2026-12-01", "2/10/2026-12-02", "9/10/2026-12-01" }));
        QCOMPARE(azioniRegistrate(), QStringList { "MODIFICA 1/15/2026-12-01" });
        // The record is filed under the new number 15; the number the row had before, 11, is found
        // only in this text.
        const QString prima = righe(session(), "CogeVariazioni").value(0).value("Prima").toString();
        QVERIFY2(prima.contains("NumeroRegistrazione=11"), qPrintable(prima));
    }

    // The amounts take plain numbers of twelve digits at most, typed or
    // pasted; a refused one is named by its caption and keeps the focus.
    void theAmountsTakePlainNumbersOnly_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<bool>("incollato");
        QTest::addColumn<QString>("scritto");
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<qint64>("centesimi");
        // The e is refused while typing, so "1e5" becomes 15, that is 1500 cents. The LL suffix is
        // needed because Qt Test checks that a value has the exact type of its column, qint64.
        QTest::newRow("an exponent typed is not taken") << "dbvarie" << false << "1e5" << "" << 1500LL;
        QTest::newRow("nan pasted") << "dbEntrata" << true << "nan" << "Entrata: importo non valido 'nan'" << 0LL;
        QTest::newRow("1e300 pasted") << "dbvarie" << true << "1e300" << "Varie: importo non valido '1e300'" << 0LL;
        // Each digit is accepted while typing; the limit is applied when the amount is read as a
        // whole.
        QTest::newRow("twenty digits typed") << "dbUscita" << false << "99999999999999999999"
                                             << "Uscita: importo troppo grande (massimo 999.999.999,99)" << 0LL;
        QTest::newRow("the largest negative pasted")
            << "dbUscita" << true << "-999999999,99" << "" << -99999999999LL;
    }

    void theAmountsTakePlainNumbersOnly()
    {
        QFETCH(QString, campo);
        QFETCH(bool, incollato);
        QFETCH(QString, scritto);
        QFETCH(QString, messaggio);
        QFETCH(qint64, centesimi);
        scegli("1", "11");
        vaiA(campo);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        if (incollato) {
            // Pasting hands over the text in one piece, so letters that the keys would refuse
            // reach the check of the amount.
            QApplication::clipboard()->setText(scritto);
            premi(Qt::Key_V, Qt::ControlModifier);
        } else {
            scrivi(scritto);
        }
        tasto(Qt::Key_C, Qt::AltModifier);
        QCOMPARE(m_messaggi->texts(), messaggio.isEmpty() ? QStringList() : QStringList { messaggio });
        if (!messaggio.isEmpty()) {
            QCOMPARE(focoSu(), campo);
            // A refused amount was not stored, so the 0 in the centesimi column of those data rows
            // is never compared.
            return;
        }
        const QString colonna = campo == "dbvarie" ? "Varie" : campo == "dbEntrata" ? "ImportoEntrata" : "ImportoUscita";
        // Finds the row by its key and compares in whole cents, because a double such as
        // 999999999.99 is not exact.
        for (const QVariantMap& riga : righe(session(), "Coge"))
            if (riga.value("Cassa").toInt() == 1 && riga.value("NumeroRegistrazione").toInt() == 11)
                QCOMPARE(std::llround(riga.value(colonna).toDouble() * 100), centesimi);
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<bool>("si");
        QTest::newRow("No keeps the row") << false;
        QTest::newRow("Yes deletes it") << true;
    }
    void deleteAsksFirst()
    {
        QFETCH(bool, si);
        scegli("2", "10");
        // Queued before the shortcut: the question is asked and answered while tasto is still
        // running.
        m_messaggi->queueAnswer(si ? MessageAnswer::Yes : MessageAnswer::No);
        tasto(Qt::Key_E, Qt::AltModifier);
        QCOMPARE(m_messaggi->texts(), QStringList { domandaCancellazione });
        QCOMPARE(m_messaggi->messages().value(0).caption, "Quenbo");
        QCOMPARE(m_messaggi->messages().value(0).buttons, MessageButtons::YesNoDefaultNo);
        QCOMPARE(chiaviCoge(session()).contains("2/10/2026-12-02"), !si);
        QCOMPARE(azioniRegistrate(), si ? QStringList { "CANCELLAZIONE 2/10/2026-12-02" } : QStringList {});
        if (si) {
            verificaStato("VISUALIZZAZIONE", colors::yellow, false);
            QCOMPARE(abilitati(), QStringList({ "&Ricerca", "&Modifica", "&Inserisci", "&Uscita" }));
        } else {
            verificaStato("MODIFICA", colors::white, true);
        }
    }

    // "Trasferito" stays enabled while viewing; choosing it starts a
    // modification, never a silent change.
    void trasferitoWhileViewingStartsAModification()
    {
        scegli("9", "10");
        // Conferma with nothing changed goes back to viewing and records no change.
        tasto(Qt::Key_C, Qt::AltModifier);
        verificaStato("VISUALIZZAZIONE", colors::yellow, false);
        QVERIFY(azioniRegistrate().isEmpty());
        QVERIFY(!m_editor->findChild<QLineEdit*>("dbcassa")->isEnabled());
        tasto(Qt::Key_S, Qt::AltModifier);
        QTRY_COMPARE(stato()->text(), "MODIFICA");
        QVERIFY(m_editor->findChild<QLineEdit*>("dbcassa")->isEnabled());
        // Desk 9 is the last of the four rows in key order. Its Flag is still 0 while the change
        // is in edit and becomes 1 only with Conferma.
        QCOMPARE(righe(session(), "Coge").last().value("Flag").toInt(), 0);
        tasto(Qt::Key_C, Qt::AltModifier);
        QCOMPARE(righe(session(), "Coge").last().value("Flag").toInt(), 1);
        QCOMPARE(azioniRegistrate(), QStringList { "MODIFICA 9/10/2026-12-01" });
    }

    void aNewSearchDropsAPendingChange()
    {
        scegli("1", "10");
        // Changes desk 1 to 3 in the field without confirming; the new search must drop this
        // without asking.
        premi(Qt::Key_Backspace);
        scrivi("3");
        ricerca([](TFrmRMovimentiCoge&) {
            cerca("2", "", "");
            premi(Qt::Key_Return);
        });
        verificaStato("MODIFICA", colors::white, true);
        QCOMPARE(testo("dbcassa"), "2");
        QCOMPARE(chiaviCoge(session()).first(), "1/10/2026-12-01");
        QVERIFY(azioniRegistrate().isEmpty());
    }

    // The accounts are typed in their three parts and stored with the row.
    void theAccountsAreChangedByKeys()
    {
        scegli("1", "10");
        QCOMPARE(testo("edMastroP"), "10");
        QCOMPARE(testo("edDesPartita"), "CASSA CONTANTI");
        vaiA("edMastroP");
        scrivi("30");
        premi(Qt::Key_Return);
        scrivi("00");
        premi(Qt::Key_Return);
        // The three parts are joined in order when stored: 30, 00 and 0001 give "30000001". The
        // description follows once the last part is left.
        scrivi("0001");
        premi(Qt::Key_Return);
        QCOMPARE(testo("edDesPartita"), "ALTRI CONTI");
        tasto(Qt::Key_C, Qt::AltModifier);
        verificaStato("VISUALIZZAZIONE", colors::yellow, false);
        QCOMPARE(righe(session(), "Coge").first().value("Conto").toString(), "30000001");
        QCOMPARE(azioniRegistrate(), QStringList { "MODIFICA 1/10/2026-12-01" });
        QVERIFY(!m_editor->findChild<QLineEdit*>("edMastroP")->isEnabled());
        QVERIFY(!m_editor->findChild<QLineEdit*>("edDesContropartita")->isEnabled());
    }

    // A new row shows no account of the row seen before, and stores none.
    void theAccountsFollowTheRow()
    {
        scegli("1", "10");
        // Annulla leaves the row on show with its accounts, so the fields are filled when the
        // insertion starts and have to be emptied by it.
        tasto(Qt::Key_A, Qt::AltModifier);
        QCOMPARE(testo("edMastroP"), "10");
        tasto(Qt::Key_I, Qt::AltModifier);
        verificaStato("INSERIMENTO", colors::aqua, true);
        for (const char* nome : { "edMastroP", "EdContoP", "edScontoP", "edMastroC", "edDesPartita" })
            QCOMPARE(testo(nome), "");
        scrivi("4");
        premi(Qt::Key_Return);
        scrivi("8");
        premi(Qt::Key_Return);
        scrivi("01122026");
        premi(Qt::Key_Return);
        tasto(Qt::Key_C, Qt::AltModifier);
        // The new row 4/8 sorts after 1/10, 1/11 and 2/10 and before 9/10, hence index 3.
        const QVariantMap nuova = righe(session(), "Coge").value(3);
        QCOMPARE(chiave(nuova), "4/8/2026-12-01");
        QVERIFY(nuova.value("Conto").toString().isEmpty());
        QVERIFY(nuova.value("Contropartita").toString().isEmpty());
    }

    // An agent reason gives the agents' mastro and conto alone: the operator
    // types the agent's sottoconto.
    void anAgentReasonLeavesTheSottocontoEmpty()
    {
        scegli("1", "10");
        vaiA("dbCau");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        scrivi("AGE");
        premi(Qt::Key_Return);
        QCOMPARE(testo("edMastroP"), "10");
        QCOMPARE(testo("EdContoP"), "20");
        QCOMPARE(testo("edScontoP"), "");
        // The field holds mastro and conto joined, 10 and 20, with nothing for the sottoconto. The
        // row is still in edit and this reads its buffer, not the archive.
        QCOMPARE(m_dm->TbCoge().fieldByName("Conto").asString(), "1020");
    }

    void f2StoresTheRowAndEnds()
    {
        scegli("1", "10");
        premi(Qt::Key_Backspace);
        // Desk 2 number 10 of 01/12/2026 is registered in Movimenti, so the question of F2 is the
        // only one. It differs from the existing ledger row 2/10 by its date alone.
        scrivi("2");
        vaiA("dbCau");
        m_messaggi->queueAnswer(MessageAnswer::Yes);
        premi(Qt::Key_F2);
        QCOMPARE(m_messaggi->texts(), QStringList { "Confermi la registrazione?" });
        QCOMPARE(m_messaggi->messages().value(0).caption, "Aggancio contabile");
        QVERIFY(!m_editor->isVisible());
        // After the change the keys run 1/11, 2/10 of 01/12, 2/10 of 02/12 and 9/10, so the moved
        // row is second.
        QCOMPARE(chiaviCoge(session()).value(1), "2/10/2026-12-01");
        QCOMPARE(azioniRegistrate(), QStringList { "MODIFICA 2/10/2026-12-01" });
    }

    void escEndsWithoutStoringOrAsking()
    {
        scegli("1", "10");
        premi(Qt::Key_Backspace);
        scrivi("2");
        // Leaves the desk field with its change made, so Escape has two altered fields to drop,
        // one already left and one still being typed.
        vaiA("dbDesAggiuntiva");
        scrivi("NOTA");
        premi(Qt::Key_Escape);
        QVERIFY(!m_editor->isVisible());
        QVERIFY(m_messaggi->texts().isEmpty());
        QCOMPARE(chiaviCoge(session()).first(), "1/10/2026-12-01");
        QVERIFY(righe(session(), "Coge").first().value("DescrizioneAggiuntiva").toString().isEmpty());
        QVERIFY(azioniRegistrate().isEmpty());
    }

    // A key that names no registration of Movimenti is stored only on Yes;
    // No, the answer Enter gives, keeps the row in edit as typed, with the
    // keyboard back on the desk.
    void anUnknownRegistrationIsStoredOnlyOnYes_data()
    {
        QTest::addColumn<bool>("nuova");
        QTest::addColumn<bool>("f2");
        QTest::addColumn<bool>("si");
        QTest::newRow("new number 999, No") << true << false << false;
        QTest::newRow("new number 999, Yes") << true << false << true;
        QTest::newRow("number changed to 777, No") << false << false << false;
        QTest::newRow("number changed to 777, Yes") << false << false << true;
        QTest::newRow("number changed to 777, F2, No: the editor stays") << false << true << false;
        QTest::newRow("number changed to 777, F2, Yes: stored and ended") << false << true << true;
    }
    void anUnknownRegistrationIsStoredOnlyOnYes()
    {
        QFETCH(bool, nuova);
        QFETCH(bool, f2);
        QFETCH(bool, si);
        if (nuova) {
            scegli("3", "");
            scrivi("3");
            premi(Qt::Key_Return);
            scrivi("999");
            premi(Qt::Key_Return);
            scrivi("02122026");
            premi(Qt::Key_Return);
        } else {
            scegli("2", "10");
            premi(Qt::Key_Tab);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            scrivi("777");
            premi(Qt::Key_Return);
        }
        // The question shows the number padded to five digits, 999 as 00999, while the key of the
        // ledger row keeps it plain.
        const QString domanda = nuova
            ? "La registrazione 00999 del 02/12/2026 non esiste in archivio. Registro comunque?"
            : "La registrazione 00777 del 02/12/2026 non esiste in archivio. Registro comunque?";
        const QString chiaveNuova = nuova ? "3/999/2026-12-02" : "2/777/2026-12-02";
        // F2 asks its own question first, so its text goes in front and its Yes is queued ahead of
        // the answer to the second one.
        QStringList domande { domanda };
        if (f2) {
            vaiA("dbCau");
            m_messaggi->queueAnswer(MessageAnswer::Yes);
            domande.prepend("Confermi la registrazione?");
        }
        // For No nothing is queued, and the outcome expected is that of the default answer.
        if (si)
            m_messaggi->queueAnswer(MessageAnswer::Yes);
        if (f2)
            premi(Qt::Key_F2);
        else
            tasto(Qt::Key_C, Qt::AltModifier);

        QCOMPARE(m_messaggi->texts(), domande);
        const Message chiesta = m_messaggi->messages().last();
        QCOMPARE(chiesta.caption, "Quenbo");
        QCOMPARE(chiesta.buttons, MessageButtons::YesNoDefaultNo);
        QCOMPARE(chiaviCoge(session()).contains(chiaveNuova), si);
        // The old key disappears only when the existing row is renumbered and stored. An insertion
        // or a No leaves it in place.
        QCOMPARE(chiaviCoge(session()).contains("2/10/2026-12-02"), nuova || !si);
        QCOMPARE(azioniRegistrate(),
            si ? QStringList { (nuova ? "INSERIMENTO " : "MODIFICA ") + chiaveNuova } : QStringList {});
        // Only F2 with both questions answered Yes ends the editor. Conferma keeps it open in
        // either case.
        QCOMPARE(m_editor->isVisible(), !(f2 && si));
        if (si)
            return;
        verificaStato(nuova ? "INSERIMENTO" : "MODIFICA", nuova ? colors::aqua : colors::white, true);
        QCOMPARE(testo("DbNumReg"), nuova ? "999" : "777");
        QTRY_COMPARE(focoSu(), "dbcassa");
    }

    // Another desk changed or deleted the row after this editor showed it:
    // the save and the delete are refused with the message, the archive
    // keeps the other desk's values, no record is added, and what was typed
    // stays in the fields.
    void aRowChangedOnAnotherDeskIsNotOverwritten_data()
    {
        QTest::addColumn<bool>("altraCancella");
        QTest::addColumn<bool>("elimina");
        QTest::newRow("changed there, Conferma here") << false << false;
        QTest::newRow("changed there, Elimina here") << false << true;
        QTest::newRow("deleted there, Conferma here") << true << false;
        QTest::newRow("deleted there, Elimina here") << true << true;
    }
    void aRowChangedOnAnotherDeskIsNotOverwritten()
    {
        QFETCH(bool, altraCancella);
        QFETCH(bool, elimina);
        scegli("1", "11");
        vaiA("dbDesAggiuntiva");
        scrivi("NOTA");
        premi(Qt::Key_Return);

        // A second session on the same archive plays the other desk. It uses the data module
        // without an editor, and is declared before it so that it outlives it.
        auto altraPostazione = m_archive->otherSession();
        TDmQuenbo altra(*altraPostazione);
        altra.ApriRicerca(TDmQuenbo::Criteri { 1, 11, {} });
        if (altraCancella) {
            altra.EliminaCoge();
        } else {
            altra.ModificaCoge();
            // Changes a field outside the key, so the row can still be found and only its contents
            // differ from what the editor read.
            altra.TbCoge().fieldByName("Causale").setValue("C09");
            altra.SalvaCoge();
        }

        // Elimina asks before it touches the archive, so the refusal comes after a Yes and is the
        // last text, not the first.
        if (elimina)
            m_messaggi->queueAnswer(MessageAnswer::Yes);
        tasto(elimina ? Qt::Key_E : Qt::Key_C, Qt::AltModifier);
        QCOMPARE(m_messaggi->texts().last(), registrazioneCambiata);
        QCOMPARE(m_messaggi->messages().last().caption, "Errore");
        if (!elimina) {
            verificaStato("MODIFICA", colors::white, true);
            QCOMPARE(testo("dbDesAggiuntiva"), "NOTA");
        }
        const QList<QVariantMap> archivio = righe(session(), "Coge");
        QCOMPARE(chiaviCoge(session()).contains("1/11/2026-12-01"), !altraCancella);
        if (!altraCancella) {
            // Index 1 is row 1/11 in key order. The other desk's reason is there and the note
            // typed here is not.
            QCOMPARE(archivio[1].value("Causale").toString(), "C09");
            QVERIFY(archivio[1].value("DescrizioneAggiuntiva").toString().isEmpty());
        }
        // The one record is the other desk's own; the refused save or delete adds none.
        QCOMPARE(azioniRegistrate(),
            QStringList { QString(altraCancella ? "CANCELLAZIONE" : "MODIFICA") + " 1/11/2026-12-01" });
    }

    void uscitaAsksOnlyWhenSomethingChanged_data()
    {
        QTest::addColumn<QString>("scritto");
        QTest::addColumn<QList<MessageAnswer>>("risposte");
        QTest::addColumn<QStringList>("domande");
        QTest::addColumn<bool>("chiusa");
        QTest::addColumn<bool>("daFinestra"); // closed by the window manager (Alt+F4) instead of Alt+U
        // Runs the three cases once for each way of closing, so both have to ask the same question
        // under the same conditions.
        for (const bool daFinestra : { false, true }) {
            const char* come = daFinestra ? "Alt+F4" : "Alt+U";
            QTest::addRow("%s, no change: closes at once", come)
                << "" << QList<MessageAnswer> {} << QStringList {} << true << daFinestra;
            QTest::addRow("%s, a change, No: stays", come)
                << "3" << QList<MessageAnswer> { MessageAnswer::No } << QStringList { domandaUscita } << false
                << daFinestra;
            QTest::addRow("%s, a change, Yes: closes", come)
                << "3" << QList<MessageAnswer> { MessageAnswer::Yes } << QStringList { domandaUscita } << true
                << daFinestra;
        }
    }
    void uscitaAsksOnlyWhenSomethingChanged()
    {
        QFETCH(QString, scritto);
        QFETCH(QList<MessageAnswer>, risposte);
        QFETCH(QStringList, domande);
        QFETCH(bool, chiusa);
        QFETCH(bool, daFinestra);
        scegli("1", "10");
        if (!scritto.isEmpty()) {
            premi(Qt::Key_Backspace);
            scrivi(scritto);
        }
        for (MessageAnswer risposta : risposte)
            m_messaggi->queueAnswer(risposta);
        // close() sends the close event directly, as a window manager would, without passing
        // through the Uscita button.
        if (daFinestra)
            m_editor->close();
        else
            tasto(Qt::Key_U, Qt::AltModifier);
        QCOMPARE(m_messaggi->texts(), domande);
        // With no change the list is empty and this loop checks nothing; the comparison of the
        // texts above covers that case.
        for (const Message& domanda : m_messaggi->messages())
            QCOMPARE(domanda.buttons, MessageButtons::YesNoDefaultNo);
        QCOMPARE(m_editor->isVisible(), !chiusa);
        if (!chiusa)
            verificaStato("MODIFICA", colors::white, true);
        // Holds after Yes too: leaving drops the typed desk 3, so the first key is still that of
        // desk 1.
        QCOMPARE(chiaviCoge(session()).first(), "1/10/2026-12-01");
        QVERIFY(azioniRegistrate().isEmpty());
    }
};

// The engine named here reaches the constructor. The moc include has to stay below the class,
// because Q_OBJECT is used in a source file and the generated code needs the full definition.
ORVANE_TEST_WITH(FrmQuenboTest, sqlite, Engine::Sqlite)
ORVANE_TEST_WITH(FrmQuenboTest, postgres, Engine::Postgres)

#include "tst_FrmQuenbo.moc"
