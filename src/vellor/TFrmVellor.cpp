/*
 * Carries one settlement from the header fields to the booking. Leaving the policy field, or a
 * screen key such as F2, leads to Termina: it loads the advances into the Vellor work table, has
 * them marked in a modal dialog, refreshes the squaring and, if that is not zero or the
 * registration is being modified, opens the giro-conto. RegistraMovimento later computes the
 * squaring anew and books through the data module. The steps share the work table, m_squadratura
 * and m_modifica. The phase must be set before the focus is moved, because the reason field turns
 * the focus away in the confirm phase.
 */
#include "vellor/TFrmVellor.h"

#include "archive/Aliases.h"
#include "archive/Query.h"
#include "archive/Table.h"
#include "fields/Colora.h"
#include "fields/CreaCampi.h"
#include "fields/DBEntryEdit.h"
#include "fields/EseguiPasso.h"
#include "fields/InvioComeTab.h"
#include "fields/NamedColors.h"
#include "fields/TZrEdit.h"
#include "finance/TFrmConfermaReg.h"
#include "finance/TFrmGCF.h"
#include "suite/Messaggi.h"
#include "vellor/TDmVellor.h"
#include "vellor/TFrmRicercaCausaliMastrino.h"
#include "vellor/TFrmTitoliDaVellor.h"

#include <QKeyEvent>
#include <QLabel>

namespace orvane {

namespace {

constexpr char titolo[] = "Vellor";
constexpr int argomentoAiuto = 12;

constexpr char nessunAnticipo[] = "Non ci sono Anticipi da saldare!";
constexpr char caricamento[] = "Caricamento degli anticipi in corso...";

// The reason stored in the header row when the operator leaves the field empty.
constexpr char causaleAnticipi[] = "MO34";
constexpr char ragioneria[] = "1";
// Both the maximum length of the policy field and the width to which a shorter number is padded.
constexpr int cifrePolizza = 8;
constexpr int distanzaRicerca = 15;

// The general number format: as many decimals as needed, the system's
// decimal separator, no thousands separator.
QString formatoGenerale(double valore)
{
    // With an Italian default locale 1234.5 becomes "1234,5" and 12 becomes "12": the shortest
    // precision adds no trailing zeros.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(valore, 'f', QLocale::FloatingPointShortest);
}

} // namespace

TFrmVellor::TFrmVellor(TDmVellor& dm, const DatiAgenzia& agenzia, QWidget* parent)
    : SchermoCassaDi(dm, QString::fromUtf8(titolo), argomentoAiuto, agenzia, parent)
    , m_dm(dm)
{
    // The order matters: collegaCampi uses the widgets that creaTestata makes, and the data module
    // must know the screen before avvia appends a row, since that calls back into it.
    creaTestata();
    collegaCampi();
    m_dm.collegaSchermo(this);
    avvia();
}

TFrmVellor::~TFrmVellor()
{
    // The data module is held by reference and is not destroyed here, so it must not keep a
    // pointer to this screen.
    m_dm.collegaSchermo(nullptr);
}

// ---- layout

void TFrmVellor::creaTestata()
{
    SchermoCassa::creaTestata(areaSchermo(), 180);
    creaNumeroEData(10);
    creaCausale(50, { 196, 76, 230, 18 });
    creaDescrizione(98);
    etichetta(m_testata, QStringLiteral("Polizza"), { 12, 140, 180, 22 });
    edPolizza = new TZrEdit(m_testata);
    edPolizza->setObjectName(QStringLiteral("edPolizza"));
    edPolizza->setGeometry(196, 138, 100, 24);
    edPolizza->setTipoEdit(TZrEdit::TTipiEdit::Intero);
    edPolizza->setMaxLength(cifrePolizza);
    etichetta(m_testata, QStringLiteral("Squadratura"), { 440, 140, 110, 22 });
    creaSquadratura(m_testata, { 556, 138, 150, 24 });

    creaLegenda(392);
    Ani = etichetta(areaSchermo(), QString::fromUtf8(caricamento), { 240, 260, 300, 28 });
    Ani->setObjectName(QStringLiteral("Ani"));
    Ani->setAlignment(Qt::AlignCenter);
    colora(Ani, colors::navy, colors::aqua);
    Ani->setVisible(false);
    creaTF8(200);
    // The policy comes last because leaving it starts the F2 sequence, when reason and description
    // should already be filled in.
    setTabOrder(DbCM, dbDsOperazione);
    setTabOrder(dbDsOperazione, edPolizza);
}

void TFrmVellor::collegaCampi()
{
    // The casts give the list one element type. The policy field is not filtered here: its exit
    // signal starts the sequence instead.
    for (QWidget* campo :
        { static_cast<QWidget*>(DbCM), static_cast<QWidget*>(dbDsOperazione), static_cast<QWidget*>(TF8) })
        campo->installEventFilter(this);
    connect(DbCM, &LineEdit::entered, this, &TFrmVellor::causaleEntrata);
    connect(DbCM, &LineEdit::exited, this, &TFrmVellor::causaleLasciata);
    connect(edPolizza, &LineEdit::exited, this, &TFrmVellor::polizzaLasciata);
    DbCM->setOnKeyPress([this](QChar& carattere) { invioComeTab(DbCM, carattere); });
    dbDsOperazione->setOnKeyPress([this](QChar& carattere) { invioComeTab(dbDsOperazione, carattere); });
    edPolizza->setOnKeyPress([this](QChar& carattere) {
        const bool accettato = carattere.isDigit() || carattere == QLatin1Char('\b') || carattere == QLatin1Char('\r');
        // A refused character is replaced by the null character; backspace and Enter pass through
        // this same handler and so must be let by.
        if (!accettato)
            carattere = QChar();
        invioComeTab(edPolizza, carattere);
    });
}

// The header row is started as at every new registration; its rule shows
// the number and date and loads every open advance.
void TFrmVellor::avvia()
{
    EseguiPasso([this] {
        m_dm.InizializzaTabelle();
        legaCausaleEDescrizione();
        m_dm.TbMovimentiTmp().append();
    });
    FaseImmissione();
}

// ---- what the data module and the dialogs read and call

// The premium of the marked advances.
double TFrmVellor::SommaDovuta()
{
    Query premi(m_dm.session(), aliasTelmarLocale);
    // The sum reads the stored rows, so a mark counts once its row has been saved: premiums of 100
    // and 50 marked and 30 unmarked give 150. With no marked row the query still returns one row,
    // holding null.
    premi.setSql({ QStringLiteral("Select Sum(Premio) as TotPremio"), QStringLiteral("From Vellor"),
        QStringLiteral("where Esito = 'S'") });
    premi.open();
    return premi.asFloat(QStringLiteral("TotPremio"));
}

void TFrmVellor::NuovaTestata()
{
    // From here on a zero squaring no longer opens the giro-conto, until Modifica is chosen again.
    m_modifica = false;
}

void TFrmVellor::PulisciCampi()
{
    edPolizza->clear();
    edCM->clear();
    // This resets the displayed text; m_squadratura is not touched here.
    edSquadratura->setText(QStringLiteral("0"));
}

void TFrmVellor::CaricaAnticipi()
{
    Ani->setVisible(true);
    // The load runs without returning to the event loop, so a normal update would be painted after
    // it had ended; repaint draws the notice at once.
    Ani->repaint();
    const QString polizza = edPolizza->text();
    EseguiPasso([this, &polizza] { m_dm.CaricaAnticipi(polizza); });
    Ani->setVisible(false);
}

// ---- the fields' steps

bool TFrmVellor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return FinestraPrincipale::eventFilter(watched, event);
    auto& evento = *static_cast<QKeyEvent*>(event);
    // The reason field acts on the key first and then consumes it if it is a screen key; other
    // keys return false and reach the field as typing. For the other filtered fields the result of
    // TastoSchermo decides.
    if (watched == DbCM) {
        chiaveDaCausale(evento);
        return evento.isAccepted() && tastoDelloSchermo(evento.key());
    }
    return TastoSchermo(evento.key());
}

void TFrmVellor::chiaveDaCausale(QKeyEvent& evento)
{
    htCausale->setVisible(false);
    if (evento.key() == Qt::Key_F4) {
        ApriRicercaCausali();
        return;
    }
    InoltraTasto(evento.key());
}

// The keys of the reason field: the policy shown completed, the screen's
// keys handed on.
void TFrmVellor::InoltraTasto(int tasto)
{
    // The padding comes before the key is handed on, because the sequence it may start reads the
    // policy from the field.
    completaPolizza();
    if (tastoDelloSchermo(tasto))
        TastoSchermo(tasto);
    // The key may have brought the focus back to the reason field, where causaleEntrata shows the
    // hint again.
    htCausale->setVisible(false);
}

void TFrmVellor::completaPolizza()
{
    // "123" becomes "00000123". An empty field stays empty, so it is not turned into a policy of
    // eight zeros.
    if (!edPolizza->text().isEmpty())
        edPolizza->setText(edPolizza->text().rightJustified(cifrePolizza, QLatin1Char('0')));
}

// In the confirm phase the reason cannot be edited: the focus goes on to
// the key catcher.
void TFrmVellor::causaleEntrata()
{
    if (fase() == Fase::Conferma) {
        spostaFuoco(TF8);
        return;
    }
    EseguiPasso([this] {
        Table& movimenti = m_dm.TbMovimentiTmp();
        // A row already being edited or inserted is left in its state.
        if (movimenti.isOpen() && movimenti.state() == Table::State::Browse)
            movimenti.edit();
    });
    htCausale->setVisible(true);
}

void TFrmVellor::causaleLasciata()
{
    htCausale->setVisible(false);
    const QString causale = DbCM->text().trimmed();
    EseguiPasso([this, &causale] {
        if (causale.isEmpty()) {
            Table& movimenti = m_dm.TbMovimentiTmp();
            if (movimenti.state() == Table::State::Browse)
                movimenti.edit();
            movimenti.fieldByName(QStringLiteral("CausaleMastrino")).setValue(QLatin1String(causaleAnticipi));
            edCM->setText(m_dm.LeggiDescrizioneCausale(QLatin1String(causaleAnticipi)));
        } else if (causaleRifiutata()) {
            // Queued, so that the warning opens after the focus change has finished and not in the
            // middle of it.
            QMetaObject::invokeMethod(this, &TFrmVellor::avvisaRiportoSaldi, Qt::QueuedConnection);
        } else {
            edCM->setText(m_dm.LeggiDescrizioneCausale(causale));
        }
    });
}

// Leaving the policy runs the F2 sequence once the focus has moved on.
void TFrmVellor::polizzaLasciata()
{
    completaPolizza();
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The screen may have been hidden before the queued call runs. With this as context,
            // Qt drops the call if the screen is destroyed first.
            if (isVisible())
                InoltraTasto(Qt::Key_F2);
        },
        Qt::QueuedConnection);
}

// Placed with its top 15 pixels under the reason field, its left edge at
// the "MOVIMENTO" caption.
void TFrmVellor::ApriRicercaCausali()
{
    EseguiPasso([this] {
        TFrmRicercaCausaliMastrino ricerca(
            m_dm.TbCausaliMastrino(),
            [this](const QString& causale, const QString& descrizione) {
                Table& movimenti = m_dm.TbMovimentiTmp();
                if (movimenti.state() == Table::State::Browse)
                    movimenti.edit();
                movimenti.fieldByName(QStringLiteral("CausaleMastrino")).setValue(causale);
                edCM->setText(descrizione);
            },
            this);
        const QPoint sotto = DbCM->mapToGlobal(QPoint(0, DbCM->height() + distanzaRicerca));
        ricerca.move(lbMovimento->mapToGlobal(QPoint(0, 0)).x(), sotto.y());
        ricerca.exec();
    });
    // The focus returns to the reason whether or not one was chosen.
    tornaAllaCausale();
}

// ---- the keys

void TFrmVellor::avvisaRiportoSaldi()
{
    if (!mostraAvvisoRiportoSaldi())
        return;
    // The phase goes back to entry first: in the confirm phase causaleEntrata would pass the focus
    // straight on to the key catcher.
    if (fase() == Fase::Conferma)
        FaseImmissione();
    tornaAllaCausale();
}

// A carry-over of balances is never settled here: with that reason the
// sequence does not start and the warning is shown again.
void TFrmVellor::Termina()
{
    if (causaleRifiutata()) {
        avvisaRiportoSaldi();
        return;
    }
    // The work table is filled again with the policy now in the field, before it is opened and
    // tested for rows.
    CaricaAnticipi();
    bool vuoto = true;
    if (!EseguiPasso([this, &vuoto] {
            m_dm.TbVellor().open();
            vuoto = m_dm.TbVellor().isEmpty();
        }))
        return;
    if (vuoto) {
        MostraMessaggio(QString::fromUtf8(nessunAnticipo));
        return;
    }
    bool abbandonato = false;
    EseguiPasso([this, &abbandonato] {
        TFrmTitoliDaVellor titoli(m_dm.TbVellor(), this);
        titoli.exec();
        abbandonato = titoli.Abbandonato();
    });
    // Abandoning does not end the sequence: the squaring is still refreshed, now against the
    // emptied work table, and the giro-conto may still open.
    if (abbandonato)
        tornaAllaCausale();
    AggiornaSquadratura();
    if (m_squadratura != 0 || m_modifica)
        ApriGiroConto();
}

void TFrmVellor::ApriGiroConto()
{
    EseguiPasso([this] {
        TFrmGCF giroConto(m_dm, *this, this);
        giroConto.Esegui(
            QString::number(CassaOperativa()), QLatin1String(ragioneria), edSquadratura->text(), m_squadratura);
    });
    if (fase() == Fase::Conferma)
        spostaFuoco(TF8);
}

void TFrmVellor::Modifica()
{
    // Set before the base class acts, so that a sequence it starts already finds the flag and
    // opens the giro-conto even when the squaring is zero.
    m_modifica = true;
    SchermoCassa::Modifica();
}

void TFrmVellor::RegistraMovimento()
{
    if (causaleRifiutata()) {
        avvisaRiportoSaldi();
        return;
    }
    double squadratura = 0;
    // The squaring is computed again at booking time, not taken from the last display; a failure
    // leaves the phase as it was.
    if (!EseguiPasso([this, &squadratura] { squadratura = CalcolaSquadratura(); }))
        return;
    m_squadratura = squadratura;
    if (squadratura == 0) {
        Registra(TDmVellor::Quadrata, squadratura);
        return;
    }
    TFrmConfermaReg conferma(this);
    conferma.Esegui(formatoGenerale(squadratura));
    // The dialog's choice is compared by number with the data module's constants, so the two sets
    // of values must stay aligned.
    const int scelta = static_cast<int>(conferma.Scelta());
    switch (scelta) {
    case TDmVellor::Resto:
        // The change goes into the drawer before the booking, which must include it; if this step
        // fails nothing is booked.
        if (EseguiPasso([this, squadratura] { m_dm.AggiungiRestoAlCassetto(squadratura); }))
            Registra(scelta, squadratura);
        return;
    case TDmVellor::Compensa:
    case TDmVellor::Forza:
        Registra(scelta, squadratura);
        return;
    default:
        // Any other choice books nothing and reopens the entry.
        FaseImmissione();
        tornaAllaCausale();
    }
}

// Booked: the data module has started the next header. Not booked: the
// registration stays as it was, in the confirm phase, and the cash a Resto
// added is taken back, so that a retry books the same amounts.
void TFrmVellor::Registra(int scelta, double squadratura)
{
    if (m_dm.ScriviRegistrazione(scelta, ImportoDovuto(), squadratura)) {
        FaseImmissione();
        tornaAllaCausale();
        return;
    }
    if (scelta == TDmVellor::Resto)
        EseguiPasso([this] { m_dm.TogliRestoDalCassetto(); });
    FaseConferma();
}

} // namespace orvane
