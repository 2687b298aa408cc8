#include "quenbo/TFrmQuenbo.h"

#include "archive/Table.h"
#include "fields/Colora.h"
#include "fields/CreaCampi.h"
#include "fields/DBEntryEdit.h"
#include "fields/EseguiPasso.h"
#include "fields/FieldLink.h"
#include "fields/InvioComeTab.h"
#include "fields/NamedColors.h"
#include "fields/TZrBlinkLabel.h"
#include "fields/TZrColorBtn.h"
#include "fields/TZrDBDateEdit.h"
#include "fields/TZrDBRadioGroup.h"
#include "ledger/BloccoAggancio.h"
#include "posting/TestiTestata.h"
#include "quenbo/TDmQuenbo.h"
#include "quenbo/TFrmRMovimentiCoge.h"
#include "suite/Messaggi.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>

namespace orvane {

namespace {

constexpr char titolo[] = "Quenbo";
constexpr int argomentoAiuto = 20;

constexpr char statoModifica[] = "MODIFICA";
constexpr char statoInserimento[] = "INSERIMENTO";
constexpr char statoVisualizzazione[] = "VISUALIZZAZIONE";
constexpr char domandaCancellazione[] = "Confermi la cancellazione di questa registrazione?";
constexpr char domandaUscita[] = "Archivio in modifica/inserimento. Confermi l'abbandono delle modifiche effettuate?";

constexpr char domandaRegistrazioneMancante[] = "La registrazione %1 del %2 non esiste in archivio. Registro comunque?";

constexpr int lampeggio = 500;
constexpr QPoint postoBlocco { 0, 48 };
// The archive state sits at the right of the block's last row, which
// leaves that side free.
constexpr QPoint postoStato { 420, 48 + 357 };
// A registration number fits an integer field with nine digits.
constexpr int cifreNumero = 9;

bool cassaAmmessa(QChar carattere)
{
    return (carattere >= QLatin1Char('1') && carattere <= QLatin1Char('4')) || carattere == QLatin1Char('9')
        || carattere == QLatin1Char('\b') || carattere == QLatin1Char('\r');
}

} // namespace

TFrmQuenbo::TFrmQuenbo(TDmQuenbo& dm, const DatiAgenzia& agenzia, QWidget* parent)
    : FinestraPrincipale(QString::fromUtf8(titolo), argomentoAiuto, agenzia, parent)
    , m_dm(dm)
{
    // A fixed frame with its title only: no minimise, maximise or close box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    creaTestata(areaSchermo());
    m_blocco = new BloccoAggancio(m_dm, *this, areaSchermo());
    m_blocco->move(postoBlocco);
    creaStato(areaSchermo());
    creaPulsanti();
    collegaCampi();
    AggiornaStato();
}

// ---- layout

void TFrmQuenbo::creaTestata(QWidget* area)
{
    auto* testata = new QFrame(area);
    testata->setFrameShape(QFrame::Box);
    testata->setGeometry(0, 0, larghezza - 16, 44);
    Table& coge = m_dm.TbCoge();

    etichetta(testata, QStringLiteral("Cassa"), { 10, 11, 50, 22 });
    dbcassa = new DBEntryEdit(testata);
    dbcassa->setGeometry(62, 10, 30, 24);
    dbcassa->setMaxLength(1);
    dbcassa->bind(coge, QStringLiteral("Cassa"));

    etichetta(testata, QStringLiteral("N. Reg."), { 112, 11, 60, 22 });
    DbNumReg = new DBEntryEdit(testata);
    DbNumReg->setGeometry(172, 10, 90, 24);
    DbNumReg->setEditType(EntryEdit::Type::Integer);
    DbNumReg->setMaxLength(cifreNumero);
    DbNumReg->bind(coge, QStringLiteral("NumeroRegistrazione"));

    etichetta(testata, QStringLiteral("Data Reg."), { 282, 11, 74, 22 });
    dbdatareg = new TZrDBDateEdit(testata);
    dbdatareg->setGeometry(358, 10, 100, 24);
    dbdatareg->bind(coge, QStringLiteral("DataRegistrazione"));

    etichetta(testata, QStringLiteral("Trasferito"), { 486, 11, 80, 22 });
    RGFLAG = new TZrDBRadioGroup(testata);
    RGFLAG->setGeometry(568, 2, 150, 38);
    RGFLAG->setColumns(2);
    RGFLAG->setItems({ QStringLiteral("&NO"), QStringLiteral("&SI'") });
    RGFLAG->setValues({ QStringLiteral("0"), QStringLiteral("1") });
    RGFLAG->bind(coge, QStringLiteral("Flag"));

    dbcassa->setObjectName(QStringLiteral("dbcassa"));
    DbNumReg->setObjectName(QStringLiteral("DbNumReg"));
    dbdatareg->setObjectName(QStringLiteral("dbdatareg"));
    RGFLAG->setObjectName(QStringLiteral("RGFLAG"));
}

void TFrmQuenbo::creaStato(QWidget* area)
{
    etichetta(area, QStringLiteral("Stato Archivio: "), { postoStato, QSize(124, 24) })->raise();
    lbstato = new TZrBlinkLabel(area);
    lbstato->setObjectName(QStringLiteral("lbstato"));
    lbstato->setGeometry({ postoStato + QPoint(126, 0), QSize(200, 24) });
    lbstato->raise();
    QFont grassetto = lbstato->font();
    grassetto.setBold(true);
    lbstato->setFont(grassetto);
    lbstato->setInterval(lampeggio);
    lbstato->setBlinkMode(TZrBlinkLabel::BlinkMode::bmBlink);
    lbstato->setVisibleOnStop(true);
}

void TFrmQuenbo::creaPulsanti()
{
    const std::pair<TZrColorBtn**, const char*> pulsanti[] { { &btRicerca, "&Ricerca" }, { &btAnnulla, "&Annulla" },
        { &btConferma, "&Conferma" }, { &btElimina, "&Elimina" }, { &btModifica, "&Modifica" },
        { &btInserisci, "&Inserisci" } };
    for (const auto& [pulsante, testo] : pulsanti)
        *pulsante = AggiungiPulsante(QString::fromUtf8(testo));
    connect(btRicerca, &TZrColorBtn::clicked, this, &TFrmQuenbo::Ricerca);
    connect(btAnnulla, &TZrColorBtn::clicked, this, &TFrmQuenbo::Annulla);
    connect(btConferma, &TZrColorBtn::clicked, this, &TFrmQuenbo::Conferma);
    connect(btElimina, &TZrColorBtn::clicked, this, &TFrmQuenbo::Elimina);
    connect(btModifica, &TZrColorBtn::clicked, this, &TFrmQuenbo::Modifica);
    connect(btInserisci, &TZrColorBtn::clicked, this, &TFrmQuenbo::Inserisci);
    btAnnulla->setEnabled(false);
}

void TFrmQuenbo::collegaCampi()
{
    dbcassa->setOnKeyPress([this](QChar& carattere) {
        if (!cassaAmmessa(carattere))
            carattere = QChar();
        invioComeTab(dbcassa, carattere);
    });
    DbNumReg->setOnKeyPress([this](QChar& carattere) {
        if (carattere == QLatin1Char('-'))
            carattere = QChar();
        invioComeTab(DbNumReg, carattere);
    });
    dbdatareg->setOnKeyPress([this](QChar& carattere) { invioComeTab(dbdatareg, carattere); });
    for (QRadioButton* scelta : RGFLAG->findChildren<QRadioButton*>())
        scelta->installEventFilter(this);
    // "Trasferito" chosen while viewing puts the row in modification: the
    // state and the buttons follow once the choice is stored in the row.
    connect(&m_dm.TbCoge(), &Table::stateChanged, this, &TFrmQuenbo::AggiornaStato, Qt::QueuedConnection);
}

// ---- state

void TFrmQuenbo::AggiornaStato()
{
    switch (m_dm.StatoArchivio()) {
    case TDmQuenbo::Stato::Modifica:
        mostraStato(QString::fromUtf8(statoModifica), colors::white, true);
        break;
    case TDmQuenbo::Stato::Inserimento:
        mostraStato(QString::fromUtf8(statoInserimento), colors::aqua, true);
        break;
    case TDmQuenbo::Stato::Visualizzazione:
    case TDmQuenbo::Stato::Chiuso:
        mostraStato(QString::fromUtf8(statoVisualizzazione), colors::yellow, false);
        break;
    }
    AggiornaPulsanti();
}

void TFrmQuenbo::mostraStato(const QString& testo, QRgb colore, bool lampeggia)
{
    lbstato->setActive(false);
    lbstato->setText(testo);
    colora(lbstato, colors::navy, colore);
    lbstato->setAutoFillBackground(false);
    lbstato->setActive(lampeggia);
}

// Without a search run the rows are closed: only a new search or the way
// out can do anything, and nothing can be deleted from an empty result.
void TFrmQuenbo::AggiornaPulsanti()
{
    const TDmQuenbo::Stato stato = m_dm.StatoArchivio();
    const bool inCorso = stato == TDmQuenbo::Stato::Modifica || stato == TDmQuenbo::Stato::Inserimento;
    const bool visualizza = stato == TDmQuenbo::Stato::Visualizzazione;
    btAnnulla->setEnabled(inCorso);
    btConferma->setEnabled(inCorso);
    btElimina->setEnabled(inCorso || (visualizza && m_dm.HaRighe()));
    btModifica->setEnabled(visualizza);
    btInserisci->setEnabled(visualizza);
    AbilitaCampi(inCorso);
    RGFLAG->setEnabled(stato != TDmQuenbo::Stato::Chiuso);
}

// Disabled from the last to the first, so that the focus never passes
// through a field on its way out, which would run that field's leaving step.
void TFrmQuenbo::AbilitaCampi(bool abilita)
{
    m_blocco->AbilitaCampi(abilita);
    const QList<QWidget*> testata { dbcassa, DbNumReg, dbdatareg };
    for (auto campo = testata.rbegin(); campo != testata.rend(); ++campo)
        (*campo)->setEnabled(abilita);
}

// Before the row is stored, dropped or deleted the field being typed in is
// left, with its leaving step, while the row can still take what it holds;
// the focus waits on "Trasferito". False when the field refused what it
// holds and kept the focus: its message is already shown.
bool TFrmQuenbo::lasciaCampi()
{
    const QList<QWidget*> campi = campiDiEntrata();
    QWidget* fuoco = QApplication::focusWidget();
    if (!fuoco || !campi.contains(fuoco))
        return true;
    const QList<QRadioButton*> scelte = RGFLAG->findChildren<QRadioButton*>();
    auto scelta = std::find_if(scelte.begin(), scelte.end(), [](QRadioButton* b) { return b->isChecked(); });
    (scelta != scelte.end() ? *scelta : scelte.first())->setFocus(Qt::OtherFocusReason);
    return QApplication::focusWidget() != fuoco;
}

QList<QWidget*> TFrmQuenbo::campiDiEntrata() const
{
    QList<QWidget*> campi { dbcassa, DbNumReg, dbdatareg };
    for (QLineEdit* campo : m_blocco->findChildren<QLineEdit*>())
        campi.append(campo);
    return campi;
}

// The six account parts show the current row's accounts; with no row, or a
// row without accounts, they are empty, so no code of another row is ever
// written back.
void TFrmQuenbo::mostraConti()
{
    Table& coge = m_dm.TbCoge();
    const bool conConti = coge.isOpen()
        && !(coge.fieldByName(QStringLiteral("Conto")).isNull()
            && coge.fieldByName(QStringLiteral("Contropartita")).isNull());
    if (conConti)
        m_blocco->MostraRiga();
    else
        m_blocco->SvuotaConti();
}

// ---- buttons

// The search, then the chosen row in modification, or a new row when the
// search found none. A search closed without running leaves nothing to edit.
void TFrmQuenbo::Ricerca()
{
    m_ricercaInCorso = true;
    EseguiPasso([this] {
        TFrmRMovimentiCoge ricerca(m_dm, this);
        ricerca.exec();
    });
    m_giaAttivata = true;
    m_ricercaInCorso = false;
    mostraConti();
    if (m_dm.StatoArchivio() != TDmQuenbo::Stato::Chiuso)
        Modifica();
    AggiornaStato();
}

void TFrmQuenbo::Modifica()
{
    if (m_dm.StatoArchivio() == TDmQuenbo::Stato::Chiuso)
        return;
    EseguiPasso([this] { m_dm.ModificaCoge(); });
    mostraConti();
    azzeraModifiche();
    AggiornaStato();
    vaiAllaCassa();
}

void TFrmQuenbo::Inserisci()
{
    if (m_dm.StatoArchivio() == TDmQuenbo::Stato::Chiuso)
        return;
    EseguiPasso([this] { m_dm.InserisciCoge(); });
    mostraConti();
    azzeraModifiche();
    AggiornaStato();
    vaiAllaCassa();
}

void TFrmQuenbo::Conferma()
{
    if (m_dm.StatoArchivio() != TDmQuenbo::Stato::Modifica && m_dm.StatoArchivio() != TDmQuenbo::Stato::Inserimento)
        return;
    if (lasciaCampi())
        salva();
    AggiornaStato();
}

// Stores the row; a row refused names its field, a storage failure is shown.
// A row naming no registration of the archive is stored only when the
// operator says so; otherwise it stays in edit to be corrected.
bool TFrmQuenbo::salva()
{
    if (!registrazioneConfermata()) {
        vaiAllaCassa();
        return false;
    }
    bool salvata = false;
    try {
        salvata = EseguiPasso([this] { m_dm.SalvaCoge(); });
    } catch (const TDmQuenbo::Rifiuto& rifiuto) {
        mostraRifiuto(rifiuto.campo, rifiuto.messaggio);
    }
    if (salvata)
        mostraConti();
    return salvata;
}

bool TFrmQuenbo::registrazioneConfermata()
{
    std::optional<TDmQuenbo::Registrazione> mancante;
    if (!EseguiPasso([this, &mancante] { mancante = m_dm.RegistrazioneMancante(); }))
        return false;
    if (!mancante)
        return true;
    const QString numero = FormattaNumeroRegistrazione(mancante->numero);
    const QString data = mancante->data.toString(QStringLiteral("dd/MM/yyyy"));
    return ChiediConfermaNo(QString::fromUtf8(domandaRegistrazioneMancante).arg(numero, data));
}

void TFrmQuenbo::Annulla()
{
    lasciaCampi();
    EseguiPasso([this] { m_dm.AnnullaCoge(); });
    mostraConti();
    AggiornaStato();
}

void TFrmQuenbo::Elimina()
{
    if (!m_dm.HaRighe() || !ChiediConfermaNo(QString::fromUtf8(domandaCancellazione)))
        return;
    lasciaCampi();
    EseguiPasso([this] { m_dm.EliminaCoge(); });
    mostraConti();
    AggiornaStato();
}

bool TFrmQuenbo::RegistraAggancio()
{
    if (!salva()) {
        AggiornaStato();
        return false;
    }
    close();
    return true;
}

void TFrmQuenbo::AbbandonaAggancio()
{
    EseguiPasso([this] { m_dm.AnnullaCoge(); });
    close();
}

bool TFrmQuenbo::UscitaConsentita()
{
    if (!modificheInCorso())
        return true;
    if (!ChiediConfermaNo(QString::fromUtf8(domandaUscita)))
        return false;
    EseguiPasso([this] { m_dm.AnnullaCoge(); });
    return true;
}

// In modification or insertion, a change stored in the row or still in a
// field the operator typed into.
bool TFrmQuenbo::modificheInCorso() const
{
    const TDmQuenbo::Stato stato = m_dm.StatoArchivio();
    if (stato != TDmQuenbo::Stato::Modifica && stato != TDmQuenbo::Stato::Inserimento)
        return false;
    if (m_dm.TbCoge().modified())
        return true;
    const QList<LineEdit*> campi = areaSchermo()->findChildren<LineEdit*>();
    return std::any_of(campi.begin(), campi.end(), [](const LineEdit* campo) {
        return campo->fieldLink() ? campo->fieldLink()->modified() : campo->isModified();
    });
}

void TFrmQuenbo::azzeraModifiche()
{
    for (LineEdit* campo : areaSchermo()->findChildren<LineEdit*>())
        if (!campo->fieldLink())
            campo->setModified(false);
}

void TFrmQuenbo::mostraRifiuto(const QString& campo, const QString& messaggio)
{
    MostraAvviso(messaggio);
    const std::pair<const char*, QWidget*> campi[] { { "Cassa", dbcassa }, { "NumeroRegistrazione", DbNumReg },
        { "DataRegistrazione", dbdatareg } };
    for (const auto& [nome, controllo] : campi)
        if (campo.compare(QLatin1String(nome), Qt::CaseInsensitive) == 0)
            spostaFuoco(controllo);
}

// ---- keys and focus

bool TFrmQuenbo::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && qobject_cast<QRadioButton*>(watched)) {
        const int tasto = static_cast<QKeyEvent*>(event)->key();
        if (tasto == Qt::Key_Return || tasto == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return FinestraPrincipale::eventFilter(watched, event);
}

void TFrmQuenbo::vaiAllaCassa()
{
    if (dbcassa->isEnabled())
        spostaFuoco(dbcassa);
}

// The search opens when the window is first activated.
bool TFrmQuenbo::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && !m_giaAttivata && !m_ricercaInCorso) {
        m_ricercaInCorso = true;
        QMetaObject::invokeMethod(this, &TFrmQuenbo::Ricerca, Qt::QueuedConnection);
    }
    return FinestraPrincipale::event(event);
}

} // namespace orvane
