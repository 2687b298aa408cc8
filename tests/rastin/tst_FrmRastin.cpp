#include "ImportiInteri.h"
#include "TestiInteri.h"
#include "Operatore.h"
#include "Sportello.h"
#include "TestRegistry.h"

#include "archive/Table.h"
#include "fields/LookupGrid.h"
#include "finance/TFrmConfermaReg.h"
#include "finance/TFrmGCF.h"
#include "rastin/TFrmRicercaZone.h"
#include "vellor/TFrmRicercaCausaliMastrino.h"

#include <QHeaderView>

using namespace orvane;
using namespace orvane::test;

namespace {

constexpr char avvisoMO01[]
    = "Impossibile effettuare una registrazione di Riporto Saldi con questo Programma!\nUtilizzare il programma 'Ambrel'.";
constexpr char legendaImmissione[] = "F2 = Termina - ESC = Abbandona - ALT+U = Uscita";
constexpr char legendaConferma[] = "F3 = Modifica - F9 = Registra - ESC = Abbandona - ALT+U = Uscita";

} // namespace

// The statement screen typed into as the operator types: the header fields
// and their checks, the column list, the phases, and the faults an operator
// could run into, each mended.
class FrmRastinTest : public QObject {
    Q_OBJECT

public:
    explicit FrmRastinTest(Engine engine)
        : m_engine(engine)
    {
    }

private:
    Engine m_engine;
    std::unique_ptr<Sportello> m_sportello;

    Sportello& sp() { return *m_sportello; }
    int righeColonneTmp() { return leggiRighe(sp().session(), aliasTelmarLocale, "ColonneTmp").size(); }

    // Header filled, the amounts typed, F2 with the giro-conto paid in cash:
    // the confirm phase.
    void finoAllaConferma(const QString& contanti)
    {
        sp().compilaTestata("", "7", "0001", "=");
        QTRY_COMPARE(focoSu(), "ColonnaEntrata");
        sp().importi({ "100/", "50/" });
        quandoAppare<TFrmGCF>([contanti](TFrmGCF&) {
            scrivi(contanti);
            premi(Qt::Key_F2);
            premi(Qt::Key_F2);
        }, 500);
        premi(Qt::Key_F2);
        QTRY_COMPARE(focoSu(), "TF8");
        QCOMPARE(sp().schermo->fase(), TFrmRastin::Fase::Conferma);
    }

private slots:
    void init()
    {
        ORVANE_REQUIRE_ENGINE(m_engine);
        m_sportello = std::make_unique<Sportello>(m_engine);
        QVERIFY(mostraAttiva(*sp().schermo));
    }

    void cleanup() { m_sportello.reset(); }

    void startsOnANewHeader()
    {
        QVERIFY(sp().schermo->windowTitle().startsWith("Rastin"));
        QCOMPARE(sp().schermo->size(), QSize(800, 553));
        QCOMPARE(sp().testo("LbNumero"), "00042");
        QCOMPARE(sp().testo("LbData"), "14/12/2026");
        QCOMPARE(sp().testo("Legenda"), legendaImmissione);
        QCOMPARE(focoSu(), "DbCM");
        QVERIFY(sp().schermo->findChild<QLabel*>("htCausale")->isVisible());
        QCOMPARE(righeColonneTmp(), 4);
        QCOMPARE(importiTagliati(*sp().schermo), QStringList());
        QVERIFY(sp().messaggi->texts().isEmpty());
    }

    // The zone and agent hint shows its whole text inside the header, level
    // with the zone field and then with the agent field, over no other text;
    // an unknown zone's description and every caption read whole.
    void theZoneHintShowsWhole()
    {
        auto* suggerimento = sp().schermo->findChild<QLabel*>("htRZ");
        const QRect testata = suggerimento->parentWidget()->rect();
        premi(Qt::Key_Return);
        premi(Qt::Key_Return);
        QTRY_COMPARE(focoSu(), "DBZona");
        QVERIFY(suggerimento->isVisible());
        QVERIFY(testata.contains(suggerimento->geometry()));
        QVERIFY(suggerimento->width() >= suggerimento->sizeHint().width());
        const int altezzaZona = suggerimento->y();
        scrivi("9999");
        premi(Qt::Key_Return);
        QTRY_COMPARE(focoSu(), "dbAgente");
        QVERIFY(suggerimento->isVisible());
        QCOMPARE(suggerimento->y(), altezzaZona + sp().schermo->findChild<QWidget*>("dbAgente")->height());
        QVERIFY(testata.contains(suggerimento->geometry()));
        QCOMPARE(sp().testo("edDsZona"), "CODICE ZONA INESISTENTE!!!");
        for (const QWidget* altro :
            suggerimento->parentWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (altro != suggerimento && altro->isVisible())
                QVERIFY2(!altro->geometry().intersects(suggerimento->geometry()),
                    qPrintable(altro->objectName() + " " + altro->property("text").toString()));
        QCOMPARE(testiTagliati(*sp().schermo), QStringList());
    }

    // Esc in the reason lookup: the reason keeps the focus, it alone shows
    // the focus colour, and its hint is back.
    void escInTheReasonLookupLeavesTheReasonAsItWas()
    {
        quandoAppare<TFrmRicercaCausaliMastrino>([](TFrmRicercaCausaliMastrino&) { premi(Qt::Key_Escape); });
        premi(Qt::Key_F4);
        QApplication::setActiveWindow(sp().schermo.get());
        QVERIFY(QTest::qWaitForWindowActive(sp().schermo.get()));
        QTRY_COMPARE(focoSu(), "DbCM");
        QStringList colorati;
        for (const QLineEdit* campo : sp().schermo->findChildren<QLineEdit*>()) {
            const QColor fuoco = campo->property("ColorOnFocus").value<QColor>();
            if (fuoco.isValid() && campo->palette().color(QPalette::Base) == fuoco)
                colorati << campo->objectName();
        }
        QCOMPARE(colorati, QStringList { "DbCM" });
        QVERIFY(sp().schermo->findChild<QLabel*>("htCausale")->isVisible());
    }

    void leavingTheReason_data()
    {
        QTest::addColumn<QString>("scritto");
        QTest::addColumn<QString>("causale");
        QTest::addColumn<QString>("descrizione");
        QTest::addColumn<QString>("fuoco");
        QTest::addColumn<QStringList>("messaggi");
        QTest::newRow("empty becomes MO25") << "" << "MO25" << "RENDICONTI" << "edRendi" << QStringList {};
        QTest::newRow("a known code") << "mo34" << "MO34" << "INCASSO ANTICIPI" << "edRendi" << QStringList {};
        QTest::newRow("MO01 discards the statement") << "MO01" << "" << "" << "DbCM" << QStringList { avvisoMO01 };
    }

    void leavingTheReason()
    {
        QFETCH(QString, scritto);
        QFETCH(QString, causale);
        QFETCH(QString, descrizione);
        QFETCH(QString, fuoco);
        QFETCH(QStringList, messaggi);
        sp().dm->TbMovimentiTmp().edit();
        sp().dm->TbMovimentiTmp().fieldByName("DescrizioneOperazione").setValue("PRIMA");
        scrivi(scritto);
        premi(Qt::Key_Return);
        QTRY_COMPARE(focoSu(), fuoco);
        QCOMPARE(sp().testata("CausaleMastrino"), causale);
        QCOMPARE(sp().testo("edCM"), descrizione);
        QCOMPARE(sp().messaggi->texts(), messaggi);
        QCOMPARE(sp().testo("LbNumero"), "00042");
        QCOMPARE(sp().testata("DescrizioneOperazione"), messaggi.isEmpty() ? "PRIMA" : "");
        QCOMPARE(righeColonneTmp(), 4);
    }

    // Zone and agent as typed: the zone brings its agent, leaving the agent
    // brings the withholding data and rebuilds the description. Several
    // agents are typed one after the other, going back with Shift+Tab.
    void zoneAndAgent_data()
    {
        QTest::addColumn<QString>("rendiconto");
        QTest::addColumn<QString>("zona");
        QTest::addColumn<QStringList>("agenti"); // "=" keeps what the zone brought
        QTest::addColumn<QStringList>("attesi"); // edDsZona, edDsAgente, Agente, ImpR, AliR, description
        QTest::newRow("a zone and its agent")
            << "7" << "0001" << QStringList { "=" }
            << QStringList { "BOLOGNA CENTRO", "ROSSI MARIO", "0010", "50", "10", "R23 N. 7 ROSSI MARIO" };
        QTest::newRow("no statement number: three blanks")
            << "" << "0002" << QStringList { "=" }
            << QStringList { "BOLOGNA NORD", "BIANCHI LUCIA", "0011", "12,5", "10", "R23 N.     BIANCHI LUCIA" };
        QTest::newRow("unknown zone, then no agent")
            << "12" << "9999" << QStringList { "=" }
            << QStringList { "CODICE ZONA INESISTENTE!!!", "CODICE AGENTE INESISTENTE!!!", "", "", "",
                   "R23 N. 12 CODICE AGENTE INESIS" };
        QTest::newRow("an agent code that is no number has no withholding")
            << "7" << "0003" << QStringList { "=" }
            << QStringList { "IMOLA", "VERDI PAOLO", "A001", "", "", "R23 N. 7 VERDI PAOLO" };
        QTest::newRow("an unknown agent leaves no withholding of the agent before")
            << "7" << "0001" << QStringList { "=", "0099" }
            << QStringList { "BOLOGNA CENTRO", "CODICE AGENTE INESISTENTE!!!", "", "", "",
                   "R23 N. 7 CODICE AGENTE INESIST" };
        QTest::newRow("lower case is taken as upper case")
            << "7" << "0001" << QStringList { "a001" }
            << QStringList { "BOLOGNA CENTRO", "VERDI PAOLO", "A001", "", "", "R23 N. 7 VERDI PAOLO" };
    }

    void zoneAndAgent()
    {
        QFETCH(QString, rendiconto);
        QFETCH(QString, zona);
        QFETCH(QStringList, agenti);
        QFETCH(QStringList, attesi);
        premi(Qt::Key_Return);
        scrivi(rendiconto);
        premi(Qt::Key_Return);
        scrivi(zona);
        premi(Qt::Key_Return);
        QCOMPARE(focoSu(), "dbAgente");
        for (int i = 0; i < agenti.size(); ++i) {
            if (i > 0)
                premi(Qt::Key_Tab, Qt::ShiftModifier);
            if (agenti[i] != "=")
                scrivi(agenti[i]);
            premi(Qt::Key_Return);
            QCOMPARE(focoSu(), "dbDsOperazione");
        }
        const QStringList trovati { sp().testo("edDsZona"), sp().testo("edDsAgente"), sp().testata("Agente"),
            sp().testata("ImpR"), sp().testata("AliR"), sp().testata("DescrizioneOperazione") };
        QCOMPARE(trovati, attesi);
        QCOMPARE(sp().testata("Zona"), zona);
        QVERIFY2(sp().messaggi->texts().isEmpty(), qPrintable(sp().messaggi->texts().join('\n')));
    }

    // A lookup that listed by the agents' names leaves the zone table in its
    // primary order, and leaving the zone field finds the zone by its code
    // whatever order the table was left in.
    void theZoneIsFoundByCodeWhateverTheLookupLeft()
    {
        premi(Qt::Key_Return);
        premi(Qt::Key_Return);
        quandoAppare<TFrmRicercaZone>([](TFrmRicercaZone& ricerca) {
            QHeaderView* titoli = ricerca.griglia()->horizontalHeader();
            QTest::mouseClick(titoli->viewport(), Qt::LeftButton, {}, QPoint(titoli->sectionViewportPosition(3) + 5, 5));
            QVERIFY(ricerca.ordinePerNominativo());
            premi(Qt::Key_Escape);
        });
        premi(Qt::Key_F4);
        riattivaModale();
        QTRY_COMPARE(focoSu(), "DBZona");
        QCOMPARE(sp().dm->TbZone().indexName(), "");
        sp().dm->TbZone().setIndexName("IdxNominativoProduttore");
        scrivi("0002");
        premi(Qt::Key_Return);
        QCOMPARE(sp().testo("edDsZona"), "BOLOGNA NORD");
        QCOMPARE(sp().testata("Agente"), "0011");
        QCOMPARE(sp().dm->TbZone().indexName(), "");
    }

    // F4 in the agent field lists by name; the choice fills the agent only.
    void theLookupFromTheAgentFillsOnlyTheAgent()
    {
        premi(Qt::Key_Return);
        premi(Qt::Key_Return);
        scrivi("0001");
        premi(Qt::Key_Return);
        bool perNominativo = false;
        quandoAppare<TFrmRicercaZone>([&perNominativo](TFrmRicercaZone& ricerca) {
            perNominativo = ricerca.ordinePerNominativo();
            premi(Qt::Key_Tab);
            scrivi("bia");
            premi(Qt::Key_Return);
            premi(Qt::Key_Return);
        });
        premi(Qt::Key_F4);
        QTRY_COMPARE(focoSu(), "dbAgente");
        QVERIFY(perNominativo);
        QCOMPARE(sp().testata("Zona"), "0001");
        QCOMPARE(sp().testo("edDsZona"), "BOLOGNA CENTRO");
        QCOMPARE(sp().testata("Agente"), "0011");
        QCOMPARE(sp().testo("edDsAgente"), "BIANCHI LUCIA");
        QCOMPARE(sp().dm->TbZone().indexName(), "");
    }

    // The agent's name can be neither typed nor clicked into.
    void theAgentNameIsReadOnly()
    {
        auto* nome = sp().schermo->findChild<QLineEdit*>("edDsAgente");
        nome->setText("ROSSI MARIO");
        QTest::mouseClick(nome, Qt::LeftButton);
        QVERIFY(QApplication::focusWidget() != nome);
        nome->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(nome, "XY");
        QCOMPARE(nome->text(), "ROSSI MARIO");
    }

    // Euro cents at most and twelve digits at most, refused with a message
    // that names the column; the operator stays on the amount and nothing
    // is stored.
    void anAmountOutOfBoundsIsRefused_data()
    {
        QTest::addColumn<Qt::Key>("tasto");
        QTest::addColumn<QString>("scritto");
        QTest::addColumn<QString>("messaggio");
        const QString troppiDecimali = "Entrata: importo non valido '10,555' (al massimo 2 decimali)";
        const QString troppoGrande = "Entrata: importo troppo grande (massimo 999.999.999,99)";
        QTest::newRow("three decimals, leaving the amount") << Qt::Key_Tab << "10,555" << troppiDecimali;
        QTest::newRow("three decimals, F2 from the amount") << Qt::Key_F2 << "10,555" << troppiDecimali;
        QTest::newRow("twenty digits, F2") << Qt::Key_F2 << "99999999999999999999" << troppoGrande;
        QTest::newRow("one euro over, negative") << Qt::Key_Tab << "-1000000000" << troppoGrande;
    }

    void anAmountOutOfBoundsIsRefused()
    {
        QFETCH(Qt::Key, tasto);
        QFETCH(QString, scritto);
        QFETCH(QString, messaggio);
        sp().compilaTestata("", "7", "0001", "=");
        QTRY_COMPARE(focoSu(), "ColonnaEntrata");
        scrivi(scritto);
        premi(tasto);
        QTRY_COMPARE(sp().messaggi->texts(), QStringList { messaggio });
        QCOMPARE(focoSu(), "ColonnaEntrata");
        QCOMPARE(sp().schermo->fase(), TFrmRastin::Fase::Immissione);
        QVERIFY(leggiRighe(sp().session(), aliasTelmarLocale, "ColonneTmp").value(0).value("ColonnaEntrata").isNull());
        sp().messaggi->clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        premi(Qt::Key_Backspace);
        scrivi("-10,55");
        premi(Qt::Key_Tab);
        premi(Qt::Key_Tab);
        QTRY_COMPARE(sp().testo("edTotale"), "-10,55");
        QVERIFY(sp().messaggi->texts().isEmpty());
    }

    // The statement number takes digits only.
    void theStatementNumberHasNoSign()
    {
        premi(Qt::Key_Return);
        QTRY_COMPARE(focoSu(), "edRendi");
        scrivi("-79");
        QCOMPARE(sp().testo("edRendi"), "79");
    }

    // With every column at zero F2 goes to the confirm phase at once; F3
    // returns to the entry, Esc starts again with the same number.
    void thePhases()
    {
        sp().compilaTestata("", "7", "0001", "=");
        QTRY_COMPARE(focoSu(), "ColonnaEntrata");
        premi(Qt::Key_F2);
        QCOMPARE(sp().schermo->fase(), TFrmRastin::Fase::Conferma);
        QCOMPARE(sp().testo("Legenda"), legendaConferma);
        QCOMPARE(focoSu(), "TF8");
        premi(Qt::Key_F3);
        QCOMPARE(sp().schermo->fase(), TFrmRastin::Fase::Immissione);
        QCOMPARE(focoSu(), "DbCM");
        QCOMPARE(sp().testata("CausaleMastrino"), "MO25");
        sp().schermo->FaseConferma();
        premi(Qt::Key_Escape);
        QCOMPARE(sp().schermo->fase(), TFrmRastin::Fase::Immissione);
        QCOMPARE(sp().testo("Legenda"), legendaImmissione);
        QCOMPARE(focoSu(), "DbCM");
        QCOMPARE(sp().testo("LbNumero"), "00042");
        for (const char* campo : { "edRendi", "edDsZona", "edDsAgente", "edCM", "DBZona", "dbAgente", "dbDsOperazione" })
            QCOMPARE(sp().testo(campo), "");
        QCOMPARE(righeColonneTmp(), 4);
        QVERIFY(sp().messaggi->texts().isEmpty());
    }

    // A statement without its agent is asked about, Enter answering No: the
    // operator is taken back to the agent.
    void aMissingAgentIsAskedAboutWithNoAsDefault()
    {
        sp().compilaTestata("", "7", "9999", "");
        QTRY_COMPARE(focoSu(), "ColonnaEntrata");
        premi(Qt::Key_F2);
        sp().messaggi->queueAnswer(MessageAnswer::Yes);
        premi(Qt::Key_F9);
        QCOMPARE(sp().messaggi->messages().size(), 2);
        const Message domanda = sp().messaggi->messages().at(1);
        QCOMPARE(domanda.buttons, MessageButtons::YesNoDefaultNo);
        QVERIFY(domanda.text.contains("CODICE AGENTE INESISTENTE!!!"));
        QTRY_COMPARE(focoSu(), "dbAgente");
        QCOMPARE(sp().schermo->fase(), TFrmRastin::Fase::Immissione);
        QVERIFY(righeDellaRegistrazione(sp().session(), "Movimenti", 42).isEmpty());
    }

    // The column list of the next statement is built after the commit: when
    // that fails the statement is booked all the same, the operator is told
    // so, and the screen starts the next statement.
    void aFailureAfterTheCommitIsNoFailedBooking()
    {
        finoAllaConferma("150");
        Table(sp().session(), aliasTelmar, "DsColonne").deleteTable();
        premi(Qt::Key_F9);
        QTRY_COMPARE(sp().schermo->fase(), TFrmRastin::Fase::Immissione);
        QCOMPARE(sp().messaggi->texts().size(), 1);
        QVERIFY2(sp().messaggi->texts().at(0).startsWith("La registrazione numero 00042 è stata scritta in archivio"),
            qPrintable(sp().messaggi->texts().at(0)));
        QCOMPARE(sp().righe("Movimenti", { "TotaleOperazione" }), QStringList { "150" });
        QCOMPARE(contatore(sp().session()), contatoreIniziale + 1);
        QCOMPARE(sp().testo("LbNumero"), "00043");
    }

    // A failed booking after Compensa takes the compensation row out again
    // and stays in the confirm phase; the retry books the same total with
    // one compensation row.
    void aFailedBookingAfterCompensaCanBeRepeated()
    {
        Session& session = sp().session();
        aggiungiRiga(session, aliasTelmar, "Movimenti",
            { { "Cassa", 1 }, { "NumeroRegistrazione", 42 }, { "DataRegistrazione", dataDiLavoro() } });
        finoAllaConferma("140");
        const auto compensa = [] {
            quandoAppare<TFrmConfermaReg>([](TFrmConfermaReg& dialogo) {
                QCOMPARE(dialogo.windowTitle(), "€uro 10");
                scrivi("c");
            });
            premi(Qt::Key_F9);
        };
        compensa();
        QTRY_COMPARE(sp().messaggi->messages().size(), 1);
        QVERIFY(sp().messaggi->texts().at(0).startsWith("Registrazione non eseguita"));
        QCOMPARE(sp().schermo->fase(), TFrmRastin::Fase::Conferma);
        QTRY_COMPARE(focoSu(), "TF8");
        QCOMPARE(righeColonneTmp(), 4);

        Table movimenti(session, aliasTelmar, "Movimenti");
        movimenti.open();
        movimenti.first();
        movimenti.remove();
        movimenti.close();
        sp().messaggi->clear();
        compensa();
        QTRY_COMPARE(sp().schermo->fase(), TFrmRastin::Fase::Immissione);
        QVERIFY2(sp().messaggi->texts().isEmpty(), qPrintable(sp().messaggi->texts().join('\n')));
        QCOMPARE(sp().righe("Movimenti", { "TotaleOperazione" }), QStringList { "150" });
        QCOMPARE(sp().righe("Colonne", { "Polizza", "ColonnaUscita" }),
            QStringList({ "00000000 0", "99999999 10", "00000000 0" }));
    }
};

ORVANE_TEST_WITH(FrmRastinTest, sqlite, Engine::Sqlite)
ORVANE_TEST_WITH(FrmRastinTest, postgres, Engine::Postgres)

#include "tst_FrmRastin.moc"
