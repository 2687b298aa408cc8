#include "BancoDiProva.h"
#include "ImportiInteri.h"
#include "TestRegistry.h"

#include "finance/TFrmDST.h"
#include "finance/TFrmGCF.h"

#include "archive/Table.h"
#include "fields/TSWDBCtrlGrid.h"
#include "fields/TZrBlinkLabel.h"
#include "suite/ConvertiData.h"
#include "suite/RecordingMessages.h"

#include <QLabel>
#include <QLineEdit>

using namespace orvane;
using namespace orvane::test;

namespace {

// A field of the current cheque, or a line of text of the window.
QString testo(const QWidget& finestra, const char* nome)
{
    const auto* griglia = finestra.findChild<TSWDBCtrlGrid*>();
    if (const auto* campo = qobject_cast<QLineEdit*>(griglia->fieldControl(nome)))
        return campo->text();
    const auto* etichetta = finestra.findChild<QLabel*>(nome);
    return etichetta ? etichetta->text() : QStringLiteral("<assente>");
}

QString campoConFuoco()
{
    QWidget* fuoco = QApplication::focusWidget();
    return fuoco ? fuoco->objectName() : QString();
}

TZrBlinkLabel& avviso(const QWidget& finestra)
{
    return *finestra.findChild<TZrBlinkLabel*>("stAttenzione");
}

// Replaces what the focused field holds, deleting it key by key.
void sostituisci(const QString& testo)
{
    const int lunghezza = testoDelCampo().size();
    for (int volta = 0; volta < lunghezza; ++volta) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    }
    scrivi(testo);
}

} // namespace

// The cheque list driven from the keyboard: amounts in euro or lire with
// the proposal, type, date and codes, the names from the bank register, the
// totals in the drawer, the excess warning, F2 and Esc; and the cheque flag
// of the giro-conto that opens it.
class DistintaAssegniTest : public QObject {
    Q_OBJECT

public:
    explicit DistintaAssegniTest(Engine engine)
        : m_engine(engine)
    {
    }

private:
    Engine m_engine;
    std::unique_ptr<BancoDiProva> m_banco;
    std::unique_ptr<RecordingMessages> m_messaggi;

    // Opens the list with a proposal and runs the operator's steps while it
    // is shown; they end by closing it.
    void apri(double proposta, const std::function<void(TFrmDST&)>& passi)
    {
        TFrmDST lista(*m_banco->dm, valoreEuro);
        bool eseguiti = false;
        quandoAppare<TFrmDST>([&](TFrmDST& aperta) {
            QTRY_COMPARE(campoConFuoco(), QString("ImportoEuro"));
            passi(aperta);
            eseguiti = true;
            if (aperta.isVisible())
                aperta.done(QDialog::Rejected);
        });
        lista.Esegui(proposta);
        QVERIFY2(eseguiti, "la lista non si è aperta");
    }

    Righe assegni() { return righeLocali(m_banco->session(), "AssegniTmp"); }
    QVariantMap cassetto() { return righeLocali(m_banco->session(), "CassettoTmp").value(0); }

    void aggiungi(const QString& tabella, const QVariantMap& valori)
    {
        Table table(m_banco->session(), "Telmar", tabella);
        table.open();
        table.append();
        for (auto valore = valori.cbegin(); valore != valori.cend(); ++valore)
            table.fieldByName(valore.key()).setValue(valore.value());
        table.post();
    }

    // One cheque typed in full from the euro amount; the row is stored by
    // moving on from its CAB.
    void assegno(const QString& euro, const QString& abi, const QString& cab)
    {
        sostituisci(euro);
        premi(Qt::Key_Tab);
        QCOMPARE(campoConFuoco(), QString("TipoPagamento"));
        premi(Qt::Key_Tab);
        premi(Qt::Key_Tab);
        QCOMPARE(campoConFuoco(), QString("ABI"));
        sostituisci(abi);
        premi(Qt::Key_Tab);
        sostituisci("1234");
        premi(Qt::Key_Tab);
        sostituisci(cab);
        premi(Qt::Key_Tab);
        QCOMPARE(campoConFuoco(), QString("ImportoEuro"));
    }

private slots:
    void init()
    {
        ORVANE_REQUIRE_ENGINE(m_engine);
        m_messaggi = std::make_unique<RecordingMessages>();
        m_banco = std::make_unique<BancoDiProva>(m_engine);
        m_banco->chiamante.dovuto = 100;
        aggiungi("Abi", { { "ABI", "3069" }, { "CAB", "00000" }, { "Banca", "BANCA UNO" } });
        aggiungi("Abi", { { "ABI", "3069" }, { "CAB", "09400" }, { "Filiale", "SEDE DI CORSO MAGENTA" } });
    }

    void cleanup()
    {
        const QStringList inattesi = m_messaggi->texts();
        m_banco.reset();
        m_messaggi.reset();
        if (!QTest::currentTestFailed())
            QCOMPARE(inattesi, QStringList());
    }

    void apertura_data()
    {
        QTest::addColumn<double>("proposta");
        QTest::addColumn<QString>("euro");
        QTest::newRow("squaring 150.00 proposed") << 150.0 << "150";
        QTest::newRow("squaring zero: nothing proposed") << 0.0 << "";
        QTest::newRow("squaring below zero: nothing proposed") << -5.0 << "";
    }

    void apertura()
    {
        QFETCH(double, proposta);
        QFETCH(QString, euro);
        apri(proposta, [&](TFrmDST& lista) {
            QCOMPARE(lista.windowTitle(), QString("Distinta Assegni"));
            QCOMPARE(importiTagliati(lista), QStringList());
            QCOMPARE(testo(lista, "ImportoEuro"), euro);
            QCOMPARE(testo(lista, "Legenda"), QString("Importo dell'assegno in €uro"));
            QCOMPARE(testo(lista, "stFunzioni"), QString("<F2> Fine distinta assegni    <ESC> Abbandona"));
            QVERIFY(!avviso(lista).isVisible());
            premi(Qt::Key_F2);
            QVERIFY(!lista.isVisible());
        });
        QVERIFY(assegni().isEmpty());
    }

    // Leaving the euro amount at zero asks for lire, proposed at the euro
    // value (a half to the even lira); leaving the lire at zero puts the
    // proposal back in euro.
    void importi_data()
    {
        QTest::addColumn<double>("proposta");
        QTest::addColumn<QString>("euro");
        QTest::addColumn<QString>("fuoco");
        QTest::addColumn<QString>("lire");
        QTest::newRow("euro typed: on to the type, 0 lire") << 12.34 << "50" << "TipoPagamento" << "0";
        QTest::newRow("12.34 at 1936.27 proposes 23,894 lire") << 12.34 << "0" << "ImportoLire" << "23894";
        QTest::newRow("50.00 gives 96,813.5: even 96,814") << 50.0 << "0" << "ImportoLire" << "96814";
        QTest::newRow("150.00 gives 290,440.5: even 290,440") << 150.0 << "0" << "ImportoLire" << "290440";
        QTest::newRow("cheques beyond what is due: no lire proposed") << -30.0 << "0" << "ImportoLire" << "0";
    }

    void importi()
    {
        QFETCH(double, proposta);
        QFETCH(QString, euro);
        QFETCH(QString, fuoco);
        QFETCH(QString, lire);
        apri(proposta, [&](TFrmDST&) {
            sostituisci(euro);
            premi(Qt::Key_Tab);
            QCOMPARE(campoConFuoco(), fuoco);
            QCOMPARE(m_banco->dm->TbAssegniTmp().fieldByName("ImportoLire").asFloat(), lire.toDouble());
            if (fuoco != "ImportoLire")
                return;
            QCOMPARE(testoDelCampo(), lire);
            sostituisci("0");
            premi(Qt::Key_Tab);
            QCOMPARE(campoConFuoco(), QString("ImportoEuro"));
            QCOMPARE(m_banco->dm->TbAssegniTmp().fieldByName("ImportoEuro").asFloat(), std::max(proposta, 0.0));
        });
    }

    void tipo_data()
    {
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<bool>("indietro");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("fuoco");
        QTest::newRow("empty becomes B") << "" << false << "B" << "DataAssegno";
        QTest::newRow("c is C") << "c" << false << "C" << "DataAssegno";
        QTest::newRow("V") << "V" << false << "V" << "DataAssegno";
        QTest::newRow("X is cleared, the focus stays") << "X" << false << "" << "TipoPagamento";
        QTest::newRow("Shift+Tab checks nothing") << "X" << true << "X" << "ImportoLire";
    }

    // Whatever the type, the date is not left: it stays empty and the codes
    // get no marks.
    void tipo()
    {
        QFETCH(QString, digitato);
        QFETCH(bool, indietro);
        apri(20, [&](TFrmDST& lista) {
            premi(Qt::Key_Tab);
            scrivi(digitato);
            premi(Qt::Key_Tab, indietro ? Qt::ShiftModifier : Qt::NoModifier);
            Table& tabella = m_banco->dm->TbAssegniTmp();
            QTEST(tabella.fieldByName("TipoPagamento").asString(), "tipo");
            QTEST(campoConFuoco(), "fuoco");
            QTEST(testo(lista, "TipoPagamento"), "tipo");
            QVERIFY(tabella.fieldByName("DataAssegno").isNull());
            QCOMPARE(testo(lista, "ABI"), QString());
            QCOMPARE(testo(lista, "NumeroAssegno"), QString());
        });
    }

    // Without a reader the date completes the short form and the codes get
    // the marks of an uncoded cheque; the bank is then named as uncoded.
    void dataECodiciSenzaLettore_data()
    {
        QTest::addColumn<QString>("data");
        QTest::newRow("short date completed") << "1/4";
        QTest::newRow("empty date is today") << "";
    }

    void dataECodiciSenzaLettore()
    {
        QFETCH(QString, data);
        apri(20, [&](TFrmDST& lista) {
            premi(Qt::Key_Tab);
            premi(Qt::Key_Tab);
            QCOMPARE(campoConFuoco(), QString("DataAssegno"));
            QCOMPARE(testo(lista, "Legenda"), QString("Data di emissione"));
            scrivi(data);
            premi(Qt::Key_Tab);
            QCOMPARE(m_banco->dm->TbAssegniTmp().fieldByName("DataAssegno").asDate(),
                data.isEmpty() ? QDate::currentDate() : ConvertiData(data));
            QCOMPARE(campoConFuoco(), QString("ABI"));
            QCOMPARE(testo(lista, "Legenda"), QString("ABI della Banca trassata"));
            QCOMPARE(testo(lista, "ABI"), QString("!!!!"));
            QCOMPARE(testo(lista, "CAB"), QString("!!!!!"));
            QCOMPARE(testo(lista, "NumeroAssegno"), QString("!!!!!!!!!!"));
            premi(Qt::Key_Tab);
            QCOMPARE(testo(lista, "Banca"), QString("SPORTELLO BANCARIO NON CODIFICATO"));
            QCOMPARE(testo(lista, "Legenda"), QString("Numero dell'assegno"));
            premi(Qt::Key_F2);
        });
        // An uncoded cheque with an amount is a cheque.
        QCOMPARE(assegni().size(), 1);
        QCOMPARE(assegni()[0].value("Filiale").toString(), QString("FILIALE NON CODIFICATA"));
    }

    void nomiDellaBanca_data()
    {
        QTest::addColumn<QString>("abi");
        QTest::addColumn<QString>("cab");
        QTest::addColumn<QString>("banca");
        QTest::addColumn<QString>("filiale");
        QTest::newRow("bank and branch coded") << "3069" << "09400" << "BANCA UNO" << "SEDE DI CORSO MAGENTA";
        QTest::newRow("branch not coded") << "3069" << "11111" << "BANCA UNO" << "FILIALE NON CODIFICATA";
        QTest::newRow("bank not coded") << "9999" << "09400" << "SPORTELLO BANCARIO NON CODIFICATO"
                                        << "FILIALE NON CODIFICATA";
    }

    // The bank's name follows a typed bank code only: a new row reads none,
    // nor does a row whose code is deleted.
    void nomeDellaBancaSoloConIlCodice()
    {
        apri(100, [&](TFrmDST& lista) {
            QCOMPARE(testo(lista, "Banca"), QString());
            assegno("60", "3069", "09400");
            QCOMPARE(testo(lista, "Banca"), QString());
            premi(Qt::Key_Tab);
            premi(Qt::Key_Tab);
            premi(Qt::Key_Tab);
            QCOMPARE(campoConFuoco(), QString("ABI"));
            sostituisci("3069");
            premi(Qt::Key_Tab);
            QCOMPARE(testo(lista, "Banca"), QString("BANCA UNO"));
            premi(Qt::Key_Backtab);
            QCOMPARE(campoConFuoco(), QString("ABI"));
            sostituisci("");
            premi(Qt::Key_Tab);
            QCOMPARE(testo(lista, "Banca"), QString());
            premi(Qt::Key_F2);
        });
        QCOMPARE(assegni().size(), 1);
    }

    // After each stored cheque: the names, the totals in the drawer and the
    // next proposal.
    void nomiDellaBanca()
    {
        QFETCH(QString, abi);
        QFETCH(QString, cab);
        apri(100, [&](TFrmDST& lista) {
            assegno("60", abi, cab);
            QCOMPARE(testo(lista, "ImportoEuro"), QString("40"));
            premi(Qt::Key_F2);
        });
        QCOMPARE(assegni().size(), 1);
        QTEST(assegni()[0].value("Banca").toString(), "banca");
        QTEST(assegni()[0].value("Filiale").toString(), "filiale");
        QCOMPARE(assegni()[0].value("TipoPagamento").toString(), QString("B"));
        QCOMPARE(cassetto().value("AssegnoEuro").toDouble(), 60.0);
        QCOMPARE(cassetto().value("AssegnoLire").toDouble(), 0.0);
    }

    // The warning blinks while the cheques exceed what is due, and stops
    // when a change brings the proposal back to zero or above.
    void avvisoEccedenza()
    {
        apri(100, [&](TFrmDST& lista) {
            assegno("60", "3069", "09400");
            QVERIFY(!avviso(lista).isActive());
            assegno("70", "3069", "09400");
            QCOMPARE(avviso(lista).text(), QString("ATTENZIONE!!! Totale Assegni > Totale Colonne"));
            QVERIFY(avviso(lista).isActive());
            QCOMPARE(avviso(lista).interval(), 400);
            const bool prima = avviso(lista).isVisible();
            QTRY_VERIFY(avviso(lista).isVisible() != prima);
            QCOMPARE(testo(lista, "ImportoEuro"), QString());
            QCOMPARE(cassetto().value("AssegnoEuro").toDouble(), 130.0);
            // Up from the new row (dropped) to the second cheque, made 40.
            premi(Qt::Key_Up);
            QCOMPARE(campoConFuoco(), QString("ImportoEuro"));
            QCOMPARE(testoDelCampo(), QString("70"));
            sostituisci("40");
            premi(Qt::Key_Down);
            QVERIFY(!avviso(lista).isActive());
            QVERIFY(!avviso(lista).isVisible());
            premi(Qt::Key_F2);
        });
        QCOMPARE(assegni().size(), 2);
        QCOMPARE(cassetto().value("AssegnoEuro").toDouble(), 100.0);
    }

    void lire()
    {
        m_banco->chiamante.dovuto = 50;
        apri(50, [&](TFrmDST&) {
            sostituisci("0");
            premi(Qt::Key_Tab);
            premi(Qt::Key_Tab);
            QCOMPARE(campoConFuoco(), QString("TipoPagamento"));
            scrivi("C");
            premi(Qt::Key_Tab);
            premi(Qt::Key_Tab);
            sostituisci("3069");
            premi(Qt::Key_F2);
        });
        QCOMPARE(assegni().size(), 1);
        QCOMPARE(assegni()[0].value("ImportoLire").toDouble(), 96814.0);
        QCOMPARE(assegni()[0].value("ImportoEuro").toDouble(), 0.0);
        QCOMPARE(cassetto().value("AssegnoLire").toDouble(), 96814.0);
        QCOMPARE(m_banco->chiamante.CalcolaSquadratura(), 0.0);
    }

    // F2 stores the cheque on screen only with a bank code and an amount.
    void fine_data()
    {
        QTest::addColumn<QString>("euro");
        QTest::addColumn<QString>("abi");
        QTest::addColumn<int>("assegniDopo");
        QTest::newRow("new row without ABI discarded") << "20" << "" << 1;
        QTest::newRow("ABI but no amount discarded") << "0" << "3069" << 1;
        QTest::newRow("ABI and amount stored") << "20" << "3069" << 2;
    }

    void fine()
    {
        QFETCH(QString, euro);
        QFETCH(QString, abi);
        apri(100, [&](TFrmDST&) {
            assegno("30", "3069", "09400");
            sostituisci(euro);
            if (euro == "0")
                premi(Qt::Key_Tab); // the lire proposal
            if (euro == "0")
                sostituisci("0");
            for (int campo = 0; campo < 3 && campoConFuoco() != "ABI"; ++campo)
                premi(Qt::Key_Tab);
            if (!abi.isEmpty())
                sostituisci(abi);
            else
                sostituisci("");
            premi(Qt::Key_F2);
        });
        QTEST(int(assegni().size()), "assegniDopo");
    }

    // Esc deletes every cheque and sets the drawer's cheque totals to 0.
    void abbandona()
    {
        apri(100, [&](TFrmDST& lista) {
            assegno("60", "3069", "09400");
            premi(Qt::Key_Escape);
            QVERIFY(!lista.isVisible());
            QVERIFY(lista.abbandonata());
        });
        QVERIFY(assegni().isEmpty());
        QCOMPARE(cassetto().value("AssegnoEuro").toDouble(), 0.0);
        QCOMPARE(cassetto().value("AssegnoLire").toDouble(), 0.0);
    }

    // Moving off a row stores it only with an amount.
    void rigaSenzaImportoNonRegistrata()
    {
        apri(0, [&](TFrmDST&) {
            premi(Qt::Key_Down);
            QCOMPARE(campoConFuoco(), QString("ImportoEuro"));
            for (int campo = 0; campo < 6; ++campo)
                premi(Qt::Key_Tab);
            premi(Qt::Key_F2);
        });
        QVERIFY(assegni().isEmpty());
    }

    // Once the list has gone, a stored cheque reaches no list: no totals
    // written, no row appended after it.
    void listaChiusaNonRicevePiuRegole()
    {
        apri(100, [&](TFrmDST&) { premi(Qt::Key_F2); });
        Table& tabella = m_banco->dm->TbAssegniTmp();
        tabella.open();
        tabella.append();
        tabella.fieldByName("ABI").setValue("3069");
        tabella.fieldByName("ImportoEuro").setValue(5.0);
        tabella.post();
        QCOMPARE(tabella.state(), Table::State::Browse);
        tabella.close();
        QCOMPARE(assegni().size(), 1);
        QCOMPARE(cassetto().value("AssegnoEuro").toDouble(), 0.0);
    }
};

ORVANE_TEST_WITH(DistintaAssegniTest, sqlite, Engine::Sqlite)
ORVANE_TEST_WITH(DistintaAssegniTest, postgres, Engine::Postgres)

#include "tst_DistintaAssegni.moc"
