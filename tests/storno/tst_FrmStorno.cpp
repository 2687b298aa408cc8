/*
 * Drives the reversal window with key presses, starting from the menu, on a new archive for each
 * test with registration 42 already booked. Each test first hands quandoAppare the steps to run
 * when the window appears, then presses S to open it. Those steps only copy what they see into
 * local variables, and the checks come after the window has been left. Messages are recorded
 * instead of shown: the test queues an answer beforehand and reads the questions afterwards.
 */
#include "Operatore.h"
#include "TestArchive.h"
#include "TestRegistry.h"
#include "storno/RegistrazioniDaStornare.h"

#include "fields/FinestraAiuto.h"
#include "programs/menu/FinestraMenu.h"
#include "storno/TFrmStorno.h"
#include "suite/FileAiuto.h"
#include "suite/RecordingMessages.h"

#include <QPointer>
#include <QTest>

using namespace orvane;
using namespace orvane::test;

// The window as the operator drives it from the menu: S opens it, Enter on
// the date shows the registration, F9 asks with No proposed and books only
// on Yes, F1 opens its help page, Esc leaves.
class FrmStornoTest : public QObject {
    Q_OBJECT

public:
    explicit FrmStornoTest(Engine engine)
        : m_engine(engine)
    {
    }

private:
    Engine m_engine;
    std::unique_ptr<TestArchive> m_archive;
    std::unique_ptr<RecordingMessages> m_messaggi;

    // Usable only between init and cleanup, which create and release the archive.
    Session& session() { return m_archive->session(); }

private slots:
    void init()
    {
        m_messaggi = std::make_unique<RecordingMessages>();
        ORVANE_REQUIRE_ENGINE(m_engine);
        // The help page checked below, qrc:/aiuto/25.html, lies under this resource path.
        ImpostaFileAiuto(QStringLiteral(":/aiuto"));
        m_archive = std::make_unique<TestArchive>(m_engine);
        preparaArchivio(session());
        registraSaldoVellor(session());
    }

    void cleanup()
    {
        m_archive.reset();
        m_messaggi.reset();
    }

    void reversalDrivenByKeys()
    {
        FinestraMenu menu([](const QString&) { return true; });
        menu.impostaStorno([this](QWidget* parent) { MostraStornoRegistrazione(session(), parent); });
        QVERIFY(mostraAttiva(menu));
        QString mostrato;
        QList<Message> allaPrimaDomanda;
        int contatoreDopoNo = 0;
        QString motivoDopo;
        QUrl aiuto;
        bool chiusa = false;
        // Registered before S is pressed, because the modal window keeps control until it closes
        // and steps placed after the key press would come too late. A failed QVERIFY in here would
        // leave only the lambda, so values are saved in the variables above and checked at the
        // end.
        quandoAppare<TFrmStorno>([&](TFrmStorno& finestra) {
            scrivi("1");
            premi(Qt::Key_Return);
            scrivi("42");
            premi(Qt::Key_Return);
            scrivi("14122026");
            premi(Qt::Key_Return);
            mostrato = finestra.TestoMostrato();
            premi(Qt::Key_F9);
            // No answer has been queued, so this F9 must leave the counter where it is. The
            // question is saved before the list is cleared for the second round.
            allaPrimaDomanda = m_messaggi->messages();
            contatoreDopoNo = contatore(session());
            m_messaggi->clear();
            // Queued before the key is pressed, since F9 asks for the answer at once.
            m_messaggi->queueAnswer(MessageAnswer::Yes);
            premi(Qt::Key_F9);
            motivoDopo = finestra.MotivoMostrato();
            premi(Qt::Key_F1);
            if (QPointer<FinestraAiuto> pagina = finestra.findChild<FinestraAiuto*>()) {
                aiuto = pagina->indirizzo();
                // The help page is closed and the modal window made active again, so that Esc goes
                // to the reversal window and not to the page.
                delete pagina;
            }
            riattivaModale();
            premi(Qt::Key_Escape);
            // Read here, while the reference to the window still holds.
            chiusa = !finestra.isVisible();
        });
        premi(Qt::Key_S);

        QVERIFY2(mostrato.contains("Registrazione 00042 del 14/12/2026, cassa 1"), qPrintable(mostrato));
        QVERIFY2(mostrato.contains("Totale 125,00"), qPrintable(mostrato));
        QVERIFY2(mostrato.contains("Polizza 00000001 quietanza 0000000001"), qPrintable(mostrato));
        QVERIFY2(mostrato.contains("Assegno 123456"), qPrintable(mostrato));
        QVERIFY2(mostrato.contains("assegni euro 0,00, lire 30.000"), qPrintable(mostrato));
        QCOMPARE(allaPrimaDomanda.size(), 1);
        QCOMPARE(
            allaPrimaDomanda.first().text, QString("Confermi lo storno della registrazione 00042 del 14/12/2026?"));
        QCOMPARE(allaPrimaDomanda.first().buttons, MessageButtons::YesNoDefaultNo);
        // The set-up took 42: after the No the counter still stands there, and after the Yes it
        // reaches 43.
        QCOMPARE(contatoreDopoNo, contatoreIniziale + 1);
        // The first text is the question asked again after clear(), so only what follows it is
        // compared.
        QCOMPARE(m_messaggi->texts().mid(1),
            QStringList { "Storno registrato con il numero 00043 del 14/12/2026 sulla cassa 1." });
        QCOMPARE(contatore(session()), contatoreIniziale + 2);
        QVERIFY2(motivoDopo.contains("è già stata stornata"), qPrintable(motivoDopo));
        QCOMPARE(aiuto, QUrl("qrc:/aiuto/25.html"));
        QVERIFY(chiusa);
    }

    // A number not booked is told, and the focus goes back to it.
    void unknownRegistrationKeepsTheNumber()
    {
        FinestraMenu menu([](const QString&) { return true; });
        menu.impostaStorno([this](QWidget* parent) { MostraStornoRegistrazione(session(), parent); });
        QVERIFY(mostraAttiva(menu));
        QString fuoco;
        QString mostrato;
        quandoAppare<TFrmStorno>([&](TFrmStorno& finestra) {
            scrivi("1");
            premi(Qt::Key_Return);
            scrivi("99");
            premi(Qt::Key_Return);
            scrivi("14122026");
            premi(Qt::Key_Return);
            // The focus is read before Esc, while the window is still open.
            fuoco = QApplication::focusWidget()->objectName();
            mostrato = finestra.TestoMostrato();
            premi(Qt::Key_Escape);
        });
        premi(Qt::Key_S);

        QCOMPARE(m_messaggi->texts(),
            QStringList { "La registrazione 00099 del 14/12/2026 della cassa 1 non esiste in archivio." });
        QCOMPARE(fuoco, QString("edNumero"));
        QVERIFY(mostrato.isEmpty());
    }
};

// The constructor needs an engine, so the class is registered once for each.
ORVANE_TEST_WITH(FrmStornoTest, sqlite, Engine::Sqlite)
ORVANE_TEST_WITH(FrmStornoTest, postgres, Engine::Postgres)

#include "tst_FrmStorno.moc"
