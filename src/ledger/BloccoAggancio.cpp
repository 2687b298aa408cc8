/*
 * Builds the entry block for one ledger row and drives it by keyboard. Reason, marks, amounts and
 * document data are bound to the row table; the two accounts are not, since each is one code in
 * the row but three parts on screen, cut up when shown and joined when a part is left. Leaving the
 * reason field looks the code up and either copies its defaults into the row or queues a search. A
 * key filter on the entry fields handles moves, searches, clearing and the final confirmation,
 * after which the surrounding window stores the row.
 */
#include "ledger/BloccoAggancio.h"

#include "ledger/ChiamanteAggancio.h"
#include "ledger/ModuloCoge.h"
#include "ledger/TFrmRCau.h"
#include "ledger/TFrmRPCN.h"

#include "archive/Table.h"
#include "fields/Colora.h"
#include "fields/CreaCampi.h"
#include "fields/EseguiPasso.h"
#include "fields/NamedColors.h"
#include "fields/TZrDBDateEdit.h"
#include "fields/TZrDBEdit.h"
#include "fields/TZrEdit.h"
#include "suite/MessagePresenter.h"
#include "suite/Messaggi.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

#include <algorithm>

namespace orvane {

namespace {

const char* const titolo = "AGGANCIO CONTABILE";
const char* const titoloConferma = "Aggancio contabile";
const char* const suggerimentoRicerca = "Digita F4 per attivare la ricerca";
const char* const legendaCausali = "Con <F4> attiva ricerca Causali";
const char* const legendaConti = "Con <F4> attiva ricerca Piano dei Conti";
const char* const legendaAbbuono = "s = saldo, a = abbuono, vuoto: non significativo";
const char* const mancaCausale = "Manca la causale!";
const char* const domandaConferma = "Confermi la registrazione?";
const char* const premessaProblemi = "Attenzione:";
const char* const causaleInesistente = "la causale %1 non esiste";
const char* const contoMancante = "manca il conto della %1";
const char* const contoIncompleto = "il conto della %1 (%2) non ha 8 cifre";
const char* const contoInesistente = "il conto della %1 (%2) non esiste nel piano dei conti";
const char* const segnoMancante = "manca il segno dare/avere della %1";
const char* const nomePartita = "partita";
const char* const nomeContropartita = "contropartita";
// problemi recognises an account outside the chart by finding this text in its description field,
// so it has to match what the module's DescrizioneConto gives for an unknown code.
const char* const descrizioneInesistente = "CODICE INESISTENTE";
const char* const formatoImporto = "#,##0.00";

// The sum of the part lengths set in creaConto, 2 + 2 + 4; MostraConti cuts a code at the same
// places. The three have to change together.
constexpr int cifreCodice = 8;
constexpr int distanzaRicerca = 4;

using NomiConto = const char* const[3];
// In the order mastro, conto, sottoconto, because creaConto pairs names with positions and lengths
// by index.
constexpr NomiConto nomiPartita = { "edMastroP", "EdContoP", "edScontoP" };
constexpr NomiConto nomiContropartita = { "edMastroC", "edContoC", "edScontoC" };

bool soloCifre(const QString& testo)
{
    // True for an empty text as well; problemi tests for emptiness and length before it asks.
    return std::all_of(testo.cbegin(), testo.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Refuses a key by replacing it with the null character. Backspace and Return arrive here as
// characters too and have to pass, or the field could not be corrected.
void tenereCifre(QChar& carattere)
{
    const bool accettato
        = (carattere >= u'0' && carattere <= u'9') || carattere == QLatin1Char('\b') || carattere == QLatin1Char('\r');
    if (!accettato)
        carattere = QChar();
}

void tenereDareAvere(QChar& carattere)
{
    // Either case is accepted, since the field itself turns letters to lower case: "D" passes here
    // and becomes "d".
    const QChar minuscolo = carattere.toLower();
    const bool accettato = minuscolo == QLatin1Char('d') || minuscolo == QLatin1Char('a')
        || carattere == QLatin1Char('\b') || carattere == QLatin1Char('\r');
    if (!accettato)
        carattere = QChar();
}

} // namespace

// Parts are not padded, so the length shows whether the code is complete: "12", "03", "0045" give
// "12030045", while "1", "03", "0045" give the seven digits "1030045", which problemi reports.
QString BloccoAggancio::Conto::codice() const
{
    return mastro->text() + conto->text() + sottoconto->text();
}

bool BloccoAggancio::Conto::contiene(const QObject* campo) const
{
    return campo == mastro || campo == conto || campo == sottoconto;
}

BloccoAggancio::BloccoAggancio(ModuloCoge& dm, ChiamanteAggancio& chiamante, QWidget* parent)
    : QWidget(parent)
    , m_dm(dm)
    , m_chiamante(chiamante)
{
    // Everything in the block is placed at fixed coordinates: the widest rows end at x 656 and the
    // last one at y 380, so the size has to grow with any field added beyond them.
    setFixedSize(664, 382);
    creaCampi();
    // Runs after creaCampi, which fills m_campi. A field missing from that list gets none of the
    // block's keys and is not reached by the loop in AbilitaCampi.
    for (QWidget* campo : m_campi)
        campo->installEventFilter(this);
}

// ---- building the block

void BloccoAggancio::creaCampi()
{
    // Fields are created in the order in which the operator fills them in, because Qt's default
    // Tab chain follows creation order and Enter is turned into Tab. Moving a creation line
    // therefore changes where Enter goes.
    QLabel* intestazione = etichetta(this, QString::fromUtf8(titolo), 8, 6);
    QFont grande = intestazione->font();
    grande.setPointSize(grande.pointSize() + 4);
    intestazione->setFont(grande);
    intestazione->adjustSize();
    colora(intestazione, colors::navy, colors::yellow);

    m_legenda = new QLabel(this);
    m_legenda->setObjectName(QStringLiteral("lg"));
    m_legenda->setGeometry(300, 4, 356, 30);
    m_legenda->setAlignment(Qt::AlignCenter);
    m_legenda->setFrameStyle(QFrame::Panel | QFrame::Raised);
    colora(m_legenda, colors::yellow, colors::navy);
    m_legenda->hide();

    etichetta(this, QString::fromUtf8("Causale di Contabilità"), 8, 50);
    m_causale = campoDati("dbCau", "Causale", { 190, 48, 50, 22 });
    m_causale->setCharCase(LineEdit::CharCase::UpperCase);
    etichetta(this, QStringLiteral("Descrizione"), 8, 98);
    m_descrizioneCausale = campoDati("DBDESCAU", "DescrizioneCausale", { 190, 96, 300, 22 });
    m_descrizioneCausale->setCharCase(LineEdit::CharCase::UpperCase);
    etichetta(this, QStringLiteral("Descrizione aggiuntiva"), 8, 128);
    m_descrizioneAggiuntiva = campoDati("dbDesAggiuntiva", "DescrizioneAggiuntiva", { 190, 126, 170, 22 });
    m_descrizioneAggiuntiva->setCharCase(LineEdit::CharCase::UpperCase);

    etichetta(this, QStringLiteral("(d/a)"), 150, 160);
    etichetta(this, QStringLiteral("Codice"), 246, 160);
    etichetta(this, QStringLiteral("PARTITA"), 8, 184);
    m_dareAvereP = campoDareAvere("dbDAP", "DaAvConto", { 150, 182, 26, 22 });
    creaConto(m_partita, nomiPartita, 182, "Conto", false);
    etichetta(this, QStringLiteral("CONTROPARTITA"), 8, 232);
    m_dareAvereC = campoDareAvere("dbDAC", "DaAvContropartita", { 150, 230, 26, 22 });
    creaConto(m_contropartita, nomiContropartita, 230, "Contropartita", true);

    etichetta(this, QStringLiteral("IMPORTI DELL'OPERAZIONE"), 8, 272);
    etichetta(this, QStringLiteral("Entrata"), 8, 298);
    creaImporto("dbEntrata", "ImportoEntrata", QStringLiteral("Entrata"), { 70, 296, 110, 22 });
    etichetta(this, QStringLiteral("Uscita"), 200, 298);
    creaImporto("dbUscita", "ImportoUscita", QStringLiteral("Uscita"), { 256, 296, 110, 22 });
    etichetta(this, QStringLiteral("Varie"), 386, 298);
    creaImporto("dbvarie", "Varie", QStringLiteral("Varie"), { 436, 296, 110, 22 });

    etichetta(this, QStringLiteral("Abbuono (s/a)"), 8, 330);
    m_abbuono = campoDati("dbAbbuono", "Abbuono", { 120, 328, 26, 22 });
    m_abbuono->setAlignment(Qt::AlignCenter);
    connect(m_abbuono, &LineEdit::entered, this, [this] { MostraLegenda(QString::fromUtf8(legendaAbbuono)); });
    connect(m_abbuono, &LineEdit::exited, this, &BloccoAggancio::NascondiLegenda);
    etichetta(this, QStringLiteral("N. Documento"), 170, 330);
    campoDati("dbdoc", "NumeroDocumento", { 276, 328, 110, 22 })->setCharCase(LineEdit::CharCase::UpperCase);
    etichetta(this, QStringLiteral("Data"), 404, 330);
    // Built by hand because campoDati creates plain text fields only. It needs the same steps,
    // including the entry in m_campi that brings it the block's keys.
    auto* data = new TZrDBDateEdit(this);
    data->setObjectName(QStringLiteral("dbdatadoc"));
    data->setGeometry(446, 328, 100, 22);
    data->bind(m_dm.TbRiga(), QStringLiteral("DataDocumento"));
    data->setCaption(QStringLiteral("Data"));
    m_campi.append(data);
    etichetta(this, QStringLiteral("N. Riferimento"), 8, 360);
    campoDati("dbRif", "Riferimento", { 120, 358, 110, 22 })->setCharCase(LineEdit::CharCase::UpperCase);
    etichetta(this, QStringLiteral("Anno"), 250, 360);
    campoDati("dbAnno", "Anno", { 296, 358, 50, 22 });

    // One hint label serves the reason and all six account parts; MostraSuggerimento moves it
    // under the field in use.
    m_suggerimento = suggerimento(this, QString::fromUtf8(suggerimentoRicerca));
    m_suggerimento->setObjectName(QStringLiteral("htCau"));

    connect(m_causale, &LineEdit::entered, this, &BloccoAggancio::entraCausale);
    connect(m_causale, &LineEdit::exited, this, &BloccoAggancio::esceCausale);
}

// Creates a field that edits the named column of the module's row table directly, and registers it
// in m_campi. The mark and amount helpers go through here, so their fields are registered as well.
TZrDBEdit* BloccoAggancio::campoDati(const char* nome, const char* campo, const QRect& posto)
{
    auto* creato = new TZrDBEdit(this);
    creato->setObjectName(QLatin1String(nome));
    creato->setGeometry(posto);
    creato->bind(m_dm.TbRiga(), QLatin1String(campo));
    m_campi.append(creato);
    return creato;
}

TZrDBEdit* BloccoAggancio::campoDareAvere(const char* nome, const char* campo, const QRect& posto)
{
    TZrDBEdit* creato = campoDati(nome, campo, posto);
    creato->setCharCase(LineEdit::CharCase::LowerCase);
    creato->setAlignment(Qt::AlignCenter);
    creato->setOnKeyPress(&tenereDareAvere);
    return creato;
}

// Creates the three parts of one account and its description. The parts are plain edits, not bound
// to the row: campoRiga records the column into which scriviConto later puts the joined code.
void BloccoAggancio::creaConto(
    Conto& conto, const char* const (&nomi)[3], int y, const char* campoRiga, bool contropartita)
{
    const int x[3] = { 246, 280, 314 };
    const int larghezza[3] = { 30, 30, 50 };
    const int cifre[3] = { 2, 2, 4 };
    TZrEdit* parti[3];
    for (int i = 0; i < 3; ++i) {
        auto* parte = new TZrEdit(this);
        parte->setObjectName(QLatin1String(nomi[i]));
        parte->setGeometry(x[i], y, larghezza[i], 22);
        parte->setTipoEdit(TZrEdit::TTipiEdit::Intero);
        parte->setMaxLength(cifre[i]);
        parte->setOnKeyPress(&tenereCifre);
        connect(parte, &LineEdit::entered, this, [this, parte] { entraConto(parte); });
        // The handler keeps a reference to the account, so conto has to be a member of the block,
        // as m_partita and m_contropartita are, and not a local. Leaving one part handles the
        // whole account.
        connect(parte, &LineEdit::exited, this, [this, &conto] { esceConto(conto); });
        m_campi.append(parte);
        parti[i] = parte;
    }
    conto.mastro = parti[0];
    conto.conto = parti[1];
    conto.sottoconto = parti[2];
    conto.descrizione = new QLineEdit(this);
    conto.descrizione->setObjectName(QLatin1String(contropartita ? "edDesContropartita" : "edDesPartita"));
    conto.descrizione->setGeometry(370, y, 286, 22);
    // Neither description can be reached with Tab, so Enter on the last part goes past it. The
    // contropartita's can be clicked and edited, the partita's is for display only. Neither is in
    // m_campi, so the block's key table does not apply to them.
    conto.descrizione->setFocusPolicy(contropartita ? Qt::ClickFocus : Qt::NoFocus);
    conto.descrizione->setReadOnly(!contropartita);
    QPalette tavolozza = conto.descrizione->palette();
    tavolozza.setColor(QPalette::Base, QColor(colors::silver));
    tavolozza.setColor(QPalette::Text, QColor(colors::black));
    conto.descrizione->setPalette(tavolozza);
    conto.campoRiga = campoRiga;
    conto.contropartita = contropartita;
}

TZrDBEdit* BloccoAggancio::creaImporto(
    const char* nome, const char* campo, const QString& didascalia, const QRect& posto)
{
    // The amount starts as an ordinary bound field, which registers it for the keys; the number
    // format and caption are added afterwards.
    return formaImporto(campoDati(nome, campo, posto), QString::fromUtf8(formatoImporto), didascalia);
}

QLineEdit* BloccoAggancio::campoCausale() const
{
    return m_causale;
}

// ---- operations

void BloccoAggancio::MostraConti(const QString& partita, const QString& contropartita)
{
    for (auto [conto, codice] : { std::pair { &m_partita, partita }, { &m_contropartita, contropartita } }) {
        conto->mastro->setText(codice.mid(0, 2));
        conto->conto->setText(codice.mid(2, 2));
        conto->sottoconto->setText(codice.mid(4, 4));
    }
    AggiornaDescrizioni();
}

void BloccoAggancio::AggiornaDescrizioni()
{
    EseguiPasso([this] {
        // The lookup takes the code in two pieces, the mastro and the other two parts joined: "12"
        // and "030045" for "12030045". It reads the parts on screen, not the row.
        for (Conto* conto : { &m_partita, &m_contropartita })
            conto->descrizione->setText(
                m_dm.DescrizioneConto(true, conto->mastro->text(), conto->conto->text() + conto->sottoconto->text()));
    });
}

void BloccoAggancio::MostraLegenda(const QString& testo)
{
    m_legenda->setText(testo);
    m_legenda->show();
}

void BloccoAggancio::NascondiLegenda()
{
    m_legenda->hide();
}

void BloccoAggancio::MostraSuggerimento(QWidget* campo)
{
    m_suggerimento->move(campo->x(), campo->y() + campo->height() + 1);
    // The hint lies over whatever is placed below the field, so it has to be brought to the front
    // to be readable.
    m_suggerimento->raise();
    m_suggerimento->show();
}

bool BloccoAggancio::ChiediConfermaAggancio(const QString& domanda, bool predefinitoNo)
{
    const Message messaggio { QString::fromUtf8(titoloConferma), domanda, MessageIcon::Question,
        predefinitoNo ? MessageButtons::YesNoDefaultNo : MessageButtons::YesNo };
    // Any answer other than Yes counts as a refusal.
    return presentMessage(messaggio) == MessageAnswer::Yes;
}

void BloccoAggancio::MostraRiga()
{
    EseguiPasso([this] {
        Table& riga = m_dm.TbRiga();
        // Without this, leaving the reason field of a row already filled in would find a code
        // different from the applied one, and applicaCausale would overwrite accounts and marks
        // changed by hand.
        m_causaleApplicata = riga.fieldByName(QStringLiteral("Causale")).asString();
        MostraConti(riga.fieldByName(QStringLiteral("Conto")).asString(),
            riga.fieldByName(QStringLiteral("Contropartita")).asString());
    });
}

void BloccoAggancio::AbilitaCampi(bool abilitati)
{
    for (QWidget* campo : m_campi)
        campo->setEnabled(abilitati);
    // The descriptions are not in m_campi and have to be switched separately.
    m_partita.descrizione->setEnabled(abilitati);
    m_contropartita.descrizione->setEnabled(abilitati);
}

void BloccoAggancio::FuocoSullaCausale()
{
    m_causale->setFocus(Qt::OtherFocusReason);
}

// ---- keys

// Installed on the block's entry fields only.
bool BloccoAggancio::eventFilter(QObject* oggetto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress)
        return tasto(oggetto, *static_cast<QKeyEvent*>(evento));
    return QWidget::eventFilter(oggetto, evento);
}

// The key table of the block; true when the key was taken.
bool BloccoAggancio::tasto(QObject* campo, const QKeyEvent& evento)
{
    switch (evento.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // The Tab sent here passes through this same filter, falls to the default branch and
        // reaches the field, which moves the focus. The Enter itself is consumed, so it cannot
        // press a default button of the surrounding dialog.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(campo, &tab);
        return true;
    }
    case Qt::Key_F4:
        m_suggerimento->hide();
        if (campo == m_causale)
            ricercaCausali(false);
        else if (contoDi(campo))
            ricercaConti(campo);
        // F4 is consumed in the other fields too, where it only hides the hint.
        return true;
    case Qt::Key_F2:
        Fine();
        return true;
    case Qt::Key_F5:
        Pulisci();
        return true;
    case Qt::Key_Escape:
        // Consumed here, so that Esc does not also close the surrounding dialog by Qt's own
        // handling; the window decides what abandoning means.
        m_chiamante.AbbandonaAggancio();
        return true;
    default:
        return false;
    }
}

// ---- reason

void BloccoAggancio::entraCausale()
{
    MostraSuggerimento(m_causale);
    MostraLegenda(QString::fromUtf8(legendaCausali));
}

// A code that is not a reason opens the search once the focus has moved
// on, and the operator is taken back to the field.
void BloccoAggancio::esceCausale()
{
    m_suggerimento->hide();
    NascondiLegenda();
    bool trovata = false;
    // If the lookup itself fails, nothing is known about the code: neither the search nor the
    // defaults follow. A successful findKey leaves the table on the reason, and applicaCausale
    // reads it from there.
    if (!EseguiPasso([this, &trovata] {
            m_dm.TbCausaliCoge().open();
            trovata = m_dm.TbCausaliCoge().findKey({ m_causale->text().trimmed() });
        }))
        return;
    if (!trovata) {
        // Opening a modal search here would interrupt the focus change still in progress. Queued,
        // it starts when control is back in the event loop; with the block as context, the call is
        // dropped if the block has been destroyed meanwhile.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The block may have been hidden between leaving the field and this call, for
                // example because its window was closed.
                if (isVisible())
                    ricercaCausali(true);
            },
            Qt::QueuedConnection);
        return;
    }
    // Passing through the field without changing the code keeps whatever the operator has since
    // altered in the row; only a different reason brings in its defaults.
    if (m_causale->text().trimmed() != m_causaleApplicata)
        applicaCausale();
}

// The reason's defaults overwrite the row's description, marks and
// accounts; an agent reason's partita is the agents' account of this agent.
void BloccoAggancio::applicaCausale()
{
    EseguiPasso([this] {
        // Expects the table to be positioned on the reason, as esceCausale leaves it; no lookup is
        // made here.
        Table& causale = m_dm.TbCausaliCoge();
        const auto valore
            = [&causale](const char* campo) { return causale.fieldByName(QLatin1String(campo)).asString(); };
        const QString conto1 = valore("Conto1");
        const QString agenti = m_dm.MastroContoAgenti();
        // With "1203" as the agents' account, a reason whose first account is "12030000" is an
        // agent reason, and for agent "0045" the partita becomes "12030045". If no agents' account
        // is set, the first account is taken as it stands.
        const bool causaleAgenti = !agenti.isEmpty() && conto1.left(4) == agenti;
        const QString partita = causaleAgenti ? agenti + m_sottocontoAgente : conto1;
        m_dm.ScriviRiga(QStringLiteral("DescrizioneCausale"), valore("Descrizione"));
        m_dm.ScriviRiga(QStringLiteral("DaAvConto"), valore("DaAv1"));
        m_dm.ScriviRiga(QStringLiteral("DaAvContropartita"), valore("DaAv2"));
        m_dm.ScriviRiga(QStringLiteral("Conto"), partita);
        m_dm.ScriviRiga(QStringLiteral("Contropartita"), valore("Conto2"));
        // Recorded after the row has been written, so that the next exit with the same code leaves
        // the row alone.
        m_causaleApplicata = valore("Codice");
        // The account parts are not bound to the row and would go on showing the previous
        // accounts.
        MostraConti(partita, valore("Conto2"));
    });
}

void BloccoAggancio::ricercaCausali(bool sottoCampo)
{
    EseguiPasso([this, sottoCampo] {
        TFrmRCau ricerca(m_dm, window());
        posiziona(ricerca, sottoCampo);
        ricerca.exec();
    });
    window()->activateWindow();
    // With the focus back in the reason field, leaving it again runs esceCausale, which checks
    // whatever code it then holds. This happens also when the search could not be opened.
    FuocoSullaCausale();
}

// Under the reason field when it opens on leaving it; over the block's
// accounts otherwise, so that the field stays in sight.
void BloccoAggancio::posiziona(QDialog& ricerca, bool sottoCausale)
{
    QPoint punto = sottoCausale ? m_causale->mapToGlobal(QPoint(0, m_causale->height() + distanzaRicerca))
                                : mapToGlobal(QPoint(0, m_dareAvereP->y()));
    if (const QScreen* schermo = screen()) {
        const QRect area = schermo->availableGeometry();
        // Keeps the search inside the usable screen. With an area from 0 to 1919 and a search 600
        // wide, x is at most 1319. If the search is wider than the area, the upper limit would
        // fall below the lower one, which std::clamp does not allow; the inner max then pins it to
        // the left edge.
        punto.setX(std::clamp(punto.x(), area.left(), std::max(area.left(), area.right() - ricerca.width())));
        punto.setY(std::clamp(punto.y(), area.top(), std::max(area.top(), area.bottom() - ricerca.height())));
    }
    ricerca.move(punto);
}

// ---- accounts

BloccoAggancio::Conto* BloccoAggancio::contoDi(const QObject* campo)
{
    if (m_partita.contiene(campo))
        return &m_partita;
    if (m_contropartita.contiene(campo))
        return &m_contropartita;
    return nullptr;
}

void BloccoAggancio::entraConto(QWidget* campo)
{
    MostraSuggerimento(campo);
    MostraLegenda(QString::fromUtf8(legendaConti));
}

// Runs on leaving any of the three parts, so an account typed from scratch reaches the row in
// stages: "12", then "1203", then "12030045". The row may hold an incomplete code until F2 checks
// it.
void BloccoAggancio::esceConto(Conto& conto)
{
    m_suggerimento->hide();
    NascondiLegenda();
    EseguiPasso([this, &conto] { scriviConto(conto); });
    AggiornaDescrizioni();
}

// The three parts joined as typed, with no zeros added; an unchanged code
// leaves the row untouched.
void BloccoAggancio::scriviConto(Conto& conto)
{
    const QString campo = QLatin1String(conto.campoRiga);
    if (m_dm.TbRiga().fieldByName(campo).asString() != conto.codice())
        m_dm.ScriviRiga(campo, conto.codice());
}

void BloccoAggancio::ricercaConti(QObject* campo)
{
    // The pointer is not null here: tasto calls this only for a field that contoDi has recognised.
    Conto& conto = *contoDi(campo);
    FiltroConti filtro { conto.mastro->text(), QString() };
    // The filter reaches as far as the part where F4 was pressed. With "12", "03", "0045" on
    // screen, the mastro searches by "12" alone, the conto by "12" and "03", the sottoconto by
    // "12" and "030045".
    if (campo != conto.mastro)
        filtro.conto = conto.conto->text() + (campo == conto.sottoconto ? conto.sottoconto->text() : QString());
    EseguiPasso([this, &conto, &filtro] {
        TFrmRPCN ricerca(m_dm, filtro, conto.contropartita, window());
        posiziona(ricerca, false);
        ricerca.exec();
    });
    window()->activateWindow();
    // A step of its own, so it runs even if the search failed. The parts are filled again from the
    // row, whose codes replace whatever was on screen, and the descriptions follow.
    EseguiPasso([this] {
        Table& riga = m_dm.TbRiga();
        MostraConti(riga.fieldByName(QStringLiteral("Conto")).asString(),
            riga.fieldByName(QStringLiteral("Contropartita")).asString());
    });
}

// ---- F2 and F5

// What the confirmation names before the question: a reason that does not
// exist, an account missing, short or not in the chart, a missing mark.
QStringList BloccoAggancio::problemi()
{
    QStringList trovati;
    const QString causale = m_causale->text().trimmed();
    if (!m_dm.TbCausaliCoge().findKey({ causale }))
        trovati << QString::fromUtf8(causaleInesistente).arg(causale);
    for (Conto* conto : { &m_partita, &m_contropartita }) {
        const QString nome = QString::fromUtf8(conto->contropartita ? nomeContropartita : nomePartita);
        const QString codice = conto->codice();
        // Tested from the coarsest fault to the finest, so an account gives at most one of these
        // messages: "1203" is reported as not having 8 digits and is not also called unknown. The
        // mark is tested separately and can add a second message.
        if (codice.isEmpty())
            trovati << QString::fromUtf8(contoMancante).arg(nome);
        else if (codice.size() != cifreCodice || !soloCifre(codice))
            trovati << QString::fromUtf8(contoIncompleto).arg(nome, codice);
        else if (conto->descrizione->text() == QLatin1String(descrizioneInesistente))
            trovati << QString::fromUtf8(contoInesistente).arg(nome, codice);
        const TZrDBEdit* segno = conto->contropartita ? m_dareAvereC : m_dareAvereP;
        if (segno->text().trimmed().isEmpty())
            trovati << QString::fromUtf8(segnoMancante).arg(nome);
    }
    return trovati;
}

// A missing reason stops the registration; the other problems are only listed, and the operator
// may still confirm. Nothing is stored here: that is left to the surrounding window.
void BloccoAggancio::Fine()
{
    if (m_causale->text().trimmed().isEmpty()) {
        MostraMessaggio(QString::fromUtf8(mancaCausale));
        FuocoSullaCausale();
        return;
    }
    // The accounts as shown go into the row, also the one being typed.
    QStringList trovati;
    // F2 does not move the focus, so the exit handler that normally writes an account has not run
    // for the part being typed. If writing or checking fails, no question is asked.
    if (!EseguiPasso([this, &trovati] {
            scriviConto(m_partita);
            scriviConto(m_contropartita);
            trovati = problemi();
        }))
        return;
    AggiornaDescrizioni();
    QString domanda = QString::fromUtf8(domandaConferma);
    // Two problems give "Attenzione:", one line for each after a dash, separated by a semicolon
    // and closed by a full stop, then an empty line and the question.
    if (!trovati.isEmpty())
        domanda = QString::fromUtf8(premessaProblemi) + QStringLiteral("\n- ") + trovati.join(QStringLiteral(";\n- "))
            + QStringLiteral(".\n\n") + domanda;
    // With problems listed, the box opens on No, so that an Enter pressed out of habit does not
    // register a doubtful row.
    if (!ChiediConfermaAggancio(domanda, !trovati.isEmpty()))
        return;
    // The result is not needed here: by the contract of ChiamanteAggancio, a failure has already
    // been shown and the window stays as it was.
    m_chiamante.RegistraAggancio();
}

void BloccoAggancio::Pulisci()
{
    // Moved first because leaving an account part writes its code into the row and refreshes the
    // descriptions; the emptying that follows then has the last word.
    FuocoSullaCausale();
    EseguiPasso([this] {
        // The three amounts and the year are not in the list and keep their values.
        for (const char* campo :
            { "Conto", "Contropartita", "NumeroDocumento", "DataDocumento", "Riferimento", "Causale",
                "DescrizioneCausale", "DescrizioneAggiuntiva", "DaAvConto", "DaAvContropartita", "Abbuono" })
            m_dm.ScriviRiga(QLatin1String(campo), QVariant());
    });
    m_causale->clear();
    SvuotaConti();
    // If the focus was already on the reason field, no new entry is signalled, so the hint is
    // shown explicitly.
    MostraSuggerimento(m_causale);
}

void BloccoAggancio::SvuotaConti()
{
    // Forgotten together with the accounts, so that typing the same reason again brings back its
    // defaults instead of being taken as unchanged.
    m_causaleApplicata.clear();
    for (Conto* conto : { &m_partita, &m_contropartita }) {
        // The casts give the list a single element type, since the parts are TZrEdit and the
        // description a plain QLineEdit. Only the screen is emptied; Pulisci has blanked the row's
        // columns before calling this.
        for (QLineEdit* campo : { static_cast<QLineEdit*>(conto->mastro), static_cast<QLineEdit*>(conto->conto),
                 static_cast<QLineEdit*>(conto->sottoconto), conto->descrizione })
            campo->clear();
    }
}

} // namespace orvane
