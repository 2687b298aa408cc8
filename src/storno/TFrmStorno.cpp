/*
 * Lets the operator look up one registration and reverse it, with the registration read last,
 * m_mostrata, as the state that links the two steps. Enter on the date validates the three fields,
 * reads the registration through StornoRegistrazione and keeps it there; F9 acts on that copy and
 * not on the text of the fields. Typing in a field drops the copy, so what is reversed is what was
 * shown. Both keys arrive through one event filter on the fields, and storage failures end in an
 * error box.
 */
#include "storno/TFrmStorno.h"

#include "archive/Aliases.h"
#include "archive/StorageError.h"
#include "archive/Table.h"
#include "fields/AiutoF1.h"
#include "fields/Colora.h"
#include "fields/NamedColors.h"
#include "fields/TZrDateEdit.h"
#include "fields/TZrEdit.h"
#include "posting/TestiTestata.h"
#include "storno/StornoRegistrazione.h"
#include "storno/TestoRegistrazione.h"
#include "suite/DatiAgenzia.h"
#include "suite/Messaggi.h"
#include "suite/NumeriCassa.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace orvane {

namespace {

constexpr int argomentoAiuto = 25;

const QString titoloFinestra = QStringLiteral("Storno registrazione");
const QString testoBanner = QStringLiteral("STORNO REGISTRAZIONE");
const QString etichettaCassa = QStringLiteral("Cassa");
const QString etichettaNumero = QStringLiteral("Numero");
const QString etichettaData = QStringLiteral("Data");
const QString testoLegenda = QStringLiteral("INVIO = Mostra registrazione - F9 = Storna - F1 = Aiuto - ESC = Esci");
const QString avvisoCassa = QStringLiteral("Indicare il numero della cassa");
const QString avvisoCassaSconosciuta = QStringLiteral("La cassa %1 non esiste: le casse dell'agenzia sono %2");
const QString avvisoNumero = QStringLiteral("Indicare il numero della registrazione");
const QString avvisoNessunaRegistrazione = QStringLiteral(
    "Indicare cassa, numero e data e premere INVIO sulla data per vedere la registrazione da stornare");
const QString testoEseguito = QStringLiteral("Storno registrato con il numero %1 del %2 sulla cassa %3.");

constexpr int larghezzaCassa = 50;
constexpr int larghezzaNumero = 80;
constexpr int larghezzaData = 110;

QLabel* etichetta(const QString& testo, QWidget* parent)
{
    auto* label = new QLabel(testo, parent);
    QFont grassetto = label->font();
    grassetto.setBold(true);
    label->setFont(grassetto);
    colora(label, colors::navy, colors::yellow);
    return label;
}

// Qt reports the main key as Key_Return and the one on the numeric keypad as Key_Enter; both must
// count, or numbers typed on the keypad could not be confirmed from there.
bool invio(const QKeyEvent& tasto)
{
    return tasto.key() == Qt::Key_Return || tasto.key() == Qt::Key_Enter;
}

} // namespace

// The widgets are children of the dialog and are deleted by it; only m_storno is owned through a
// smart pointer. CustomizeWindowHint turns off the default title bar buttons, so just the title
// and the close button asked for here remain.
TFrmStorno::TFrmStorno(Session& session, int cassa, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_session(session)
    , m_storno(std::make_unique<StornoRegistrazione>(session))
    , m_cassa(new TZrEdit(this))
    , m_numero(new TZrEdit(this))
    , m_data(new TZrDateEdit(this))
    , m_dettaglio(new QPlainTextEdit(this))
    , m_motivo(new QLabel(this))
{
    setWindowTitle(titoloFinestra);
    colora(this, colors::navy, colors::yellow);
    new AiutoF1(argomentoAiuto, this);
    m_cassa->setObjectName(QStringLiteral("edCassa"));
    m_cassa->setTipoEdit(TZrEdit::TTipiEdit::Intero);
    m_cassa->setMaxLength(2);
    m_cassa->setFixedWidth(larghezzaCassa);
    m_numero->setObjectName(QStringLiteral("edNumero"));
    m_numero->setTipoEdit(TZrEdit::TTipiEdit::Intero);
    // Nine digits at most give 999999999, which fits an int; with ten, a number such as 9999999999
    // would overflow and toInt would answer 0, as for an empty field.
    m_numero->setMaxLength(9);
    m_numero->setFixedWidth(larghezzaNumero);
    m_data->setObjectName(QStringLiteral("edData"));
    m_data->setFixedWidth(larghezzaData);
    // The window completes the date itself, so that a wrong one stays as typed.
    m_data->setCompletamentoData(false);
    // The list type is spelled out because the fields are pointers to different classes, from
    // which no common type would be deduced. textEdited, unlike textChanged, is emitted for typing
    // but not for setText, so filling a field from code does not hide the registration.
    for (QLineEdit* campo : std::initializer_list<QLineEdit*> { m_cassa, m_numero, m_data }) {
        campo->installEventFilter(this);
        connect(campo, &QLineEdit::textEdited, this, &TFrmStorno::nascondiRegistrazione);
    }
    // A desk of 0 means that none is known: the field starts empty instead of proposing a number
    // that would be refused.
    m_cassa->setText(cassa > 0 ? QString::number(cassa) : QString());

    m_dettaglio->setObjectName(QStringLiteral("Dettaglio"));
    m_dettaglio->setReadOnly(true);
    // Enter and F9 are caught on the three fields alone; if the detail could take the focus, the
    // keys pressed there would not reach the filter.
    m_dettaglio->setFocusPolicy(Qt::NoFocus);
    m_dettaglio->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_dettaglio->setFont(QFont(QStringLiteral("Monospace")));
    m_dettaglio->setMinimumSize(720, 320);
    m_motivo->setObjectName(QStringLiteral("Motivo"));
    m_motivo->setWordWrap(true);
    m_motivo->setStyleSheet(QStringLiteral("color: red; background: white; font: bold; padding: 4px;"));
    m_motivo->hide();

    auto* banner = new QLabel(testoBanner, this);
    banner->setAlignment(Qt::AlignCenter);
    banner->setStyleSheet(QStringLiteral("color: yellow; background: navy; font: bold 16pt; padding: 6px;"));
    auto* legenda = new QLabel(testoLegenda, this);
    legenda->setObjectName(QStringLiteral("Legenda"));
    legenda->setStyleSheet(QStringLiteral("color: navy; background: yellow; font: bold; padding: 4px;"));

    auto* campi = new QGridLayout;
    campi->addWidget(etichetta(etichettaCassa, this), 0, 0);
    campi->addWidget(m_cassa, 0, 1, Qt::AlignLeft);
    campi->addWidget(etichetta(etichettaNumero, this), 0, 2);
    campi->addWidget(m_numero, 0, 3, Qt::AlignLeft);
    campi->addWidget(etichetta(etichettaData, this), 0, 4);
    campi->addWidget(m_data, 0, 5, Qt::AlignLeft);
    // Column 6 holds nothing and takes the spare width, which keeps the fields together on the
    // left when the window is widened.
    campi->setColumnStretch(6, 1);
    campi->setContentsMargins(20, 10, 20, 10);

    auto* colonna = new QVBoxLayout(this);
    colonna->addWidget(banner);
    colonna->addLayout(campi);
    colonna->addWidget(m_dettaglio, 1);
    colonna->addWidget(m_motivo);
    colonna->addWidget(legenda);
    m_cassa->setFocus();
    m_cassa->selectAll();
}

// Defined here, where StornoRegistrazione is complete: the header only declares it, and the
// unique_ptr could not delete it from there.
TFrmStorno::~TFrmStorno() = default;

QString TFrmStorno::TestoMostrato() const
{
    return m_dettaglio->toPlainText();
}

// An empty answer means that no refusal is on display, which storna takes as leave to go on.
// isVisible also needs the window itself to be on screen, so before it is shown the answer is
// empty.
QString TFrmStorno::MotivoMostrato() const
{
    return m_motivo->isVisible() ? m_motivo->text() : QString();
}

// Empty text converts to 0 and gets the request to type a desk; a positive number without a
// counter gets the list of the existing ones. On failure the focus is already back on the field,
// so callers only have to stop.
bool TFrmStorno::cassaAccettata()
{
    const int cassa = m_cassa->text().toInt();
    if (cassa > 0 && cassaConContatore(cassa))
        return true;
    MostraAvviso(cassa > 0 ? avvisoCassaSconosciuta.arg(cassa).arg(elencoCasseConContatore()) : avvisoCassa);
    riportaFuoco(m_cassa);
    return false;
}

bool TFrmStorno::numeroAccettato()
{
    if (m_numero->text().toInt() > 0)
        return true;
    MostraAvviso(avvisoNumero);
    riportaFuoco(m_numero);
    return false;
}

void TFrmStorno::riportaFuoco(QLineEdit* campo)
{
    campo->setFocus(Qt::OtherFocusReason);
    campo->selectAll();
}

// Text, reason and m_mostrata go together: with the last one reset, F9 answers that a registration
// must be shown first.
void TFrmStorno::nascondiRegistrazione()
{
    m_mostrata.reset();
    m_dettaglio->clear();
    m_motivo->clear();
    m_motivo->hide();
}

// The registration as the archive holds it now, and why it cannot be
// reversed; one not found is told, its number kept for correction.
void TFrmStorno::mostraRegistrazione()
{
    // Hiding comes before the checks, so that after a refused field nothing of the previous
    // registration stays on screen or within reach of F9.
    nascondiRegistrazione();
    // The checks stop at the first that fails, which gives one warning at a time and leaves the
    // focus on that field. The date is read only once accettaDataDigitata has accepted it.
    if (!cassaAccettata() || !numeroAccettato() || !m_data->accettaDataDigitata())
        return;
    const int cassa = m_cassa->text().toInt();
    const int numero = m_numero->text().toInt();
    try {
        m_mostrata = m_storno->Leggi(cassa, numero, m_data->date());
        if (!m_mostrata) {
            MostraAvviso(StornoRegistrazione::NonTrovata(cassa, numero, m_data->date()));
            riportaFuoco(m_numero);
            return;
        }
        m_dettaglio->setPlainText(TestoRegistrazione(*m_mostrata).join(QLatin1Char('\n')));
        const QString motivo = m_storno->MotivoRifiuto(*m_mostrata);
        m_motivo->setText(motivo);
        m_motivo->setVisible(!motivo.isEmpty());
    } catch (const StorageError& errore) {
        // MotivoRifiuto may fail after m_mostrata has been filled and while no reason is
        // displayed; keeping the registration would make it look reversible to F9.
        m_mostrata.reset();
        MostraErrore(errore.message());
    }
}

// The reason tested here is the one found when the registration was read. The archive may have
// changed since, so Esegui can still refuse after the confirmation.
void TFrmStorno::storna()
{
    if (!m_mostrata) {
        MostraAvviso(avvisoNessunaRegistrazione);
        return;
    }
    if (!MotivoMostrato().isEmpty()) {
        MostraAvviso(MotivoMostrato());
        return;
    }
    if (ChiediConfermaNo(StornoRegistrazione::Domanda(m_mostrata->numero(), m_mostrata->data())))
        confermaStorno();
}

// Refused or booked, the registration is shown again as it now is.
void TFrmStorno::confermaStorno()
{
    // Needs m_mostrata filled, which storna has checked. Errors are caught here because this runs
    // inside a key event, and Qt does not support exceptions passing through its event loop.
    try {
        const EsitoStorno esito = m_storno->Esegui(m_mostrata->cassa(), m_mostrata->numero(), m_mostrata->data());
        if (!esito.eseguito)
            MostraAvviso(esito.motivo);
        else
            MostraInformazione(testoEseguito
                                   .arg(FormattaNumeroRegistrazione(esito.storno.numero),
                                       esito.storno.data.toString(QStringLiteral("dd/MM/yyyy")))
                                   .arg(esito.storno.cassa));
        // The notice is independent of the outcome and is shown as a second message after it,
        // whether the reversal was booked or refused.
        if (!esito.avviso.isEmpty())
            MostraAvviso(esito.avviso);
    } catch (const StorageError& errore) {
        MostraErrore(errore.message());
    }
    // Runs after an error too, when the outcome may be unknown and only the archive can tell. The
    // fields still hold the same key, since typing would have emptied m_mostrata. After a booking
    // the original comes back with its reason for refusal, which stops a second F9.
    mostraRegistrazione();
}

bool TFrmStorno::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* tasto = static_cast<QKeyEvent*>(event);
    // F9 with Shift, Ctrl or Alt is not taken and follows the normal path of the event.
    if (tasto->key() == Qt::Key_F9 && tasto->modifiers() == Qt::NoModifier) {
        storna();
        return true;
    }
    if (!invio(*tasto))
        return QDialog::eventFilter(watched, event);
    // When a check fails, the remaining branches concern other fields and do nothing, so the focus
    // stays where the check put it. Enter is consumed in either case; passed on, it would reach
    // the dialog's own handling of that key.
    if (watched == m_cassa && cassaAccettata())
        riportaFuoco(m_numero);
    else if (watched == m_numero && numeroAccettato())
        riportaFuoco(m_data);
    else if (watched == m_data)
        mostraRegistrazione();
    return true;
}

// Without an agency record the desk is passed as 0 and its field starts empty. exec returns only
// when the window is closed, so the session must outlive the whole dialog.
void MostraStornoRegistrazione(Session& session, QWidget* parent)
{
    try {
        Table agenzia(session, aliasTelmar, QStringLiteral("IntestazioneAgenzia"));
        const std::optional<DatiAgenzia> dati = LeggiDatiAgenzia(agenzia);
        TFrmStorno finestra(session, dati ? dati->cassa : 0, parent);
        finestra.exec();
    } catch (const StorageError& errore) {
        MostraErrore(errore.message());
    }
}

} // namespace orvane
