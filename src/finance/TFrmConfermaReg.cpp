/*
 * Asks the operator what to do with a registration that does not balance and holds the answer for
 * the caller. One table of panels drives both the building of the window and the letter keys, so a
 * panel and its key cannot differ in their result. Panel signals and letters meet in one method
 * that stores the choice and closes the dialog, while other exits pass through reject. Esegui
 * blocks until then, and the choice is to be read afterwards.
 */
#include "finance/TFrmConfermaReg.h"

#include "fields/AiutoF1.h"
#include "fields/Colora.h"
#include "fields/NamedColors.h"
#include "fields/PannelloFocus.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace orvane {

namespace {

const char* const prefissoTitolo = "€uro ";
const char* const testoSquadratura = "SQUADRATURA:";
const char* const legendaIniziale = "Legenda";
const char* const ancoraAiuto = "conferma";

// One row gives a panel's label, its legend, its result and its key. The letter must be a capital,
// because typed text is compared in capitals, and unique, because the first match wins.
struct Pannello {
    const char* testo;
    const char* legenda;
    SceltaConferma scelta;
    char lettera;
};

// Left to right, in focus order.
constexpr Pannello pannelli[] = {
    { "Torna", "Torna al movimento per variazioni", SceltaConferma::Torna, 'T' },
    { "Resto", "Resto in contanti", SceltaConferma::Resto, 'R' },
    { "Compensa", "Compensa su colonna Agenzia Generale", SceltaConferma::Compensa, 'C' },
    { "Forza", "Forza operazione con squadratura", SceltaConferma::Forza, 'F' },
};

constexpr QSize dimensione { 460, 150 };
constexpr QSize dimensionePannello { 100, 40 };

} // namespace

TFrmConfermaReg::TFrmConfermaReg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_legenda(new QLabel(QString::fromUtf8(legendaIniziale), this))
{
    setFixedSize(dimensione);
    ImpostaAncoraAiuto(this, QString::fromUtf8(ancoraAiuto));
    colora(this, colors::navy, colors::yellow);
    m_legenda->setObjectName(QStringLiteral("Legenda"));
    colora(m_legenda, colors::yellow, colors::navy);

    auto* etichetta = new QLabel(QString::fromUtf8(testoSquadratura), this);
    QFont grassetto = etichetta->font();
    grassetto.setBold(true);
    etichetta->setFont(grassetto);

    auto* riga = new QHBoxLayout;
    for (const Pannello& pannello : pannelli) {
        PannelloFocus* creato
            = creaPannello(QString::fromUtf8(pannello.testo), QString::fromUtf8(pannello.legenda), pannello.scelta);
        creato->setFont(grassetto);
        riga->addWidget(creato);
        // Takes the first panel built, which is Torna only as long as Torna heads the table;
        // Esegui gives it the initial focus.
        if (!m_torna)
            m_torna = creato;
    }
    auto* colonna = new QVBoxLayout(this);
    colonna->addWidget(etichetta);
    colonna->addLayout(riga);
    colonna->addWidget(m_legenda);
}

TFrmConfermaReg::~TFrmConfermaReg() = default;

PannelloFocus* TFrmConfermaReg::creaPannello(const QString& testo, const QString& legenda, SceltaConferma scelta)
{
    auto* pannello = new PannelloFocus(testo, this);
    pannello->setObjectName(testo);
    pannello->setFixedSize(dimensionePannello);
    // The legend and the choice are captured by value, since the signals arrive long after these
    // parameters are gone.
    connect(pannello, &PannelloFocus::entrato, this, [this, legenda] { m_legenda->setText(legenda); });
    connect(pannello, &PannelloFocus::scelto, this, [this, scelta] { scegli(scelta); });
    return pannello;
}

void TFrmConfermaReg::Esegui(const QString& squadratura)
{
    setWindowTitle(QString::fromUtf8(prefissoTitolo) + squadratura);
    if (const QScreen* schermo = QGuiApplication::primaryScreen())
        move(schermo->availableGeometry().center() - rect().center());
    // Set before exec, which returns only when the dialog closes; Enter pressed at once thus picks
    // the harmless way back.
    m_torna->setFocus(Qt::OtherFocusReason);
    exec();
}

void TFrmConfermaReg::scegli(SceltaConferma scelta)
{
    // Stored before accept, which ends the exec call in Esegui and lets the caller read it.
    m_scelta = scelta;
    accept();
}

// Any way out other than a choice leaves the registration as it is.
void TFrmConfermaReg::reject()
{
    // Overwrites a choice left from an earlier run of the same dialog.
    m_scelta = SceltaConferma::Torna;
    QDialog::reject();
}

// Typing "c" becomes "C" and picks Compensa. Keys without a matching letter go to QDialog, where
// Esc leads to reject.
void TFrmConfermaReg::keyPressEvent(QKeyEvent* event)
{
    const QString testo = event->text().toUpper();
    for (const Pannello& pannello : pannelli) {
        if (testo == QLatin1Char(pannello.lettera)) {
            scegli(pannello.scelta);
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

} // namespace orvane
