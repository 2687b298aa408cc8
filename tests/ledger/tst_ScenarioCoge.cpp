/*
 * Drives one booking on the Vellor screen entirely by keys, from choosing receipts to the ledger
 * rows, once per database engine. Each modal dialog gets its operator steps through a handler set
 * before the key that leads to it. The handlers of the ledger dialogs note the amounts and origin
 * texts they see, and the test compares these with the stored rows after the screen is back at
 * data entry.
 */
#include "ArchivioCoge.h"
#include "Operatore.h"
#include "TestArchive.h"
#include "TestRegistry.h"

#include "archive/Aliases.h"
#include "finance/TFrmConfermaReg.h"
#include "finance/TFrmGCF.h"
#include "ledger/AggancioCoge.h"
#include "ledger/TFrmTrasferimentoCoge.h"
#include "suite/DatiAgenzia.h"
#include "suite/RecordingMessages.h"
#include "vellor/TDmVellor.h"
#include "vellor/TFrmTitoliDaVellor.h"
#include "vellor/TFrmVellor.h"

#include <QLabel>
#include <QLineEdit>

using namespace orvane;
using namespace orvane::test;

// A whole Vellor booking with the general ledger kept: two receipts marked
// (one of premium 0), 60 in cash, the rest compensated on the agents'
// column; the ledger dialogs that follow, one per agent amount, and the Coge
// rows they leave. Each dialog names the booked registration and the receipt
// or row its amount comes from.
class ScenarioCogeTest : public QObject {
    Q_OBJECT

public:
    explicit ScenarioCogeTest(Engine engine)
        : m_engine(engine)
    {
    }

private:
    Engine m_engine;
    std::unique_ptr<TestArchive> m_archive;
    std::unique_ptr<RecordingMessages> m_messaggi;
    std::unique_ptr<TDmVellor> m_dm;
    std::unique_ptr<AggancioCoge> m_aggancio;
    std::unique_ptr<TFrmVellor> m_schermo;
    // Filled in step with m_origini, one entry per ledger dialog in the order they appear, so
    // equal indexes belong to the same dialog.
    QStringList m_importi;
    QStringList m_origini;

    // Reads from whichever modal dialog is active; if that is not a ledger dialog the result is an
    // empty string.
    static QString testo(const char* nome)
    {
        auto* dialogo = qobject_cast<TFrmTrasferimentoCoge*>(QApplication::activeModalWidget());
        return dialogo ? dialogo->findChild<QLineEdit*>(nome)->text() : QString();
    }

    // One ledger dialog: the amounts it shows are noted, the reason typed,
    // F2 answered Yes; then the next dialog, if any.
    void aggancio(QStringList causali)
    {
        // Ends the recursion: one dialog is awaited for each reason in the list.
        if (causali.isEmpty())
            return;
        // The lambda is mutable because takeFirst shortens its own copy of the list; with { "020",
        // "001" } the first dialog gets 020 and { "001" } is passed on.
        quandoAppare<TFrmTrasferimentoCoge>(
            [this, causali](TFrmTrasferimentoCoge&) mutable {
                m_importi << testo("dbEntrata") + "/" + testo("dbUscita");
                m_origini << QApplication::activeModalWidget()->findChild<QLabel*>("lbOrigine")->text();
                scrivi(causali.takeFirst());
                premi(Qt::Key_Return);
                // The answer and the next handler are both set up before F2, since that key raises
                // the question and, once the row is confirmed, the next dialog can follow.
                m_messaggi->queueAnswer(MessageAnswer::Yes);
                aggancio(causali);
                premi(Qt::Key_F2);
            },
            500);
    }

private slots:
    void init()
    {
        ORVANE_REQUIRE_ENGINE(m_engine);
        m_archive = std::make_unique<TestArchive>(m_engine);
        m_messaggi = std::make_unique<RecordingMessages>();
        Session& session = m_archive->session();
        preparaArchivioCoge(session);
        aggiungiTitolo(session, aliasTelmar, "00000123", "0000000001", 100.0, "ROSSI");
        aggiungiTitolo(session, aliasTelmar, "00000123", "0000000002", 0.0, "ROSSI");
        m_dm = std::make_unique<TDmVellor>(session);
        m_dm->AliasEd().setConfigMode(ConfigMode(AliasSource::Persistent) | AliasSource::Session);
        m_aggancio = std::make_unique<AggancioCoge>(session);
        m_dm->collegaAggancio(m_aggancio.get());
        m_schermo = std::make_unique<TFrmVellor>(*m_dm, *LeggiDatiAgenzia(m_dm->TbAgenzia()));
        QVERIFY(mostraAttiva(*m_schermo));
    }

    void cleanup()
    {
        // The screen goes before the data module it refers to, and the module before the
        // AggancioCoge whose raw pointer it was given. Plain member destruction would drop
        // m_aggancio ahead of m_dm.
        m_schermo.reset();
        m_dm.reset();
        m_aggancio.reset();
        m_messaggi.reset();
        m_archive.reset();
    }

    void bookingEndsWithItsLedgerRows()
    {
        quandoAppare<TFrmTitoliDaVellor>([](TFrmTitoliDaVellor&) {
            scrivi("s");
            premi(Qt::Key_Down);
            scrivi("s");
            premi(Qt::Key_F2);
        });
        quandoAppare<TFrmGCF>(
            [](TFrmGCF&) {
                scrivi("60");
                premi(Qt::Key_F2);
                premi(Qt::Key_F2);
            },
            500);
        premi(Qt::Key_Tab);
        scrivi("saldo anticipi");
        premi(Qt::Key_Tab);
        scrivi("123");
        premi(Qt::Key_Return);
        // Polls while events run, so F9 is not pressed before the receipts and cash dialogs are
        // done.
        QTRY_COMPARE(m_schermo->fase(), TFrmVellor::Fase::Conferma);

        quandoAppare<TFrmConfermaReg>([](TFrmConfermaReg&) { scrivi("c"); });
        aggancio({ "020", "001" });
        premi(Qt::Key_F9);
        QTRY_COMPARE(m_schermo->fase(), TFrmVellor::Fase::Immissione);

        // The receipt of premium 0 brings no dialog. The second amount is what the cash leaves
        // open: 100 - 60 = 40, on the outgoing side.
        QCOMPARE(m_importi, (QStringList { "100,00/0,00", "0,00/40,00" }));
        // value() gives an empty string when a dialog never came, so the comparison fails instead
        // of reading past the list.
        QCOMPARE(m_origini.value(0),
            "Registrazione n. 00042 del 14/12/2026, cassa 1: già registrata.\n"
            "Quietanza 0000000001 della polizza 00000123 (ROSSI): entrata 100,00\n"
            "Con <ESC> questo importo non viene riportato in contabilità generale.");
        QCOMPARE(m_origini.value(1).section('\n', 1, 1), "Riga ROSSI (Acc/Add): uscita 40,00");
        QCOMPARE(righeCoge(m_archive->session(),
                     { "Cassa", "NumeroRegistrazione", "DataRegistrazione", "Causale", "Conto", "Contropartita",
                         "ImportoEntrata", "ImportoUscita", "DataDocumento" }),
            (QStringList { "1 42 2026-12-14 020 10010001 50010001 100 0 2026-12-14",
                "1 42 2026-12-14 001 2005 10010001 0 40 2026-12-14" }));
        // The second posting was asked with the agents' account incomplete.
        QCOMPARE(m_messaggi->messages().size(), 2);
        // The agents' row carries no agent code, so reason 001 yields just 2005, short of 8
        // digits, and the question defaults to No; the queued Yes still stores it.
        QCOMPARE(m_messaggi->messages().at(1).buttons, MessageButtons::YesNoDefaultNo);
        // Two ledger rows, one registration: both carry number 42, and the counter advances once.
        QCOMPARE(contatore(m_archive->session()), contatoreIniziale + 1);
    }
};

ORVANE_TEST_WITH(ScenarioCogeTest, sqlite, Engine::Sqlite)
ORVANE_TEST_WITH(ScenarioCogeTest, postgres, Engine::Postgres)

#include "tst_ScenarioCoge.moc"
