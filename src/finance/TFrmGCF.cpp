/*
 * Runs the modal giro-conto window: a drawer line with cash and cheque amounts, and below it a
 * grid of bank rows, each bound to a work table of the data module. Leaving a drawer field posts
 * the drawer row and recomputes the squaring; the Dst flag at "S" opens the cheque list; leaving
 * the last drawer field, or F2, moves on to the bank rows. m_modoBanche tells the handlers which
 * half is active. m_chiusuraConsentita keeps the window open until F2 in the bank list or Esc sets
 * it, and from then on silences the focus handlers.
 */
#include "finance/TFrmGCF.h"

#include "finance/ChiamanteGiroConto.h"
#include "finance/ContoBancario.h"
#include "finance/FiltroImporto.h"
#include "finance/TFrmDST.h"
#include "finance/TFrmRicercaCCBancari.h"
#include "finance/TotaliAssegni.h"

#include "archive/Field.h"
#include "archive/Table.h"
#include "fields/AiutoF1.h"
#include "fields/Colora.h"
#include "fields/CreaCampi.h"
#include "fields/DBEntryEdit.h"
#include "fields/EseguiPasso.h"
#include "fields/FieldText.h"
#include "fields/NamedColors.h"
#include "fields/TSWDBCtrlGrid.h"
#include "fields/TZrDBDateEdit.h"
#include "fields/TZrDBEdit.h"
#include "posting/ModuloDatiCassa.h"
#include "suite/Messaggi.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>

namespace orvane {

namespace {

const char* const titolo = "GiroConto Finanziario";
const char* const ancoraAiuto = "giroconto";
const char* const titoloRiquadro = "GIROCONTO\nFINANZIARIO";
const char* const tastiCassetto = "F2 = C/C Bancari Agenzia Generale - ESC = Abbandona";
const char* const tastiBanche = "F2 = Fine C/C Bancari - F8 = Torna al Cassetto - ESC = Abbandona";
const char* const suggerimentoRicerca = "Digita F4 per attivare la ricerca";
const char* const legendaIniziale = "legenda";
const char* const funzioniIniziale = "Funzioni";
// The legends of the drawer fields, by the field's number.
const char* const legende[] = {
    "Importo contante in €uro",
    "Importo contante in Lire",
    "S = Crea (varia se esiste) - N = Salta (annulla se esiste)",
    "Importo assegni in €uro",
    "Importo assegni in Lire",
};

const char* const formatoEuro = "#,##0.00";
const char* const formatoLire = "#,###";
const char* const formatoTotali = "##,##0.00";
const char* const indiceNumeroCC = "IdxNumeroCC";
// Dst is compared with these two values exactly; the edit turns typed letters into upper case, so
// a small "s" counts as "S".
const QString dstSi = QStringLiteral("S");
const QString dstNo = QStringLiteral("N");

constexpr QSize dimensione { 802, 440 };
constexpr int distanzaDallaTestata = 10;
constexpr int righeVisibili = 9;
constexpr int altezzaRiga = 24;
constexpr int larghezzaRiga = 762;
constexpr int xGriglia = 8;
constexpr int yGriglia = 132;

// Where each field of a bank row sits in its panel: left edge and width.
struct Colonna {
    // Both the table field the control is bound to and the key by which costruisciRiga picks the
    // kind of control, so renaming an entry changes both.
    const char* campo;
    int x;
    int larghezza;
};
// The headings in creaListaBanche run parallel to this array by index: a column added, removed or
// moved here needs the same change there. The last column ends at 534 + 120 = 654, inside the
// panel width of 762.
constexpr Colonna colonneBanca[] = {
    { "NumeroCC", 4, 190 },
    { "Ragioneria", 198, 30 },
    { "ABICAB", 232, 90 },
    { "DataValuta", 326, 100 },
    { "DataEC", 430, 100 },
    { "ContanteEuro", 534, 120 },
};

} // namespace

// Builds the controls first and only then touches the tables. The data module and the caller are
// held by reference and must outlive the dialog. The window hints ask for a title without a close
// button, as closing goes through the function keys.
TFrmGCF::TFrmGCF(ModuloDatiCassa& dati, ChiamanteGiroConto& chiamante, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_dati(dati)
    , m_chiamante(chiamante)
{
    setWindowTitle(QString::fromUtf8(titolo));
    ImpostaAncoraAiuto(this, QString::fromUtf8(ancoraAiuto));
    setFixedSize(dimensione);
    move(0, m_chiamante.ScostamentoTestata() + distanzaDallaTestata);
    colora(this, colors::navy, colors::yellow);
    creaTestata();
    creaCassetto();
    creaListaBanche();

    // The same margin is left on both sides: 802 - 2 * 8 = 786.
    const int larghezzaRighe = dimensione.width() - 2 * xGriglia;
    m_legenda = rigaLegenda(this, QString::fromUtf8(legendaIniziale), { xGriglia, 362, larghezzaRighe, 22 });
    m_funzioni = rigaLegenda(this, QString::fromUtf8(funzioniIniziale), { xGriglia, 392, larghezzaRighe, 22 });

    // The starting flag follows the cheque table, so cheques left from an earlier use show up as
    // "S". The table is opened just for this test and closed again.
    EseguiPasso([this] {
        Table& assegni = m_dati.TbAssegniTmp();
        assegni.open();
        m_dst->setText(assegni.isEmpty() ? dstNo : dstSi);
        assegni.close();
        cassettoInModifica();
    });
}

TFrmGCF::~TFrmGCF() = default;

// Fetched from the data module at each use; the dialog keeps no table of its own.
Table& TFrmGCF::banche() const
{
    return m_dati.TbFinanziarioTmp();
}

Table& TFrmGCF::cassetto() const
{
    return m_dati.TbCassettoTmp();
}

// ---- building the window

void TFrmGCF::creaTestata()
{
    auto* riquadro = etichetta(this, QString::fromUtf8(titoloRiquadro), 8, 8);
    riquadro->setFrameStyle(QFrame::Panel | QFrame::Raised);
    riquadro->setAlignment(Qt::AlignCenter);
    riquadro->setFixedSize(150, 48);

    etichetta(this, QStringLiteral("Cassa"), 172, 12);
    m_cassa = etichetta(this, QString(), 218, 10);
    m_cassa->setFixedSize(36, 22);
    etichetta(this, QStringLiteral("Rag."), 264, 12);
    m_ragioneria = etichetta(this, QString(), 300, 10);
    m_ragioneria->setFixedSize(30, 22);
    for (QLabel* riquadroValore : { m_cassa, m_ragioneria }) {
        riquadroValore->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        riquadroValore->setAlignment(Qt::AlignCenter);
        colora(riquadroValore, colors::silver, colors::black);
    }

    etichetta(this, QStringLiteral("TOTALE COLONNE"), 350, 12)->setObjectName(QStringLiteral("lbTotColonne"));
    etichetta(this, QString::fromUtf8("€"), 560, 12);
    etichetta(this, QStringLiteral("SQUADRATURA COLONNE/GCF"), 350, 38);
    etichetta(this, QString::fromUtf8("€"), 560, 38);
    m_totColonne = new EntryEdit(this);
    m_totColonne->setObjectName(QStringLiteral("edTotColonne"));
    m_totColonne->setGeometry(576, 9, 130, 22);
    m_sqColonne = new EntryEdit(this);
    m_sqColonne->setObjectName(QStringLiteral("edSQColonne"));
    m_sqColonne->setGeometry(576, 35, 130, 22);
    m_sqColonne->setFontColorOnNotFocus(QColor(colors::red));
    for (EntryEdit* mostra : { m_totColonne, m_sqColonne }) {
        mostra->setReadOnly(true);
        // Without focus these two boxes are skipped by Tab and by the focusNextChild calls that
        // Return makes in the drawer line.
        mostra->setFocusPolicy(Qt::NoFocus);
        mostra->setAlignment(Qt::AlignRight);
    }
}

void TFrmGCF::creaCassetto()
{
    etichetta(this, QStringLiteral("Contanti"), 8, 78);
    m_contantiEuro = creaImporto(Campo::ContantiEuro, QStringLiteral("ContanteEuro"), QString::fromUtf8(formatoEuro),
        QString::fromUtf8("Contanti €"));
    m_contantiEuro->setGeometry(96, 75, 110, 22);
    etichetta(this, QString::fromUtf8("€"), 82, 78);
    m_contantiLire = creaImporto(Campo::ContantiLire, QStringLiteral("ContanteLire"), QString::fromUtf8(formatoLire),
        QStringLiteral("Contanti L."));
    m_contantiLire->setGeometry(236, 75, 120, 22);
    etichetta(this, QStringLiteral("L."), 216, 78);

    etichetta(this, QStringLiteral("Dst"), 368, 78);
    m_dst = new EntryEdit(this);
    m_dst->setObjectName(QStringLiteral("edDST"));
    m_dst->setCharCase(LineEdit::CharCase::UpperCase);
    m_dst->setMaxLength(1);
    m_dst->setGeometry(400, 75, 24, 22);
    m_dst->installEventFilter(this);
    // The flag's value is remembered on entry because esceDst sees just the new text, and must
    // know whether "S" was turned off before it deletes cheques.
    connect(m_dst, &LineEdit::entered, this, [this] {
        m_dstEraS = m_dst->text() == dstSi;
        entraCassetto(Campo::Dst);
    });
    connect(m_dst, &LineEdit::exited, this, &TFrmGCF::esceDst);

    etichetta(this, QStringLiteral("Assegni"), 440, 78);
    m_assegniEuro = creaImporto(Campo::AssegniEuro, QStringLiteral("AssegnoEuro"), QString::fromUtf8(formatoEuro),
        QString::fromUtf8("Assegni €"));
    m_assegniEuro->setGeometry(520, 75, 110, 22);
    etichetta(this, QString::fromUtf8("€"), 506, 78);
    m_assegniLire = creaImporto(Campo::AssegniLire, QStringLiteral("AssegnoLire"), QString::fromUtf8(formatoLire),
        QStringLiteral("Assegni L."));
    m_assegniLire->setGeometry(660, 75, 120, 22);
    etichetta(this, QStringLiteral("L."), 640, 78);

    connect(m_contantiEuro, &LineEdit::exited, this, &TFrmGCF::esceImporto);
    connect(m_contantiLire, &LineEdit::exited, this, &TFrmGCF::esceImporto);
    connect(m_assegniEuro, &LineEdit::exited, this, &TFrmGCF::esceImporto);
    // This field has its own exit handler because leaving it also starts the bank list; the other
    // three amounts just store and recompute.
    connect(m_assegniLire, &LineEdit::exited, this, &TFrmGCF::esceAssegniLire);
    // Focus order: the five drawer fields, then the bank list.
    setTabOrder(m_contantiEuro, m_contantiLire);
    setTabOrder(m_contantiLire, m_dst);
    setTabOrder(m_dst, m_assegniEuro);
    setTabOrder(m_assegniEuro, m_assegniLire);
}

// Makes one amount field of the drawer line. The field's number is captured for the entry handler,
// which uses it to pick the legend, and the event filter sends its keys to tastoCassetto.
DBEntryEdit* TFrmGCF::creaImporto(
    Campo campo, const QString& nomeCampo, const QString& formato, const QString& etichetta)
{
    auto* importo = new DBEntryEdit(this);
    importo->setObjectName(QStringLiteral("ed") + nomeCampo);
    formaImporto(importo, formato, etichetta);
    importo->bind(cassetto(), nomeCampo);
    importo->setOnKeyPress([importo](QChar& carattere) { FiltroImporto(importo->text(), carattere); });
    importo->installEventFilter(this);
    connect(importo, &LineEdit::entered, this, [this, campo] { entraCassetto(campo); });
    return importo;
}

void TFrmGCF::creaListaBanche()
{
    const char* const teste[] = { "Numero C/C", "Rag.", "ABI-CAB", "Data Valuta", "Data E/C", "€" };
    // Panel positions are relative to the grid, so the grid's own left edge is added: "Rag." lands
    // at 8 + 198 + 2 = 208.
    for (size_t i = 0; i < std::size(colonneBanca); ++i)
        etichetta(this, QString::fromUtf8(teste[i]), xGriglia + colonneBanca[i].x + 2, yGriglia - 20);
    m_totale = etichetta(this, QString(), xGriglia + 660, yGriglia - 22);
    m_totale->setObjectName(QStringLiteral("stTotale"));
    m_totale->setFixedSize(110, 20);
    m_totale->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_griglia = new TSWDBCtrlGrid(this);
    m_griglia->setObjectName(QStringLiteral("GrigliaBanche"));
    m_griglia->setTastiFunzione(false);
    m_griglia->setAllowDelete(false);
    m_griglia->setRowCount(righeVisibili);
    m_griglia->setPanelHeight(altezzaRiga);
    m_griglia->setPanelWidth(larghezzaRiga);
    m_griglia->setPanelBuilder([this](QWidget& pannello) { costruisciRiga(pannello); });
    m_griglia->move(xGriglia, yGriglia);
    // tastoBanche sees each key before the grid does; returning true there keeps the grid from
    // acting on it.
    m_griglia->setOnKeyDown([this](QKeyEvent& tasto) { return tastoBanche(tasto); });
    connect(m_griglia, &TSWDBCtrlGrid::entered, this, &TFrmGCF::entraListaBanche);
    connect(m_griglia, &TSWDBCtrlGrid::exited, this, &TFrmGCF::esceListaBanche);

    // A single hint serves all rows: it belongs to the dialog and posizionaSuggerimento moves it
    // to the current row.
    m_suggerimento = suggerimento(this, QString::fromUtf8(suggerimentoRicerca));
    m_suggerimento->setObjectName(QStringLiteral("htNumeroCC"));
}

void TFrmGCF::costruisciRiga(QWidget& pannello)
{
    for (const Colonna& colonna : colonneBanca) {
        const QString campo = QString::fromUtf8(colonna.campo);
        LineEdit* creato = nullptr;
        // The prefix selects a date editor for DataValuta and DataEC; another column whose name
        // starts with "Data" would get one too.
        if (campo.startsWith(QStringLiteral("Data"))) {
            creato = campoDiRiga<TZrDBDateEdit>(pannello, campo);
        } else if (campo == QStringLiteral("ContanteEuro")) {
            auto* importo = campoDiRiga<TZrDBEdit>(pannello, campo);
            formaImporto(importo, QString::fromUtf8(formatoEuro), QString::fromUtf8("Bonifico €"));
            importo->setFocusedColor(QColor(colors::white));
            importo->setFocusedFontColor(QColor(colors::red));
            creato = importo;
        } else {
            creato = campoDiRiga<DBEntryEdit>(pannello, campo);
        }
        // Two pixels stay free above and below: 24 - 4 = 20 high, starting at 2.
        creato->setGeometry(colonna.x, 2, colonna.larghezza, altezzaRiga - 4);
        if (campo == QStringLiteral("NumeroCC")) {
            creato->setCharCase(LineEdit::CharCase::UpperCase);
            creato->setCaption(QStringLiteral("Numero C/C"));
            connect(creato, &LineEdit::entered, this, &TFrmGCF::entraNumeroCC);
        } else if (campo == QStringLiteral("Ragioneria") || campo == QStringLiteral("ABICAB")) {
            // Shown only; a click on the accounting office looks the account up.
            creato->setReadOnly(true);
            // Tab passes over these two fields, so from the account number it reaches DataValuta,
            // whose entry starts the lookup that fills them.
            creato->setFocusPolicy(Qt::ClickFocus);
            creato->setAlignment(Qt::AlignCenter);
            if (campo == QStringLiteral("Ragioneria"))
                connect(creato, &LineEdit::entered, this,
                    [this] { QMetaObject::invokeMethod(this, &TFrmGCF::cercaConto, Qt::QueuedConnection); });
        } else if (campo == QStringLiteral("DataValuta")) {
            creato->setCaption(QStringLiteral("Data Valuta"));
            // Arriving at the value date is what triggers the account lookup. It is queued because
            // cercaConto may move the focus or open a dialog, which must wait until the present
            // focus change is over.
            connect(creato, &LineEdit::entered, this,
                [this] { QMetaObject::invokeMethod(this, &TFrmGCF::cercaConto, Qt::QueuedConnection); });
        } else if (campo == QStringLiteral("DataEC")) {
            creato->setCaption(QStringLiteral("Data E/C"));
        }
    }
}

// ---- opening

void TFrmGCF::Esegui(const QString& cassa, const QString& ragioneria, const QString& totaleColonne, double)
{
    // Until the first AggiornaTotali the squaring box shows the column total as it was passed in.
    m_cassa->setText(cassa);
    m_ragioneria->setText(ragioneria);
    m_totColonne->setText(totaleColonne);
    m_sqColonne->setText(totaleColonne);
    // Read before the window opens; AggiornaTotali subtracts the squaring from it for the total
    // above the bank list.
    m_importoDovuto = m_chiamante.ImportoDovuto();
    EseguiPasso([this, &cassa] {
        // The drawer row has to be in insert or edit state before the Cassa field can be written.
        cassettoInModifica();
        cassetto().fieldByName(QStringLiteral("Cassa")).setText(cassa);
    });
    m_contantiEuro->setFocus(Qt::OtherFocusReason);
    exec();
    // Lets events still pending after the modal loop be handled before control returns to the
    // caller.
    QCoreApplication::processEvents();
}

void TFrmGCF::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // The euro rate is kept for the cheque list, which takes it in its constructor.
    m_valoreEuro = m_chiamante.ValoreEuro();
    EseguiPasso([this] {
        // The grid gets its table here, once the window is shown; preparaBanche does the same
        // again because the table may have been closed meanwhile.
        if (!banche().isOpen())
            banche().open();
        m_griglia->setTable(&banche());
    });
}

// ---- closing: only the three ways out close the dialog

void TFrmGCF::chiudiConsentito()
{
    // Must come before the tables are closed or the dialog ends: focus changes caused by closing
    // would otherwise run the entry and exit handlers, which open and post the work tables.
    m_chiusuraConsentita = true;
    m_suggerimento->hide();
}

// QDialog calls this on Esc, so without the test a stray Esc would close the window and skip the
// clean-up in Abbandona.
void TFrmGCF::reject()
{
    if (m_chiusuraConsentita)
        QDialog::reject();
}

// A close request from the window system is refused as well until one of the function keys has
// allowed it.
void TFrmGCF::closeEvent(QCloseEvent* evento)
{
    if (m_chiusuraConsentita)
        QDialog::closeEvent(evento);
    else
        evento->ignore();
}

void TFrmGCF::mettiFuoco(QWidget* campo)
{
    // A missing control is ignored, so callers can pass the result of fieldControl without testing
    // it.
    if (campo)
        campo->setFocus(Qt::OtherFocusReason);
}

// ---- drawer line

void TFrmGCF::cassettoInModifica()
{
    Table& tabella = cassetto();
    if (!tabella.isOpen())
        tabella.open();
    // A row already being inserted or edited is left as it is, so the entry handlers can call this
    // repeatedly without starting a second row. From browse state an empty table gets a new row,
    // otherwise the current row is edited.
    if (tabella.state() != Table::State::Browse)
        return;
    if (tabella.isEmpty())
        tabella.append();
    else
        tabella.edit();
}

// Does nothing when no change is pending, so an exit handler can call it whatever the state of the
// row.
void TFrmGCF::registraCassetto()
{
    if (cassetto().isEditing())
        cassetto().post();
}

void TFrmGCF::MostraLegenda(int numero)
{
    // A number outside the array leaves the legend unchanged. The numbers are the values of Campo,
    // so the order of the enum and of the legends must agree.
    if (numero < 0 || numero >= int(std::size(legende)))
        return;
    // Shown again each time because entering the bank list hides it.
    m_legenda->show();
    m_legenda->setText(QString::fromUtf8(legende[numero]));
}

// The caller computes the squaring from the work tables, so pending drawer changes must be posted
// first, as esceImporto and preparaBanche do. With 1000 due and a squaring of 300, the total over
// the bank list reads 700. The result is also kept as the amount the cheque list will propose.
void TFrmGCF::AggiornaTotali()
{
    m_ultimaSquadratura = m_chiamante.CalcolaSquadratura();
    m_sqColonne->setText(formatNumber(m_ultimaSquadratura, QString::fromUtf8(formatoTotali)));
    m_totale->setText(formatNumber(m_importoDovuto - m_ultimaSquadratura, QString::fromUtf8(formatoTotali)));
}

void TFrmGCF::entraCassetto(Campo campo)
{
    if (m_chiusuraConsentita)
        return;
    // The row was posted when the previous field was left, so it has to be put back into edit
    // state for this one.
    EseguiPasso([this] { cassettoInModifica(); });
    m_modoBanche = false;
    MostraLegenda(int(campo));
    m_funzioni->setText(QString::fromUtf8(tastiCassetto));
}

void TFrmGCF::esceImporto()
{
    // F2 switches to bank mode and has preparaBanche post the row before the focus moves; the exit
    // that follows must not store and recompute a second time.
    if (m_modoBanche || m_chiusuraConsentita)
        return;
    EseguiPasso([this] {
        registraCassetto();
        AggiornaTotali();
    });
}

// Leaving the cheques in lire is the way into the bank list, whichever way
// the focus goes; the move happens once the focus change is over.
void TFrmGCF::esceAssegniLire()
{
    if (m_chiusuraConsentita || !preparaBanche())
        return;
    QMetaObject::invokeMethod(
        this, [this] { mettiFuoco(m_griglia->fieldControl(QStringLiteral("NumeroCC"))); }, Qt::QueuedConnection);
}

// Used by F2 from a key handler, not during a focus change, so the focus can move at once instead
// of being queued.
void TFrmGCF::vaiAlleBanche()
{
    if (preparaBanche())
        mettiFuoco(m_griglia->fieldControl(QStringLiteral("NumeroCC")));
}

// The drawer row is stored and the squaring computed before the bank row is
// started, so that a new bank row proposes what is still missing.
bool TFrmGCF::preparaBanche()
{
    // Set before any table work so that the handlers already see bank mode; if a step fails it is
    // taken back and the drawer line stays active.
    m_modoBanche = true;
    const bool fatto = EseguiPasso([this] {
        registraCassetto();
        AggiornaTotali();
        if (!banche().isOpen())
            banche().open();
        m_griglia->setTable(&banche());
        bancaInModifica();
    });
    if (!fatto)
        m_modoBanche = false;
    return fatto;
}

void TFrmGCF::esceDst()
{
    if (m_chiusuraConsentita)
        return;
    const QString flag = m_dst->text();
    // Anything other than "S" or "N", an empty flag included, is blanked and the focus comes back.
    // The return is queued because this runs while the focus is still leaving the field.
    if (flag != dstNo && flag != dstSi) {
        m_dst->clear();
        QMetaObject::invokeMethod(
            this, [this] { mettiFuoco(m_dst); }, Qt::QueuedConnection);
    }
    // Just "S" goes on to the cheque list, and it does so each time the flag is left, so passing
    // over it again reopens the list.
    if (m_dst->text() != dstSi) {
        EseguiPasso([this] {
            if (m_dstEraS) {
                // Turning the flag off deletes the cheques and their totals.
                m_dati.TbAssegniTmp().close();
                m_dati.TbAssegniTmp().emptyTable();
                cassettoInModifica();
                cassetto().fieldByName(QStringLiteral("AssegnoEuro")).clear();
                cassetto().fieldByName(QStringLiteral("AssegnoLire")).clear();
                registraCassetto();
            }
            // Recomputed after the drawer row is stored, so the squaring no longer counts the
            // cheque totals just cleared.
            AggiornaTotali();
        });
        return;
    }
    // The list opens once the focus has left the flag.
    if (EseguiPasso([this] { AggiornaTotali(); }))
        QMetaObject::invokeMethod(this, &TFrmGCF::apriDistinta, Qt::QueuedConnection);
}

// The cheque list, then the flag: it stays at "S" only while there are
// cheque rows.
void TFrmGCF::apriDistinta()
{
    {
        // The inner block destroys the list window before the cheque table is examined and closed
        // below.
        TFrmDST distinta(m_dati, m_valoreEuro, this);
        // The proposal is the squaring that esceDst computed just before queuing this call, the
        // amount still missing.
        distinta.Esegui(m_ultimaSquadratura);
    }
    // Back to this window, also where no window manager gives it back.
    activateWindow();
    EseguiPasso([this] {
        Table& assegni = m_dati.TbAssegniTmp();
        // The list may leave the table open or closed; it is opened if needed and closed at the
        // end in either case.
        if (!assegni.isOpen())
            assegni.open();
        // Covers Esc in the list, which deletes the cheques, as well as a list ended with nothing
        // entered.
        if (assegni.isEmpty())
            m_dst->setText(dstNo);
        assegni.close();
        AggiornaTotali();
    });
}

// Handles key presses of the five drawer fields and passes on the rest. The cast to QKeyEvent is
// valid only after the type test above it.
bool TFrmGCF::eventFilter(QObject* oggetto, QEvent* evento)
{
    if (evento->type() != QEvent::KeyPress)
        return QDialog::eventFilter(oggetto, evento);
    const auto& tasto = *static_cast<QKeyEvent*>(evento);
    const std::pair<QObject*, Campo> campi[]
        = { { m_contantiEuro, Campo::ContantiEuro }, { m_contantiLire, Campo::ContantiLire }, { m_dst, Campo::Dst },
              { m_assegniEuro, Campo::AssegniEuro }, { m_assegniLire, Campo::AssegniLire } };
    for (const auto& [campo, quale] : campi) {
        if (campo == oggetto)
            return tastoCassetto(quale, tasto);
    }
    return QDialog::eventFilter(oggetto, evento);
}

// The keys of the drawer line; true when the key was taken.
bool TFrmGCF::tastoCassetto(Campo campo, const QKeyEvent& tasto)
{
    const bool flag = campo == Campo::Dst;
    switch (tasto.key()) {
    case Qt::Key_F2:
        // On the flag F2 and Esc are taken without effect, so the flag has to be left by moving to
        // another field, which runs esceDst.
        if (flag)
            return true;
        m_modoBanche = true;
        // Leaving the cheques in lire already runs preparaBanche through its exit handler, so
        // moving the focus is enough; the other fields need vaiAlleBanche to do it.
        if (campo == Campo::AssegniLire)
            focusNextChild();
        else
            vaiAlleBanche();
        return true;
    case Qt::Key_Escape:
        if (!flag)
            Abbandona();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Follows the tab order set in creaCassetto, so Return works like Tab: from the last field
        // it leads into the bank list.
        focusNextChild();
        return true;
    default:
        return false;
    }
}

// ---- bank list

void TFrmGCF::bancaInModifica()
{
    Table& tabella = banche();
    // Unlike cassettoInModifica this does not open the table; preparaBanche and entraListaBanche
    // open it first. A row already in insert or edit state is left alone.
    if (tabella.state() != Table::State::Browse)
        return;
    if (tabella.isEmpty())
        tabella.append();
    else
        tabella.edit();
}

// Switches legend, key list and mode to the bank half, then makes sure a row is ready for typing.
// An empty list gets a new row.
void TFrmGCF::entraListaBanche()
{
    if (m_chiusuraConsentita)
        return;
    m_modoBanche = true;
    m_legenda->hide();
    m_funzioni->setText(QString::fromUtf8(tastiBanche));
    EseguiPasso([this] {
        if (!banche().isOpen())
            banche().open();
        bancaInModifica();
    });
}

void TFrmGCF::esceListaBanche()
{
    // cercaConto tests this mode, so a lookup still queued when the list is left does nothing.
    m_modoBanche = false;
    m_suggerimento->hide();
}

void TFrmGCF::entraNumeroCC()
{
    if (m_chiusuraConsentita)
        return;
    posizionaSuggerimento();
    // Raised before it is shown because the hint overlaps the grid and would otherwise lie beneath
    // its panels.
    m_suggerimento->raise();
    m_suggerimento->show();
    EseguiPasso([this] { bancaInModifica(); });
}

// The hint sits over the current row, just right of its account number.
void TFrmGCF::posizionaSuggerimento()
{
    // The field lives in a grid panel and the hint in the dialog, so the position is mapped
    // between the two, 4 pixels beyond the field's right edge.
    if (QWidget* numero = m_griglia->fieldControl(QStringLiteral("NumeroCC")))
        m_suggerimento->move(numero->mapTo(this, QPoint(numero->width() + 4, 0)));
}

QString TFrmGCF::numeroDigitato() const
{
    // Reads the control and not the table, so a number just typed counts even before it reaches
    // the row. Blanks alone, or no control at all, give an empty string, which the callers take as
    // a row without an account.
    const auto* numero = qobject_cast<const QLineEdit*>(m_griglia->fieldControl(QStringLiteral("NumeroCC")));
    return numero ? numero->text().trimmed() : QString();
}

// The account typed in the row is looked up by its number: found, it fills
// the row; not found, the bank account lookup opens.
void TFrmGCF::cercaConto()
{
    m_suggerimento->hide();
    // The call arrives queued, so the window may be closing, the list left or the table closed by
    // the time it runs.
    if (m_chiusuraConsentita || !m_modoBanche || !banche().isOpen())
        return;
    Table& conti = m_dati.TbContiCorrentiBancari();
    bool trovato = false;
    EseguiPasso([&] {
        // findKey searches by the current index, hence the account number index is selected first;
        // it is reset after closing so that later users of the table get the default order.
        conti.setIndexName(QString::fromUtf8(indiceNumeroCC));
        conti.open();
        trovato = conti.findKey({ numeroDigitato() });
        if (trovato)
            ScriviContoBancario(conti, banche());
        conti.close();
        conti.setIndexName(QString());
    });
    if (trovato)
        mettiFuoco(m_griglia->fieldControl(QStringLiteral("DataValuta")));
    else
        apriRicerca();
    // Reached with no number when the lookup was dismissed on a blank row: the focus goes back to
    // the account number, overriding the moves above.
    if (numeroDigitato().isEmpty())
        mettiFuoco(m_griglia->fieldControl(QStringLiteral("NumeroCC")));
}

void TFrmGCF::apriRicerca()
{
    // The account table must be open before the lookup window is built; if it cannot be opened, no
    // window appears.
    if (!EseguiPasso([this] {
            if (!m_dati.TbContiCorrentiBancari().isOpen())
                m_dati.TbContiCorrentiBancari().open();
        }))
        return;
    TFrmRicercaCCBancari ricerca(m_dati, this);
    // Dismissing the lookup leaves the focus alone. After a choice the move to DataValuta enters
    // that field, and its handler looks up the number now in the row.
    const bool scelto = ricerca.exec() == QDialog::Accepted;
    // Back to this window, also where no window manager gives it back.
    activateWindow();
    if (scelto)
        mettiFuoco(m_griglia->fieldControl(QStringLiteral("DataValuta")));
}

// The keys of the bank list, before the grid's own; true when taken.
bool TFrmGCF::tastoBanche(const QKeyEvent& tasto)
{
    // Keys from the numeric keypad carry their own modifier and still count as plain; with Shift,
    // Ctrl or Alt the row check is skipped and the grid gets the key.
    const bool semplice = (tasto.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    QWidget* fuoco = QApplication::focusWidget();
    switch (tasto.key()) {
    case Qt::Key_F2:
        Fine();
        return true;
    case Qt::Key_F8:
        TornaAlCassetto();
        return true;
    case Qt::Key_Escape:
        Abbandona();
        return true;
    case Qt::Key_F4:
        // On the other fields F4 is handed back to the grid.
        if (fuoco != m_griglia->fieldControl(QStringLiteral("NumeroCC")))
            return false;
        apriRicerca();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        // The grid moves the row after this handler; the hint follows it.
        QMetaObject::invokeMethod(this, &TFrmGCF::posizionaSuggerimento, Qt::QueuedConnection);
        // Dropping a blank new row uses up the key, otherwise the grid would also move from the
        // row that becomes current. For a stored row the changes are undone and the grid still
        // moves.
        return semplice && lasciaRigaSenzaConto(true);
    case Qt::Key_Tab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The amount is the last field of the row, so these keys leave the row only from here.
        if (semplice && fuoco == m_griglia->fieldControl(QStringLiteral("ContanteEuro")))
            return lasciaRigaSenzaConto(false);
        return false;
    default:
        return false;
    }
}

// A row without an account number is never stored by moving off it: a new
// one is dropped, the changes of a stored one are undone. True when the key
// is spent on dropping a new row.
bool TFrmGCF::lasciaRigaSenzaConto(bool consuma)
{
    // Nothing to do when the row has a number or no change is pending.
    if (!banche().isOpen() || !numeroDigitato().isEmpty() || banche().state() == Table::State::Browse)
        return false;
    // Read before cancel, which ends the insert state and would make a new row look like a stored
    // one.
    const bool nuova = banche().state() == Table::State::Insert;
    EseguiPasso([this] { banche().cancel(); });
    // Tab and Return start over at the account number. Example: on a blank new row Return in the
    // amount field cancels the row, moves the focus to NumeroCC, whose entry readies a row again,
    // and reports the key as taken.
    if (nuova && !consuma)
        mettiFuoco(m_griglia->fieldControl(QStringLiteral("NumeroCC")));
    return nuova;
}

// The bank row the focus is on, when F2 or F8 leaves the list: stored when
// it has an account number, dropped otherwise.
void TFrmGCF::sistemaRigaBanca()
{
    Table& tabella = banche();
    if (!tabella.isOpen())
        return;
    // Stricter than lasciaRigaSenzaConto: a stored row whose number was blanked is deleted here,
    // not restored. A new one was never stored, so cancelling it is enough.
    if (numeroDigitato().isEmpty()) {
        if (tabella.state() == Table::State::Insert)
            tabella.cancel();
        else if (!tabella.isEmpty())
            tabella.remove();
    } else if (tabella.isEditing()) {
        tabella.post();
    }
}

// A transfer is booked only to an account the agency has: the first row
// naming another one is shown for correction and the list stays open.
void TFrmGCF::Fine()
{
    QString sconosciuto;
    const bool fatto = EseguiPasso([&] {
        // The current row must be settled before the check, which walks through the table from its
        // first row.
        sistemaRigaBanca();
        sconosciuto = primoContoSconosciuto();
        // Leaves the step with the bank table still open and on the row to be corrected; the
        // message follows outside the step.
        if (!sconosciuto.isEmpty())
            return;
        banche().close();
        Table& movimenti = m_dati.TbMovimentiTmp();
        if (movimenti.isEditing())
            movimenti.post();
    });
    if (!fatto)
        return;
    if (!sconosciuto.isEmpty()) {
        MostraAvviso(QStringLiteral("Conto corrente %1 non presente in archivio").arg(sconosciuto.trimmed()));
        mettiFuoco(m_griglia->fieldControl(QStringLiteral("NumeroCC")));
        return;
    }
    chiudiConsentito();
    // Called while this window is still open; the caller's squaring is refreshed after it and the
    // dialog ends last.
    m_chiamante.FaseConferma();
    mostraSquadraturaAlChiamante();
    accept();
}

// The first bank row whose account is not in ContiCorrentiBancari, left as
// the current row; its number, or nothing when every account is known.
QString TFrmGCF::primoContoSconosciuto()
{
    Table& tabella = banche();
    Table& conti = m_dati.TbContiCorrentiBancari();
    // The lookup can leave this table open; it is closed first so that the index is set before
    // opening.
    conti.close();
    conti.setIndexName(QString::fromUtf8(indiceNumeroCC));
    conti.open();
    QString sconosciuto;
    for (tabella.first(); !tabella.eof(); tabella.next()) {
        const QString numero = tabella.fieldByName(QStringLiteral("NumeroCC")).asString();
        if (!conti.findKey({ numero })) {
            sconosciuto = numero;
            // Stopping here keeps the bank table on the row that Fine then puts the focus in.
            break;
        }
    }
    conti.close();
    conti.setIndexName(QString());
    return sconosciuto;
}

// The main screen shows the squaring of what the work tables now hold.
void TFrmGCF::mostraSquadraturaAlChiamante()
{
    // Computed afresh and not taken from m_ultimaSquadratura, since the bank rows may have changed
    // or been emptied since AggiornaTotali last ran.
    m_chiamante.MostraSquadratura(formatNumber(m_chiamante.CalcolaSquadratura(), QString::fromUtf8(formatoEuro)));
}

void TFrmGCF::TornaAlCassetto()
{
    // The current row is settled as for F2, but accounts are not checked: that waits until Fine.
    // If a step fails the focus stays in the list.
    const bool fatto = EseguiPasso([this] {
        sistemaRigaBanca();
        banche().close();
        banche().open();
    });
    if (!fatto)
        return;
    m_modoBanche = false;
    m_suggerimento->hide();
    mettiFuoco(m_contantiEuro);
}

// Abandons what was entered in the drawer line and the bank list; the
// cheque rows stay.
void TFrmGCF::Abbandona()
{
    chiudiConsentito();
    EseguiPasso([this] {
        // In bank mode a row without an account is dropped first, so that no half-entered row is
        // pending when the table is closed and emptied.
        if (m_modoBanche && banche().isOpen() && numeroDigitato().isEmpty()) {
            if (banche().state() == Table::State::Insert)
                banche().cancel();
            else if (!banche().isEmpty())
                banche().remove();
        }
        banche().close();
        banche().emptyTable();
        cassetto().close();
        cassetto().emptyTable();
        // Has to follow the emptying of the drawer table, which would otherwise wipe out the
        // totals it writes.
        scriviAssegniRimasti();
        Table& movimenti = m_dati.TbMovimentiTmp();
        if (movimenti.isEditing())
            movimenti.post();
    });
    // Outside the step, so the caller's squaring is refreshed and the window closes even when the
    // clean-up fails.
    mostraSquadraturaAlChiamante();
    QDialog::reject();
}

// The cheque rows outlive an abandoned drawer line: their totals go back
// into it, so that a booking writes no cheque without its totals.
void TFrmGCF::scriviAssegniRimasti()
{
    Table& assegni = m_dati.TbAssegniTmp();
    // Remembers who opened the table, so that it is left open or closed as it was found.
    const bool apertaQui = !assegni.isOpen();
    if (apertaQui)
        assegni.open();
    const bool vuota = assegni.isEmpty();
    if (apertaQui)
        assegni.close();
    // With no cheques the drawer table stays empty.
    if (vuota)
        return;
    ScriviTotaliAssegni(m_dati);
    // Uses edit directly and so relies on ScriviTotaliAssegni having left the drawer table open
    // with a row. The Cassa value was lost when the table was emptied and is taken back from the
    // header label.
    cassetto().edit();
    cassetto().fieldByName(QStringLiteral("Cassa")).setText(m_cassa->text());
    cassetto().post();
    cassetto().close();
}

} // namespace orvane
