/*
 * Builds the header controls of a cash-desk screen, computes what a registration still lacks, and
 * switches between an entry phase and a confirm phase. A derived screen creates the header first,
 * then fills it through the other builders, and binds the fields once they exist. The phase kept
 * in m_fase decides which keys act, while the legend tells the operator so. Amounts come from the
 * local work tables through queries, and the amount due is kept for the dialogs that ask for it
 * later. Abandoning empties the header table and starts a fresh row under a flag that other steps
 * can test.
 */
#include "finance/SchermoCassa.h"

#include "archive/Aliases.h"
#include "archive/Query.h"
#include "archive/Table.h"
#include "fields/Colora.h"
#include "fields/CreaCampi.h"
#include "fields/DBEntryEdit.h"
#include "fields/EseguiPasso.h"
#include "fields/FieldText.h"
#include "fields/NamedColors.h"
#include "posting/ModuloDatiCassa.h"
#include "suite/Arrotonda.h"
#include "suite/Messaggi.h"

#include <QFrame>
#include <QLabel>

namespace orvane {

namespace {

constexpr char legendaImmissione[] = "F2 = Termina - ESC = Abbandona - ALT+U = Uscita";
constexpr char legendaConferma[] = "F3 = Modifica - F9 = Registra - ESC = Abbandona - ALT+U = Uscita";
constexpr char avvisoRiportoSaldi[] = "Impossibile effettuare una registrazione di Riporto Saldi con questo "
                                      "Programma!\nUtilizzare il programma 'Ambrel'.";
constexpr char suggerimentoRicerca[] = "Digita F4 per attivare la ricerca";
constexpr char causaleRiportoSaldi[] = "MO01";
constexpr char formatoEuro[] = "#,##0.00";
constexpr int cifreCausale = 4;

} // namespace

// Keeps a reference to the data module, which must therefore outlive the screen. No control is
// created here: the pointers stay null until the derived screen calls the builders.
SchermoCassa::SchermoCassa(
    ModuloDatiCassa& dati, const QString& titolo, int argomentoAiuto, const DatiAgenzia& agenzia, QWidget* parent)
    : FinestraPrincipale(titolo, argomentoAiuto, agenzia, parent)
    , m_dati(dati)
{
}

// ---- the header's controls

DBEntryEdit* SchermoCassa::campoTestata(QWidget* padre, const char* nome, const QRect& posto)
{
    auto* campo = new DBEntryEdit(padre);
    campo->setObjectName(QLatin1String(nome));
    campo->setGeometry(posto);
    // Capitals let causaleRifiutata compare the typed reason with "MO01" exactly, without folding
    // case.
    campo->setCharCase(LineEdit::CharCase::UpperCase);
    return campo;
}

QLabel* SchermoCassa::suggerimentoF4(QWidget* padre, const char* nome, const QRect& posto)
{
    QLabel* creato = etichetta(padre, QString::fromUtf8(suggerimentoRicerca), posto);
    creato->setObjectName(QLatin1String(nome));
    colora(creato, colors::hintYellow, colors::black);
    // Starts hidden; for the reason field, tornaAllaCausale is one place that shows it again.
    creato->setVisible(false);
    return creato;
}

QWidget* SchermoCassa::creaTestata(QWidget* area, int altezzaTestata)
{
    auto* testata = new QFrame(area);
    testata->setFrameShape(QFrame::Box);
    testata->setGeometry(0, 0, larghezza - 16, altezzaTestata);
    // The number, reason and description builders take m_testata as their parent, so this must run
    // before them.
    m_testata = testata;
    return testata;
}

void SchermoCassa::creaNumeroEData(int y)
{
    etichetta(m_testata, QStringLiteral("REG. NR."), { 12, y + 2, 80, 22 });
    LbNumero = visore(m_testata, { 96, y, 80, 24 });
    LbNumero->setObjectName(QStringLiteral("LbNumero"));
    etichetta(m_testata, QStringLiteral("DEL"), { 196, y + 2, 36, 22 });
    LbData = visore(m_testata, { 236, y, 110, 24 });
    LbData->setObjectName(QStringLiteral("LbData"));
}

void SchermoCassa::creaCausale(int y, const QRect& postoSuggerimento)
{
    etichetta(m_testata, QStringLiteral("Causale del Mastrino"), { 12, y + 2, 180, 22 });
    lbMovimento = etichetta(m_testata, QStringLiteral("MOVIMENTO"), { 300, y + 2, 100, 22 });
    lbMovimento->setObjectName(QStringLiteral("lbMovimento"));
    DbCM = campoTestata(m_testata, "DbCM", { 196, y, 60, 24 });
    // Four characters are just enough for a code such as "MO01".
    DbCM->setMaxLength(cifreCausale);
    htCausale = suggerimentoF4(m_testata, "htCausale", postoSuggerimento);
    edCM = campoDiSolaLettura(m_testata, { 404, y, 360, 24 }, colors::black);
    edCM->setObjectName(QStringLiteral("edCM"));
}

void SchermoCassa::creaDescrizione(int y)
{
    etichetta(m_testata, QStringLiteral("Descrizione Operazione"), { 12, y + 2, 180, 22 });
    dbDsOperazione = campoTestata(m_testata, "dbDsOperazione", { 196, y, 360, 24 });
}

// The parent is a parameter, so a screen can place this box outside the header.
void SchermoCassa::creaSquadratura(QWidget* padre, const QRect& posto)
{
    edSquadratura = campoDiSolaLettura(padre, posto, colors::red);
    edSquadratura->setObjectName(QStringLiteral("edSquadratura"));
    edSquadratura->setAlignment(Qt::AlignRight);
}

void SchermoCassa::creaLegenda(int y)
{
    Legenda = etichetta(areaSchermo(), QString(), { 0, y, larghezza - 16, 24 });
    Legenda->setObjectName(QStringLiteral("Legenda"));
    Legenda->setAlignment(Qt::AlignCenter);
    colora(Legenda, colors::yellow, colors::navy);
}

// The key catcher of the confirm phase: an edit too small to see, in the
// panel's colours, that holds the focus while F3, F9, F2 or Esc is awaited.
void SchermoCassa::creaTF8(int y)
{
    TF8 = new LineEdit(areaSchermo());
    TF8->setObjectName(QStringLiteral("TF8"));
    TF8->setGeometry(larghezza - 30, y, 9, 10);
    // Read-only, so keys that are no commands leave no text behind while the confirm phase waits.
    TF8->setReadOnly(true);
    TF8->setFrame(false);
    // Tab and mouse clicks cannot land here; FaseConferma moves the focus in by code.
    TF8->setFocusPolicy(Qt::NoFocus);
    coloraCampo(TF8, colors::navy, colors::navy);
}

// Call it after creaCausale and creaDescrizione, since both field pointers are dereferenced.
void SchermoCassa::legaCausaleEDescrizione()
{
    Table& movimenti = m_dati.TbMovimentiTmp();
    DbCM->bind(movimenti, QStringLiteral("CausaleMastrino"));
    dbDsOperazione->bind(movimenti, QStringLiteral("DescrizioneOperazione"));
}

// ---- what the data module and the dialogs read and call

// What is due, less the bank transfers and the drawer's cash and cheques
// (lire at the agency's rate), rounded to cents; a sum over no rows reads 0.
// What is due is rounded to cents too: a sum of amounts in cents carries
// binary noise (0,1 + 0,2), which the booked total must not.
double SchermoCassa::CalcolaSquadratura()
{
    const double dovuto = Arrotonda(SommaDovuta());
    Session& session = m_dati.session();
    // Transfers and drawer are summed by separate queries: joining the two tables would repeat
    // rows and inflate the sums.
    Query bonifici(session, aliasTelmarLocale);
    bonifici.setSql({ QStringLiteral("Select Sum(ContanteEuro) as FCE"), QStringLiteral("from FinanziarioTmp") });
    Query cassetto(session, aliasTelmarLocale);
    cassetto.setSql({ QStringLiteral("Select Sum(ContanteLire) as CCL, Sum(ContanteEuro) as CCE,"),
        QStringLiteral("Sum(AssegnoLire) as CAL, Sum(AssegnoEuro) as CAE"), QStringLiteral("from CassettoTmp") });
    bonifici.open();
    cassetto.open();
    // Stored only once both queries have opened, so a failure that breaks off earlier leaves
    // ImportoDovuto with its former answer.
    m_importoDovuto = dovuto;
    const double valoreEuro = agenzia().valoreEuro;
    // With 100.00 due, 30.00 by transfer, 20.00 cash and 5.00 cheques in euro, and 19,362.70 lire
    // in cash at a rate of 1936.27, the result is 100 - 30 - 20 - 5 - 10 = 35.00 still missing. A
    // negative result means more was taken than is due. The rate must not be zero, as even empty
    // lire sums would then give 0/0.
    return Arrotonda(dovuto - bonifici.asFloat(QStringLiteral("FCE")) - cassetto.asFloat(QStringLiteral("CCE"))
        - cassetto.asFloat(QStringLiteral("CAE")) - cassetto.asFloat(QStringLiteral("CCL")) / valoreEuro
        - cassetto.asFloat(QStringLiteral("CAL")) / valoreEuro);
}

double SchermoCassa::ValoreEuro() const
{
    return agenzia().valoreEuro;
}

// Replaces the shown text only; m_squadratura keeps the value last computed by
// AggiornaSquadratura.
void SchermoCassa::MostraSquadratura(const QString& testo)
{
    edSquadratura->setText(testo);
}

// The two offsets add up to the header's top as seen from the parent of the screen area, provided
// the header was created in that area.
int SchermoCassa::ScostamentoTestata() const
{
    return areaSchermo()->y() + m_testata->y();
}

void SchermoCassa::AggiornaSquadratura()
{
    // The member is assigned only when the calculation has finished, so a step that breaks off
    // leaves the former squaring in place.
    EseguiPasso([this] { m_squadratura = CalcolaSquadratura(); });
    edSquadratura->setText(formatNumber(m_squadratura, QString::fromUtf8(formatoEuro)));
    squadraturaMostrata();
}

// ---- phases and keys

void SchermoCassa::FaseImmissione()
{
    m_fase = Fase::Immissione;
    Legenda->setText(QString::fromUtf8(legendaImmissione));
}

void SchermoCassa::FaseConferma()
{
    // The phase changes before the focus moves, so whatever runs on leaving the current field
    // already sees the confirm phase.
    m_fase = Fase::Conferma;
    Legenda->setText(QString::fromUtf8(legendaConferma));
    spostaFuoco(TF8);
}

// Must name the same keys as the switch in TastoSchermo, which answers false for others.
bool SchermoCassa::tastoDelloSchermo(int tasto)
{
    return tasto == Qt::Key_F2 || tasto == Qt::Key_F3 || tasto == Qt::Key_F9 || tasto == Qt::Key_Escape;
}

// The key table of the screen: phase -> key -> action.
bool SchermoCassa::TastoSchermo(int tasto)
{
    switch (tasto) {
    case Qt::Key_F2:
        Termina();
        return true;
    case Qt::Key_F3:
        if (m_fase == Fase::Conferma)
            Modifica();
        // Outside the confirm phase F3 does nothing but still counts as handled; F9 behaves alike.
        return true;
    case Qt::Key_F9:
        if (m_fase == Fase::Conferma)
            RegistraMovimento();
        return true;
    case Qt::Key_Escape:
        Abbandona();
        return true;
    default:
        return false;
    }
}

// ---- the steps both screens take alike

bool SchermoCassa::causaleRifiutata() const
{
    // Reads the text in the field rather than the table's value, so a code counts before it is
    // stored; surrounding blanks are ignored.
    return DbCM->text().trimmed() == QLatin1String(causaleRiportoSaldi);
}

bool SchermoCassa::mostraAvvisoRiportoSaldi()
{
    // A window that is not visible gives no message, even when the reason is the refused one.
    if (!isVisible() || !causaleRifiutata())
        return false;
    MostraAvviso(QString::fromUtf8(avvisoRiportoSaldi));
    return true;
}

// Drops the row being edited, empties the table while it is closed, then reopens it with a new row
// for the bound fields to show. The columns are loaded last, when that row exists.
void SchermoCassa::Abbandona()
{
    m_azzeramento = true;
    EseguiPasso([this] {
        Table& movimenti = m_dati.TbMovimentiTmp();
        movimenti.cancel();
        movimenti.close();
        PulisciCampi();
        movimenti.emptyTable();
        movimenti.open();
        movimenti.append();
        m_dati.CaricaColonne();
    });
    FaseImmissione();
    tornaAllaCausale();
    // Lowered only after the focus has moved, so steps that run while a field is being left still
    // find the flag raised.
    m_azzeramento = false;
}

// Changes phase and focus but no data: what was typed stays in the row for correction.
void SchermoCassa::Modifica()
{
    FaseImmissione();
    tornaAllaCausale();
}

// The reason's hint shows again too: the field may have kept the focus
// through a dialog (the reason lookup left with Esc) and be entered anew
// without a focus change.
void SchermoCassa::tornaAllaCausale()
{
    spostaFuoco(DbCM);
    htCausale->setVisible(true);
}

} // namespace orvane
