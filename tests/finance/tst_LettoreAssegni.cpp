/*
 * Drives the cheque list from the keyboard while bytes sent through the pseudo-terminal arrive as
 * a reader's line, then checks focus, help text, blinking prompt, messages and stored rows. The
 * steps of a test are a lambda: leggi tabs to the read and calls it, through apri, which runs it
 * once the list is on screen. Checks on the stored rows come after apri returns, when the list has
 * closed. The setup has an order: the pseudo-terminal must exist before its device can be mapped
 * to the port, and the port must be set before the list opens.
 */
#include "BancoDiProva.h"
#include "CoppiaPty.h"
#include "TestRegistry.h"

#include "finance/TFrmDST.h"

#include "archive/ArchiveConfiguration.h"
#include "archive/Table.h"
#include "fields/TSWDBCtrlGrid.h"
#include "fields/TZrBlinkLabel.h"
#include "suite/RecordingMessages.h"

#include <QLabel>
#include <QLineEdit>

using namespace orvane;
using namespace orvane::test;

namespace {

using Lotti = QList<QByteArray>;

// The number appears twice in the setup: as the key COM3 in the configuration and as PortaCom in
// the agency's heading. Both must agree for the list to find the device.
constexpr int portaLettore = 3;

// Looks for an edit field in the grid first, then for a label of the same name, so one helper
// reads both typed fields and texts such as Legenda. When neither exists it returns a marker text,
// and the comparison fails with a readable value.
QString testo(const QWidget& finestra, const char* nome)
{
    // The edit fields are reached through the grid's fieldControl, by field name; qobject_cast
    // gives null for a control that is not a line edit, which leads on to the label.
    const auto* griglia = finestra.findChild<TSWDBCtrlGrid*>();
    if (const auto* campo = qobject_cast<QLineEdit*>(griglia->fieldControl(nome)))
        return campo->text();
    const auto* etichetta = finestra.findChild<QLabel*>(nome);
    return etichetta ? etichetta->text() : QStringLiteral("<assente>");
}

// Focus is compared by object name, which for the grid's fields is the field name; an empty string
// means that no widget has the focus.
QString campoConFuoco()
{
    QWidget* fuoco = QApplication::focusWidget();
    return fuoco ? fuoco->objectName() : QString();
}

// The configuration maps the reader's port to a device.
void mappaPorta(int porta, const QString& dispositivo)
{
    ArchiveConfiguration configurazione = ArchiveConfiguration::loadInstalled();
    // A configuration without a file path is saved to the user's file, otherwise it goes back
    // where it was loaded from.
    const QString file
        = configurazione.filePath().isEmpty() ? ArchiveConfiguration::userFilePath() : configurazione.filePath();
    configurazione.setSection(
        ArchiveConfiguration::sezioneLettoreAssegni, { { QStringLiteral("COM%1").arg(porta), dispositivo } });
    configurazione.save(file);
}

} // namespace

// The cheque list with a reader on a serial line: a pseudo-terminal pair
// stands for the reader, the real serial port reads what the test sends.
class LettoreAssegniTest : public QObject {
    Q_OBJECT

public:
    explicit LettoreAssegniTest(Engine engine)
        : m_engine(engine)
    {
    }

private:
    Engine m_engine;
    std::unique_ptr<BancoDiProva> m_banco;
    std::unique_ptr<RecordingMessages> m_messaggi;
    // Created last in init and released first in cleanup, so the serial line goes away before the
    // session and the message recorder.
    std::unique_ptr<CoppiaPty> m_pty;

    // Reads the rows through the session and not from the widgets, so a test sees what was stored,
    // even while the list is still open.
    Righe assegni() { return righeLocali(m_banco->session(), "AssegniTmp"); }

    // Edits the heading row in place, so a later call in the same test moves the reader to another
    // port; portaNonDisponibile does this after init has already set port 3.
    void lettoreSullaPorta(int porta)
    {
        Table agenzia(m_banco->session(), "Telmar", "IntestazioneAgenzia");
        agenzia.open();
        agenzia.edit();
        agenzia.fieldByName("FlagLettore").setValue("SI");
        agenzia.fieldByName("PortaCom").setValue(porta);
        agenzia.post();
    }

    // Opens the list with 50 euro proposed for the first cheque and runs the
    // steps while it is shown.
    void apri(const std::function<void(TFrmDST&)>& passi)
    {
        TFrmDST lista(*m_banco->dm, valoreEuro);
        // Tells a list that ran its steps from one that did not appear. Without it the checks in
        // the steps would be skipped and the test would pass.
        bool eseguiti = false;
        quandoAppare<TFrmDST>([&](TFrmDST& aperta) {
            // The wait lets the list settle its focus before keys are pressed; the first Tab
            // counts from ImportoEuro.
            QTRY_COMPARE(campoConFuoco(), QString("ImportoEuro"));
            QCOMPARE(testoDelCampo(), QString("50"));
            // A failed check inside the steps returns from their lambda alone, so control still
            // comes back here and the list is closed below.
            passi(aperta);
            eseguiti = true;
            // Steps that press F2 have usually closed the list already. One still on screen is
            // rejected here, because Esegui would otherwise not return.
            if (aperta.isVisible())
                aperta.done(QDialog::Rejected);
        });
        // Blocks until the list closes, which is why quandoAppare has to be set up before it.
        lista.Esegui(50);
        QVERIFY2(eseguiti, "la lista non si è aperta");
    }

    // Takes the first cheque (50 euro, type B, today) up to the read, then
    // runs the steps.
    void leggi(const std::function<void(TFrmDST&)>& passi)
    {
        apri([&](TFrmDST& lista) {
            // The three Tabs go from ImportoEuro to TipoPagamento, to DataAssegno and then to ABI.
            // Leaving the date is what starts the read.
            premi(Qt::Key_Tab);
            premi(Qt::Key_Tab);
            premi(Qt::Key_Tab);
            passi(lista);
        });
    }

    // Checks the state of a read that waits with its port open. It sends keys too, so it must
    // leave the list as it found it: focus on ABI and the field empty.
    void verificaInLettura(TFrmDST& lista)
    {
        QCOMPARE(campoConFuoco(), QString("ABI"));
        QCOMPARE(testo(lista, "Legenda"), QString("Lettura in corso (ESC = Annulla lettura)"));
        auto& avviso = *lista.findChild<TZrBlinkLabel*>("stAttenzione");
        QCOMPARE(avviso.text(), QString("Inserire documento nel Lettore!"));
        QVERIFY(avviso.isActive());
        // Only Esc acts: typed codes and moves are refused.
        scrivi("99");
        premi(Qt::Key_Down);
        premi(Qt::Key_Tab);
        QCOMPARE(campoConFuoco(), QString("ABI"));
        QCOMPARE(testo(lista, "ABI"), QString());
    }

    // After the port's message the read waits on the ABI field, without
    // the prompt, refusing typed codes.
    void letturaSenzaPorta(TFrmDST& lista, int messaggi)
    {
        // The count is the total since init, not since the previous call: the first failed read
        // expects 1, the second 2.
        QTRY_COMPARE(m_messaggi->texts().size(), messaggi);
        // QTEST compares with the messaggio column of the current data row, so this helper can be
        // used only by tests that have that column.
        QTEST(m_messaggi->texts().last(), "messaggio");
        QCOMPARE(m_messaggi->messages().last().caption, QString("Errore"));
        QCOMPARE(campoConFuoco(), QString("ABI"));
        QCOMPARE(testo(lista, "Legenda"), QString("Lettura in corso (ESC = Annulla lettura)"));
        auto& avviso = *lista.findChild<TZrBlinkLabel*>("stAttenzione");
        QVERIFY(!avviso.isActive());
        QVERIFY(!avviso.isVisible());
        scrivi("99");
        QCOMPARE(testo(lista, "ABI"), QString());
    }

    // Sends the batches one by one. The pause after each keeps the event loop running, so the list
    // can take one batch before the next arrives and a line really comes in pieces.
    void invia(const Lotti& lotti)
    {
        for (const QByteArray& lotto : lotti) {
            m_pty->invia(lotto);
            QTest::qWait(40);
        }
    }

private slots:
    void init()
    {
        ORVANE_REQUIRE_ENGINE(m_engine);
        m_messaggi = std::make_unique<RecordingMessages>();
        m_banco = std::make_unique<BancoDiProva>(m_engine);
        m_banco->chiamante.dovuto = 50;
        ORVANE_REQUIRE(CoppiaPty::socatPresente()
                ? QString()
                : QStringLiteral("socat manca: installarlo con scripts/install-deps.sh per provare il lettore di assegni"));
        m_pty = std::make_unique<CoppiaPty>();
        QVERIFY2(m_pty->pronta(), "socat non ha creato la coppia di pseudo-terminali");
        // Overwrites nothing but the reader's mapping and needs the device name, known once the
        // pair is ready.
        mappaPorta(portaLettore, m_pty->dispositivo());
        lettoreSullaPorta(portaLettore);
    }

    // Releases in the reverse order of creation. Resetting an empty pointer does nothing, so this
    // also works when init stopped early.
    void cleanup()
    {
        m_pty.reset();
        m_banco.reset();
        m_messaggi.reset();
    }

    // An empty messaggio marks a line that must be accepted. In A1234567890X0306909400 the number
    // is the ten digits after the A, ABI is 03069 and CAB 09400; ABI is expected as 3069, without
    // its leading zero, while CAB keeps its own.
    void lettura_data()
    {
        QTest::addColumn<Lotti>("lotti");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("abi");
        QTest::addColumn<QString>("cab");
        QTest::addColumn<QString>("messaggio");
        const QString corta = "La riga letta dal lettore di assegni è incompleta";
        const QString nonNumerica = "La riga letta dal lettore di assegni non contiene codici numerici";
        QTest::newRow("one line in several writes")
            << Lotti { "A12345", "67890X03", "06909400", "E" } << "1234567890" << "3069" << "09400" << "";
        QTest::newRow("CR and LF inside the line")
            << Lotti { "\r\nA1234\r\n567890X0306\r909400\nE" } << "1234567890" << "3069" << "09400" << "";
        QTest::newRow("one extra character before the A")
            << Lotti { "?A1234567890X0306909400E" } << "1234567890" << "3069" << "09400" << "";
        QTest::newRow("a short line fills nothing") << Lotti { "A1234567890X03069E" } << "" << "" << "" << corta;
        // The 28 characters before the E exceed the 22 a line needs, so the refusal is for content
        // and not for length. They must not contain a capital E, which would end the line early.
        QTest::newRow("garbage fills nothing") << Lotti { "\x01\xfe#%&/()=?^*+-_.,;:<>[]{}|~@E" } << "" << "" << ""
                                               << nonNumerica;
        QTest::newRow("letters in the codes fill nothing")
            << Lotti { "A12345678Z0X0306909400E" } << "" << "" << "" << nonNumerica;
    }

    void lettura()
    {
        QFETCH(Lotti, lotti);
        QFETCH(QString, messaggio);
        leggi([&](TFrmDST& lista) {
            verificaInLettura(lista);
            invia(lotti);
            auto& avviso = *lista.findChild<TZrBlinkLabel*>("stAttenzione");
            // The end of the prompt is the sign that the line was handled, for good and bad lines
            // alike, so the later checks need no wait of their own.
            QTRY_VERIFY(!avviso.isActive());
            // The label is shared: after the read it goes back to the warning about totals, hidden
            // because nothing exceeds.
            QCOMPARE(avviso.text(), QString("ATTENZIONE!!! Totale Assegni > Totale Colonne"));
            QVERIFY(!avviso.isVisible());
            if (messaggio.isEmpty()) {
                QCOMPARE(m_messaggi->texts(), QStringList());
                // A good line completes the cheque and moves on to the empty amount of the next
                // one.
                QCOMPARE(campoConFuoco(), QString("ImportoEuro"));
                QCOMPARE(testo(lista, "ImportoEuro"), QString());
            } else {
                QCOMPARE(m_messaggi->texts().size(), 1);
                QVERIFY2(m_messaggi->texts()[0].startsWith(messaggio), qPrintable(m_messaggi->texts()[0]));
                // A refused line ends the read but stays on the same row, with ABI ready for
                // typing and nothing filled in.
                QCOMPARE(campoConFuoco(), QString("ABI"));
                QCOMPARE(testo(lista, "Legenda"), QString("ABI della Banca trassata"));
                QCOMPARE(testo(lista, "ABI"), QString());
                QCOMPARE(testo(lista, "NumeroAssegno"), QString());
            }
            premi(Qt::Key_F2);
        });
        if (messaggio.isEmpty()) {
            // The empty row opened for the next cheque is not among the stored ones after F2.
            QCOMPARE(assegni().size(), 1);
            QTEST(assegni()[0].value("NumeroAssegno").toString(), "numero");
            QTEST(assegni()[0].value("ABI").toString(), "abi");
            QTEST(assegni()[0].value("CAB").toString(), "cab");
            QCOMPARE(assegni()[0].value("Banca").toString(), QString("SPORTELLO BANCARIO NON CODIFICATO"));
            QCOMPARE(assegni()[0].value("ImportoEuro").toDouble(), 50.0);
        } else {
            QVERIFY(assegni().isEmpty());
        }
    }

    // Esc in the middle of a line cancels the read on the same row; what
    // was sent before never leads the next cheque's line.
    void annullaAMetaLinea()
    {
        leggi([&](TFrmDST& lista) {
            // Six characters without an E leave a line begun. If they survived the Esc, the batch
            // below would complete A99999123, nine characters, and the next read would report a
            // short line.
            invia({ "A99999" });
            premi(Qt::Key_Escape);
            QVERIFY(lista.isVisible());
            QCOMPARE(campoConFuoco(), QString("ABI"));
            QCOMPARE(testo(lista, "Legenda"), QString("ABI della Banca trassata"));
            QVERIFY(!lista.findChild<TZrBlinkLabel*>("stAttenzione")->isActive());
            invia({ "123E" }); // sent while no read waits
            // Going back to the date and leaving it again is how a cancelled read is started anew
            // on the same row.
            premi(Qt::Key_Tab, Qt::ShiftModifier);
            QCOMPARE(campoConFuoco(), QString("DataAssegno"));
            premi(Qt::Key_Tab);
            verificaInLettura(lista);
            invia({ "A1234567890X0306909400", "E" });
            QTRY_COMPARE(campoConFuoco(), QString("ImportoEuro"));
            premi(Qt::Key_F2);
        });
        QCOMPARE(assegni().size(), 1);
        QCOMPARE(assegni()[0].value("NumeroAssegno").toString(), QString("1234567890"));
        QCOMPARE(assegni()[0].value("ABI").toString(), QString("3069"));
        // No message at all shows that the leftovers were dropped and not merely refused as a
        // line.
        QCOMPARE(m_messaggi->texts(), QStringList());
    }

    // A refused type keeps the operator in it and the date is not left: no
    // read starts, so a line from the reader books nothing. The read starts
    // once the date is left.
    void tipoRifiutatoNonAvviaLettura()
    {
        apri([&](TFrmDST& lista) {
            premi(Qt::Key_Tab);
            QCOMPARE(campoConFuoco(), QString("TipoPagamento"));
            scrivi("X");
            premi(Qt::Key_Tab);
            QCOMPARE(campoConFuoco(), QString("TipoPagamento"));
            QCOMPARE(testoDelCampo(), QString());
            QCOMPARE(testo(lista, "Legenda"), QString("Tipo assegno: B = Bancario, C = Circolare, V = Vaglia"));
            // The date is still null, so the refused type did not let the operator pass through
            // the date field.
            QVERIFY(m_banco->dm->TbAssegniTmp().fieldByName("DataAssegno").isNull());
            QVERIFY(!lista.findChild<TZrBlinkLabel*>("stAttenzione")->isActive());
            invia({ "A1234567890X0306909400E" });
            // Nothing visible is expected to happen, so there is no condition to wait for; the
            // fixed pause gives a wrongly booked cheque time to appear.
            QTest::qWait(200);
            QVERIFY(assegni().isEmpty());
            QCOMPARE(campoConFuoco(), QString("TipoPagamento"));
            scrivi("C");
            premi(Qt::Key_Tab);
            QCOMPARE(campoConFuoco(), QString("DataAssegno"));
            QCOMPARE(testo(lista, "Legenda"), QString("Data di emissione"));
            premi(Qt::Key_Tab);
            verificaInLettura(lista);
            // The same line as before now counts, and the single row checked at the end shows that
            // the first sending was not kept.
            invia({ "A1234567890X0306909400E" });
            QTRY_COMPARE(campoConFuoco(), QString("ImportoEuro"));
            premi(Qt::Key_F2);
        });
        QCOMPARE(assegni().size(), 1);
        QCOMPARE(assegni()[0].value("TipoPagamento").toString(), QString("C"));
        QCOMPARE(assegni()[0].value("DataAssegno").toDate(), QDate::currentDate());
        QCOMPARE(assegni()[0].value("ABI").toString(), QString("3069"));
        QCOMPARE(m_messaggi->texts(), QStringList());
    }

    // A port that cannot be opened is named with its device; the read then
    // waits without its prompt, so Esc ends only the read: the list and the
    // cheques typed so far stay, and the codes are typed by hand.
    void portaNonDisponibile_data()
    {
        QTest::addColumn<int>("porta");
        QTest::addColumn<QString>("dispositivo");
        QTest::addColumn<QString>("messaggio");
        // The single arg(3) fills the lowest placeholder, %1; the two-argument call then fills %2
        // and %3 together, so text in the device name is not taken for a placeholder.
        const QString formato = "Impossibile aprire la porta COM%1 (%2) del lettore di assegni: %3";
        QTest::newRow("no such device") << portaLettore << "/nessuna/porta/seriale"
                                        << formato.arg(3).arg("/nessuna/porta/seriale", "il dispositivo non esiste");
        QTest::newRow("not a serial device")
            << portaLettore << "/dev/null" << formato.arg(3).arg("/dev/null", "il dispositivo non è una porta seriale");
        // The empty device means that no mapping is written. Port 99 then becomes /dev/ttyS98,
        // since COM ports count from 1 and these devices from 0.
        QTest::newRow("port not mapped: the system's n-th serial port")
            << 99 << "" << formato.arg(99).arg("/dev/ttyS98", "il dispositivo non esiste");
    }

    void portaNonDisponibile()
    {
        QFETCH(int, porta);
        QFETCH(QString, dispositivo);
        if (!dispositivo.isEmpty())
            mappaPorta(porta, dispositivo);
        lettoreSullaPorta(porta);
        leggi([&](TFrmDST& lista) {
            letturaSenzaPorta(lista, 1);
            premi(Qt::Key_Escape);
            QVERIFY(lista.isVisible());
            QCOMPARE(testo(lista, "Legenda"), QString("ABI della Banca trassata"));
            // By hand the order is ABI, cheque number, CAB. Leaving ABI already fills the bank's
            // description.
            scrivi("3069");
            premi(Qt::Key_Tab);
            QCOMPARE(testo(lista, "Banca"), QString("SPORTELLO BANCARIO NON CODIFICATO"));
            scrivi("1234567890");
            premi(Qt::Key_Tab);
            scrivi("09400");
            premi(Qt::Key_Tab);
            QCOMPARE(campoConFuoco(), QString("ImportoEuro"));
            // The cheque is stored as soon as its CAB is left, with the list still open.
            QCOMPARE(assegni().size(), 1);

            // The next cheque: Esc after the message keeps the first.
            scrivi("20");
            premi(Qt::Key_Tab);
            premi(Qt::Key_Tab);
            premi(Qt::Key_Tab);
            // The port is tried again for the second cheque, so a second message appears.
            letturaSenzaPorta(lista, 2);
            premi(Qt::Key_Escape);
            QVERIFY(lista.isVisible());
            QVERIFY(!lista.abbandonata());
            QCOMPARE(campoConFuoco(), QString("ABI"));
            QCOMPARE(testo(lista, "Legenda"), QString("ABI della Banca trassata"));
            QCOMPARE(assegni().size(), 1);
            premi(Qt::Key_F2);
        });
        // The second cheque had an amount but no codes, so F2 leaves just the first.
        QCOMPARE(assegni().size(), 1);
        QCOMPARE(assegni()[0].value("ABI").toString(), QString("3069"));
        QCOMPARE(assegni()[0].value("NumeroAssegno").toString(), QString("1234567890"));
        QCOMPARE(assegni()[0].value("ImportoEuro").toDouble(), 50.0);
    }
};

// The whole class is registered once per engine, and the engine reaches the constructor.
ORVANE_TEST_WITH(LettoreAssegniTest, sqlite, Engine::Sqlite)
ORVANE_TEST_WITH(LettoreAssegniTest, postgres, Engine::Postgres)

#include "tst_LettoreAssegni.moc"
