/*
 * Drives the confirmation dialog as an operator would and checks which choice comes out. Each test
 * hands its steps to scegli, which runs them on the shown dialog and returns the choice once
 * Esegui is over. Comparisons are made after that, because a failed QCOMPARE inside a step would
 * leave only the lambda and not the test.
 */
#include "BancoDiProva.h"
#include "TestRegistry.h"

#include "fields/AiutoF1.h"
#include "fields/NamedColors.h"
#include "finance/TFrmConfermaReg.h"

#include <QLabel>

using namespace orvane;
using namespace orvane::test;

// Lets the enum be a test data column. The macro has to stand outside any namespace, hence the
// full name.
Q_DECLARE_METATYPE(orvane::SceltaConferma)

// The confirmation of an unbalanced registration, chosen by the keyboard and
// the mouse.
class ConfermaRegTest : public QObject {
    Q_OBJECT

private:
    // Shows the dialog and runs the operator's steps on it.
    SceltaConferma scegli(const std::function<void(TFrmConfermaReg&)>& passi, const QString& squadratura = "12,5")
    {
        TFrmConfermaReg dialogo;
        // Registered before Esegui, since the steps run while it is showing the dialog.
        quandoAppare<TFrmConfermaReg>([&](TFrmConfermaReg& aperto) { passi(aperto); });
        dialogo.Esegui(squadratura);
        return dialogo.Scelta();
    }

private slots:
    // In the key strings ">" is the right arrow and letters are typed as they are. The focus
    // starts on Torna and goes on to Resto, Compensa and Forza, then wraps: ">>>" is Forza, ">>>>"
    // is Torna again. Letters work from any panel, so ">>t" gives Torna with the focus on
    // Compensa.
    void tastiera_data()
    {
        QTest::addColumn<QString>("tasti");
        QTest::addColumn<SceltaConferma>("scelta");
        QTest::newRow("r chooses Resto at once") << "r" << SceltaConferma::Resto;
        QTest::newRow("R, upper case") << "R" << SceltaConferma::Resto;
        QTest::newRow("c chooses Compensa") << "c" << SceltaConferma::Compensa;
        QTest::newRow("F chooses Forza") << "F" << SceltaConferma::Forza;
        QTest::newRow("t on another panel chooses Torna") << ">>t" << SceltaConferma::Torna;
        QTest::newRow("Enter on the first panel is Torna") << "\r" << SceltaConferma::Torna;
        QTest::newRow("right arrow then Enter is Resto") << ">\r" << SceltaConferma::Resto;
        QTest::newRow("four right arrows come back to Torna") << ">>>>\r" << SceltaConferma::Torna;
        QTest::newRow("three right arrows are on Forza") << ">>>\r" << SceltaConferma::Forza;
        QTest::newRow("Tab from Forza lands on Torna") << "\t\t\t\t\r" << SceltaConferma::Torna;
        QTest::newRow("Tab twice is on Compensa") << "\t\t\r" << SceltaConferma::Compensa;
        QTest::newRow("Esc is no choice: Torna") << ">>\x1b" << SceltaConferma::Torna;
    }

    void tastiera()
    {
        QFETCH(QString, tasti);
        QFETCH(SceltaConferma, scelta);
        const SceltaConferma fatta = scegli([&](TFrmConfermaReg&) {
            for (const QChar tasto : tasti) {
                if (tasto == QLatin1Char('>'))
                    premi(Qt::Key_Right);
                else if (tasto == QLatin1Char('\r'))
                    premi(Qt::Key_Return);
                else if (tasto == QLatin1Char('\t'))
                    premi(Qt::Key_Tab);
                else if (tasto == QLatin1Char('\x1b'))
                    premi(Qt::Key_Escape);
                else
                    scrivi(tasto);
            }
        });
        QCOMPARE(fatta, scelta);
    }

    // One click is the whole choice, with no Enter after it. The panel is found by its object
    // name.
    void clicSuUnPannello()
    {
        const SceltaConferma fatta = scegli([](TFrmConfermaReg& dialogo) {
            QTest::mouseClick(dialogo.findChild<QWidget*>("Compensa"), Qt::LeftButton);
        });
        QCOMPARE(fatta, SceltaConferma::Compensa);
    }

    // The arrow moves the focus to Resto, but a focused panel is not yet a choice, so closing the
    // window still gives Torna.
    void chiusoSenzaScelta()
    {
        const SceltaConferma fatta = scegli([](TFrmConfermaReg& dialogo) {
            premi(Qt::Key_Right);
            dialogo.close();
        });
        QCOMPARE(fatta, SceltaConferma::Torna);
    }

    // The caption carries the squaring as the caller wrote it; the legend
    // follows the panel that has the focus, which turns grey.
    void titoloELegenda()
    {
        // Differs from the default of scegli, and its minus sign and comma must reach the title
        // unchanged.
        const QString squadratura = "-12,5";
        QString titolo;
        QString ancora;
        QStringList legende;
        QColor grigio;
        scegli(
            [&](TFrmConfermaReg& dialogo) {
                titolo = dialogo.windowTitle();
                ancora = AncoraAiuto(QApplication::focusWidget());
                auto* legenda = dialogo.findChild<QLabel*>("Legenda");
                // The legend is read before each arrow, so the four texts run from Torna to Forza.
                // The fourth arrow wraps, and the grey read afterwards is that of Torna.
                for (int i = 0; i < 4; ++i) {
                    legende.append(legenda->text());
                    premi(Qt::Key_Right);
                }
                grigio = QApplication::focusWidget()->palette().color(QPalette::Window);
                // Closes the dialog so that Esegui can return.
                premi(Qt::Key_Escape);
            },
            squadratura);
        QCOMPARE(titolo, QString("€uro ") + squadratura);
        QCOMPARE(ancora, QString("conferma"));
        QCOMPARE(legende,
            QStringList({ "Torna al movimento per variazioni", "Resto in contanti",
                "Compensa su colonna Agenzia Generale", "Forza operazione con squadratura" }));
        QCOMPARE(grigio, QColor(colors::grey));
    }
};

ORVANE_TEST(ConfermaRegTest)

#include "tst_ConfermaReg.moc"
