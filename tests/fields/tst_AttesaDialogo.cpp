#include "common/Operatore.h"
#include "common/TestRegistry.h"

#include <QMessageBox>

using namespace orvane::test;

// The operator's wait for a dialog: the checks inside it run when the
// dialog opens, and a dialog that never opens fails the test that awaited it.
class TestAttesaDialogo : public QObject {
    Q_OBJECT

private slots:
    void actsOnTheDialogThatOpens()
    {
        QMessageBox domanda(QMessageBox::Question, QStringLiteral("Domanda"), QStringLiteral("Confermi?"),
            QMessageBox::Yes | QMessageBox::No);
        bool visto = false;
        quandoAppare<QMessageBox>([&visto](QMessageBox& aperta) {
            visto = aperta.text() == QLatin1String("Confermi?");
            aperta.done(QMessageBox::No);
        });
        QCOMPARE(domanda.exec(), int(QMessageBox::No));
        QVERIFY(visto);
        QVERIFY(dialoghiAttesi().isEmpty());
    }

    void failsNamingTheDialogThatNeverOpens()
    {
        bool eseguita = false;
        quandoAppare<QMessageBox>([&eseguita](QMessageBox&) { eseguita = true; }, 2);
        QEXPECT_FAIL("", "nessun dialogo si apre: l'attesa deve fallire", Continue);
        QTest::qWait(200);
        QVERIFY(!eseguita);
        QVERIFY(dialoghiAttesi().isEmpty());
    }
};

ORVANE_TEST(TestAttesaDialogo)
#include "tst_AttesaDialogo.moc"
