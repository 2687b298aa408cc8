/*
 * Drives the main screen with key presses and checks the focus, the texts shown, the header row,
 * the recorded messages and the local work tables. The helpers premi and scrivi take no target
 * widget, so a test first moves the focus to the field it wants to type in. A handler for a dialog
 * is set with quandoAppare before the key that opens the dialog, and its steps run while the
 * dialog is up. init builds archive, message recorder, data module and screen in that order, and
 * cleanup takes them down in reverse.
 */
#include "Operatore.h"
#include "TestArchive.h"
#include "TestRegistry.h"
#include "posting/Postazione.h"

#include "archive/Aliases.h"
#include "archive/Table.h"
#include "suite/DatiAgenzia.h"
#include "suite/RecordingMessages.h"
#include "vellor/TDmVellor.h"
#include "vellor/TFrmRicercaCausaliMastrino.h"
#include "vellor/TFrmTitoliDaVellor.h"
#include "vellor/TFrmVellor.h"

#include <QLabel>
#include <QLineEdit>

using namespace orvane;
using namespace orvane::test;

namespace {

// Compared as a whole with the recorded message, so any change of wording or line break in the
// screen must be made here too.
constexpr char avvisoMO01[]
    = "Impossibile effettuare una registrazione di Riporto Saldi con questo Programma!\nUtilizzare il programma 'Ambrel'.";
// The two legends tell the phases apart on the screen itself, beside what fase() returns.
constexpr char legendaImmissione[] = "F2 = Termina - ESC = Abbandona - ALT+U = Uscita";
constexpr char legendaConferma[] = "F3 = Modifica - F9 = Registra - ESC = Abbandona - ALT+U = Uscita";

} // namespace

// The main screen over a real archive of three advances (two of policy
// 00000123, one of 00000456 in the historical archive), typed into as the
// operator types: the reason field and its checks, the policy, the F2
// sequence up to the advances dialog, Esc and the phases.
class FrmVellorTest : public QObject {
    Q_OBJECT

public:
    explicit FrmVellorTest(Engine engine)
        : m_engine(engine)
    {
    }

private:
    Engine m_engine;
    // The order matters: the screen refers to the data module, which works on the session of the
    // archive. Members are destroyed from the last to the first, so the order holds even without
    // cleanup.
    std::unique_ptr<TestArchive> m_archive;
    std::unique_ptr<RecordingMessages> m_messaggi;
    std::unique_ptr<TDmVellor> m_dm;
    std::unique_ptr<TFrmVellor> m_schermo;

    // Finds a field by its object name; an unknown name gives null, which the callers do not
    // expect.
    QLineEdit* campo(const char* nome) { return m_schermo->findChild<QLineEdit*>(nome); }
    // Reads the "text" property instead of casting, so the same call serves labels and line edits.
    // The name must exist on the screen.
    QString testo(const char* nome) { return m_schermo->findChild<QWidget*>(nome)->property("text").toString(); }
    // Without a focused widget it gives an empty string, so a comparison fails with a readable
    // difference instead of a crash.
    QString focoSu() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }
    QString causaleDellaTestata() { return m_dm->TbMovimentiTmp().fieldByName("CausaleMastrino").asString(); }
    // Counts the rows of the local work table that holds the advances on offer: 3 on a new header,
    // 2 once policy 00000123 is loaded.
    int anticipiCaricati() { return leggiRighe(m_archive->session(), aliasTelmarLocale, "Vellor").size(); }

private slots:
    void init()
    {
        ORVANE_REQUIRE_ENGINE(m_engine);
        m_archive = std::make_unique<TestArchive>(m_engine);
        // Made before the screen, so that messages shown while the screen starts are recorded as
        // well.
        m_messaggi = std::make_unique<RecordingMessages>();
        Session& session = m_archive->session();
        preparaArchivio(session);
        // MO01 is added for the refusal tests. It also becomes the first row of the reason lookup,
        // ahead of MO25, which f4ChoosesTheReason relies on.
        aggiungiRiga(session, aliasTelmar, "CausaliMastrino", { { "Causale", "MO01" }, { "Descrizione", "RIPORTO SALDI" } });
        aggiungiTitolo(session, aliasTelmar, "00000123", "0000000001", 100.0, "ROSSI");
        aggiungiTitolo(session, aliasTelmar, "00000123", "0000000002", 50.5, "ROSSI");
        aggiungiTitolo(session, aliasTelmarStorico, "00000456", "0000000003", 20.0, "VERDI");
        m_dm = std::make_unique<TDmVellor>(session);
        m_dm->AliasEd().setConfigMode(ConfigMode(AliasSource::Persistent) | AliasSource::Session);
        m_schermo = std::make_unique<TFrmVellor>(*m_dm, *LeggiDatiAgenzia(m_dm->TbAgenzia()));
        // The window has to be active, because QApplication::focusWidget(), on which focoSu rests,
        // follows the active window.
        QVERIFY(mostraAttiva(*m_schermo));
    }

    void cleanup()
    {
        m_schermo.reset();
        m_dm.reset();
        m_messaggi.reset();
        m_archive.reset();
    }

    void startsOnANewHeader()
    {
        QVERIFY(m_schermo->windowTitle().startsWith("Vellor"));
        QCOMPARE(m_schermo->size(), QSize(800, 553));
        QCOMPARE(testo("LbNumero"), "00042");
        QCOMPARE(testo("LbData"), "14/12/2026");
        QCOMPARE(testo("Legenda"), legendaImmissione);
        QCOMPARE(focoSu(), "DbCM");
        QVERIFY(m_schermo->findChild<QLabel*>("htCausale")->isVisible());
        QCOMPARE(anticipiCaricati(), 3);
        // Tab leaves the reason and Return leaves the description: both keys move on to the next
        // field.
        premi(Qt::Key_Tab);
        QCOMPARE(focoSu(), "dbDsOperazione");
        premi(Qt::Key_Return);
        QCOMPARE(focoSu(), "edPolizza");
        QVERIFY(m_messaggi->texts().isEmpty());
    }

    void leavingTheReason_data()
    {
        // The first column is what is typed; the others are the code in the header row, the
        // description shown, the object name of the focused field and the messages, all as found
        // after Return.
        QTest::addColumn<QString>("scritto");
        QTest::addColumn<QString>("causale");
        QTest::addColumn<QString>("descrizione");
        QTest::addColumn<QString>("fuoco");
        QTest::addColumn<QStringList>("messaggi");
        QTest::newRow("empty becomes MO34") << "" << "MO34" << "INCASSO ANTICIPI" << "dbDsOperazione" << QStringList {};
        // Typed in lower case and expected in capitals in the header row.
        QTest::newRow("a known code") << "mo25" << "MO25" << "RENDICONTI" << "dbDsOperazione" << QStringList {};
        QTest::newRow("an unknown code goes on")
            << "XX99" << "XX99" << "MOVIMENTO NON CODIFICATO!" << "dbDsOperazione" << QStringList {};
        // The refusal does not clear the code: MO01 is in the header row, but no description is
        // shown and the focus does not move.
        QTest::newRow("MO01 is refused") << "MO01" << "MO01" << "" << "DbCM" << QStringList { avvisoMO01 };
    }

    // Esc in the reason lookup: the reason keeps the focus, it alone shows
    // the focus colour, and its hint is back.
    void escInTheReasonLookupLeavesTheReasonAsItWas()
    {
        quandoAppare<TFrmRicercaCausaliMastrino>([](TFrmRicercaCausaliMastrino&) { premi(Qt::Key_Escape); });
        premi(Qt::Key_F4);
        // The lookup was a window of its own, so the screen is activated again before focus and
        // colours are read.
        QApplication::setActiveWindow(m_schermo.get());
        QVERIFY(QTest::qWaitForWindowActive(m_schermo.get()));
        QTRY_COMPARE(focoSu(), "DbCM");
        QStringList colorati;
        // A field counts as coloured when its base colour equals its own ColorOnFocus property;
        // fields without a valid colour there are passed over. Comparing the whole list catches
        // both a second field left coloured and a reason that lost its colour.
        for (const QLineEdit* campo : m_schermo->findChildren<QLineEdit*>()) {
            const QColor fuoco = campo->property("ColorOnFocus").value<QColor>();
            if (fuoco.isValid() && campo->palette().color(QPalette::Base) == fuoco)
                colorati << campo->objectName();
        }
        QCOMPARE(colorati, QStringList { "DbCM" });
        QVERIFY(m_schermo->findChild<QLabel*>("htCausale")->isVisible());
    }

    void leavingTheReason()
    {
        QFETCH(QString, scritto);
        QFETCH(QString, causale);
        QFETCH(QString, descrizione);
        QFETCH(QString, fuoco);
        QFETCH(QStringList, messaggi);
        scrivi(scritto);
        // Typing hides the hint. The row that types nothing is let through, since its hint is
        // still showing at this point.
        QVERIFY(!m_schermo->findChild<QLabel*>("htCausale")->isVisible() || scritto.isEmpty());
        premi(Qt::Key_Return);
        // Polls while events are processed, so that a focus change queued by leaving the field is
        // awaited before the other values are read.
        QTRY_COMPARE(focoSu(), fuoco);
        QCOMPARE(causaleDellaTestata(), causale);
        QCOMPARE(testo("edCM"), descrizione);
        QCOMPARE(m_messaggi->texts(), messaggi);
        // The hint may be visible only where the focus stayed on the reason, which is the MO01
        // row.
        QVERIFY(!m_schermo->findChild<QLabel*>("htCausale")->isVisible() || fuoco == "DbCM");
    }

    // The lookup opens under the field at the "MOVIMENTO" caption and its
    // choice is checked when the field is left.
    void f4ChoosesTheReason()
    {
        // Filled by the handler while the lookup is open, and compared after the F4 press has
        // returned with the lookup closed.
        QRect posto;
        quandoAppare<TFrmRicercaCausaliMastrino>([&posto](TFrmRicercaCausaliMastrino& ricerca) {
            posto = ricerca.frameGeometry();
            // The lookup opens on MO01, the first row, so one step down reaches MO25.
            premi(Qt::Key_Down);
            premi(Qt::Key_Return);
        });
        premi(Qt::Key_F4);
        QLineEdit* dbcm = campo("DbCM");
        // The expected top lies 15 pixels below the lower edge of the field, in screen
        // coordinates.
        QCOMPARE(posto.top(), dbcm->mapToGlobal(QPoint(0, dbcm->height() + 15)).y());
        QCOMPARE(posto.left(), m_schermo->findChild<QLabel*>("lbMovimento")->mapToGlobal(QPoint(0, 0)).x());
        QTRY_COMPARE(focoSu(), "DbCM");
        QCOMPARE(dbcm->text(), "MO25");
        QCOMPARE(causaleDellaTestata(), "MO25");
        QCOMPARE(testo("edCM"), "RENDICONTI");
        QVERIFY(m_messaggi->texts().isEmpty());
    }

    // 123 becomes 00000123 and leaving the field runs the F2 sequence: the
    // advances of that policy only; no marks leave the squaring at zero, so
    // no giro-conto and the entry phase stays.
    void leavingThePolicyLoadsItsAdvances()
    {
        premi(Qt::Key_Tab);
        premi(Qt::Key_Tab);
        // The dash and the letter are dropped while typing; the zeros in front are added later,
        // when the field is left.
        scrivi("1-a23");
        QCOMPARE(testo("edPolizza"), "123");
        // No row count can be -1, so the check for 2 also fails when the dialog does not appear.
        int mostrati = -1;
        quandoAppare<TFrmTitoliDaVellor>([&mostrati, this](TFrmTitoliDaVellor&) {
            // Counted while the dialog is open, when the third advance, of policy 00000456, must
            // already be out of the work table.
            mostrati = anticipiCaricati();
            premi(Qt::Key_F2);
        });
        premi(Qt::Key_Return);
        QTRY_COMPARE(mostrati, 2);
        QCOMPARE(testo("edPolizza"), "00000123");
        QCOMPARE(testo("edSquadratura"), "0,00");
        QCOMPARE(m_schermo->fase(), TFrmVellor::Fase::Immissione);
        QCOMPARE(testo("Legenda"), legendaImmissione);
        QVERIFY(m_messaggi->texts().isEmpty());
    }

    void noAdvancesForThePolicy()
    {
        premi(Qt::Key_Tab);
        premi(Qt::Key_Tab);
        scrivi("999");
        premi(Qt::Key_Return);
        // The message is expected in place of the advances dialog, for which no handler is set
        // here.
        QTRY_COMPARE(m_messaggi->texts(), QStringList { "Non ci sono Anticipi da saldare!" });
        QCOMPARE(m_schermo->fase(), TFrmVellor::Fase::Immissione);
    }

    // F2 and F9 never run with the carry-over reason in the field: the
    // warning comes again and the focus stays on the reason.
    void theCarryOverReasonStopsF2()
    {
        scrivi("MO01");
        premi(Qt::Key_F2);
        QCOMPARE(m_messaggi->texts(), QStringList { avvisoMO01 });
        QCOMPARE(focoSu(), "DbCM");
        QCOMPARE(m_schermo->fase(), TFrmVellor::Fase::Immissione);
    }

    void escStartsAgainWithTheSameNumber()
    {
        scrivi("MO25");
        premi(Qt::Key_Tab);
        scrivi("UNA DESCRIZIONE");
        // Called directly to reach the confirm phase without walking through the advances and the
        // giro-conto.
        m_schermo->FaseConferma();
        QCOMPARE(testo("Legenda"), legendaConferma);
        QCOMPARE(focoSu(), "TF8");
        premi(Qt::Key_Escape);
        // Nothing was booked, so the number is still free and is offered again.
        QCOMPARE(testo("LbNumero"), "00042");
        QCOMPARE(testo("Legenda"), legendaImmissione);
        QCOMPARE(focoSu(), "DbCM");
        QCOMPARE(testo("DbCM"), "");
        QCOMPARE(testo("dbDsOperazione"), "");
        QCOMPARE(testo("edCM"), "");
        QCOMPARE(anticipiCaricati(), 3);
        QCOMPARE(leggiRighe(m_archive->session(), aliasTelmarLocale, "ColonneTmp").size(), 4);
        QVERIFY(m_messaggi->texts().isEmpty());
    }

    // In the confirm phase the reason refuses the focus; F3 gives it back.
    void f3ReturnsToTheEntryPhase()
    {
        m_schermo->FaseConferma();
        campo("DbCM")->setFocus();
        QCOMPARE(focoSu(), "TF8");
        premi(Qt::Key_F3);
        QCOMPARE(m_schermo->fase(), TFrmVellor::Fase::Immissione);
        QCOMPARE(focoSu(), "DbCM");
        // The reason was left empty, so the header row holds MO34, as in the first row of
        // leavingTheReason_data.
        QCOMPARE(causaleDellaTestata(), "MO34");
    }
};

// The class is registered once for each engine, and the constructor receives the engine that init
// then builds the archive on.
ORVANE_TEST_WITH(FrmVellorTest, sqlite, Engine::Sqlite)
ORVANE_TEST_WITH(FrmVellorTest, postgres, Engine::Postgres)

#include "tst_FrmVellor.moc"
