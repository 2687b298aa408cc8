/*
 * Builds the fixed-size frame of a main screen and runs its clock, caption, closing and focus
 * handling. The constructor creates the child widgets and lays them out; the first show then fills
 * the agency and desk panels. Every close request ends in closeEvent, where the derived screen can
 * refuse. A focus move asked for while another window is active is kept in m_fuocoInAttesa, and
 * event() resumes it at the next activation.
 */
#include "fields/FinestraPrincipale.h"

#include "fields/AiutoF1.h"
#include "fields/Colora.h"
#include "fields/NamedColors.h"
#include "fields/TZrColorBtn.h"
#include "fields/TZrVersionCaptionForm.h"
#include "suite/BarraDiStato.h"

#include <QCloseEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace orvane {

namespace {

constexpr int secondo = 1000;
constexpr int puntiBanner = 20;
// Where the window is placed: the top-left corner of its frame, whose top
// border may leave the screen; the title bar stays on it.
constexpr QPoint posizione { 0, -4 };

} // namespace

// m_uscita is built in the initialiser list through creaPulsante, before the constructor body has
// set m_versione, so that method must not rely on members set later. disponi in turn needs m_area,
// m_barra and m_uscita to exist.
FinestraPrincipale::FinestraPrincipale(
    const QString& titolo, int argomentoAiuto, const DatiAgenzia& agenzia, QWidget* parent)
    : QWidget(parent)
    , m_agenzia(agenzia)
    , m_area(new QWidget(this))
    , m_barra(new BarraDiStato(this))
    , m_orologio(new QTimer(this))
    , m_aiuto(new AiutoF1(argomentoAiuto, this))
    , m_uscita(creaPulsante(QStringLiteral("&Uscita")))
{
    setWindowTitle(titolo);
    setFixedSize(larghezza, altezza);
    // Before the window exists, so that the window manager is told from the
    // start that the position is that of the frame, not of the client area.
    move(posizione);
    colora(this, colors::navy, colors::yellow);
    colora(m_barra, colors::silver, colors::black);
    disponi(creaBanner(titolo));
    connect(m_uscita, &TZrColorBtn::clicked, this, &FinestraPrincipale::Uscita);

    m_versione = new TZrVersionCaptionForm(this);
    m_versione->setInfoPrefix(QStringLiteral("Vers."));
    m_versione->setShowParentheses(true);

    connect(m_barra, &BarraDiStato::helpRequested, this, &FinestraPrincipale::MostraAiuto);
    connect(m_orologio, &QTimer::timeout, this, [this] { AggiornaOrologio(*m_barra); });
    // Fills the clock at once; the timer's first tick comes a second later.
    AggiornaOrologio(*m_barra);
    m_orologio->start(secondo);
}

QLabel* FinestraPrincipale::creaBanner(const QString& titolo)
{
    auto* banner = new QLabel(titolo.toUpper(), this);
    QFont carattere = banner->font();
    carattere.setBold(true);
    carattere.setPointSize(puntiBanner);
    banner->setFont(carattere);
    banner->setAlignment(Qt::AlignCenter);
    return banner;
}

TZrColorBtn* FinestraPrincipale::creaPulsante(const QString& testo)
{
    auto* pulsante = new TZrColorBtn(testo, this);
    pulsante->setColor(QColor(colors::silver));
    pulsante->setFontColor(QColor(colors::black));
    // A disabled button must read as such: grey text.
    QPalette colori = pulsante->palette();
    colori.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(colors::grey));
    pulsante->setPalette(colori);
    // A click leaves the focus in the current field, so pressing a button does not by itself run
    // that field's exit check.
    pulsante->setFocusPolicy(Qt::NoFocus);
    return pulsante;
}

TZrColorBtn* FinestraPrincipale::AggiungiPulsante(const QString& testo)
{
    TZrColorBtn* pulsante = creaPulsante(testo);
    // Inserting at the index of m_uscita pushes it right: the first button takes index 1, after
    // the stretch, and the next takes index 2. Needs m_pulsanti, which disponi sets.
    m_pulsanti->insertWidget(m_pulsanti->indexOf(m_uscita), pulsante);
    return pulsante;
}

void FinestraPrincipale::Uscita()
{
    close();
}

void FinestraPrincipale::closeEvent(QCloseEvent* event)
{
    // Both the button, through close(), and the window manager arrive here, so a screen has one
    // place to refuse; ignoring the event keeps the window open.
    if (UscitaConsentita())
        event->accept();
    else
        event->ignore();
}

void FinestraPrincipale::disponi(QLabel* banner)
{
    auto* piede = new QHBoxLayout;
    piede->addStretch();
    piede->addWidget(m_uscita);
    m_pulsanti = piede;

    auto* contenuto = new QVBoxLayout;
    contenuto->setContentsMargins(8, 10, 8, 8);
    contenuto->addWidget(banner);
    contenuto->addWidget(m_area, 1);
    contenuto->addLayout(piede);

    // The bar sits outside the layout with margins so that it spans the full width of the window.
    auto* finestra = new QVBoxLayout(this);
    finestra->setContentsMargins(0, 0, 0, 0);
    finestra->setSpacing(0);
    finestra->addLayout(contenuto, 1);
    finestra->addWidget(m_barra);
}

void FinestraPrincipale::MostraAiuto()
{
    m_aiuto->mostra(this);
}

void FinestraPrincipale::spostaFuoco(QWidget* campo)
{
    if (!campo)
        return;
    // Activation may not take effect before the next line, hence the check and the deferred path.
    // A later call replaces a field still waiting.
    activateWindow();
    if (isActiveWindow()) {
        campo->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_fuocoInAttesa = campo;
}

bool FinestraPrincipale::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        m_versione->apply();
    const bool gestito = QWidget::event(event);
    // Queued so that the move runs after the activation has been handled and Qt has given the
    // focus back to the window's previous field, which can then leave it normally.
    if (event->type() == QEvent::WindowActivate && m_fuocoInAttesa)
        QMetaObject::invokeMethod(this, &FinestraPrincipale::riprendiFuoco, Qt::QueuedConnection);
    return gestito;
}

void FinestraPrincipale::riprendiFuoco()
{
    // The field may have been destroyed or the window deactivated since the call was queued; in
    // the latter case the request stays for the next activation.
    if (QWidget* campo = m_fuocoInAttesa.data(); campo && isActiveWindow()) {
        // Cleared before the focus moves, so that a new request made by a focus handler is not
        // lost.
        m_fuocoInAttesa.clear();
        campo->setFocus(Qt::OtherFocusReason);
    }
}

// Once, when first shown: the version in the caption even before an
// activation, the agency and desk panels and the widths of the bar.
void FinestraPrincipale::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Showing the window again after hiding it stops here.
    if (m_giaMostrata)
        return;
    m_giaMostrata = true;
    m_versione->apply();
    mostraAgenziaInBarra();
}

void FinestraPrincipale::mostraAgenziaInBarra()
{
    m_barra->setPanelText(BarraDiStato::Agency, m_agenzia.descrizione);
    m_barra->setPanelText(BarraDiStato::Desk, m_agenzia.testoCassa);
    DimensionaBarraDiStato(*m_barra);
}

} // namespace orvane
