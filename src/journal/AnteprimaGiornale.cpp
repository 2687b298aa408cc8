/*
 * Shows a cash journal in Qt's print preview and sends it to the printer or to a PDF file.
 * MostraGiornaleDiCassa drives the whole path: agency data, the dialog for desk and date, the
 * reading of the journal, then the preview. The dialog keeps the journal as a member, and a
 * StampaGiornale built from that member draws the preview, the Ctrl+P print and the PDF, so the
 * three show the same data.
 */
#include "AnteprimaGiornale.h"

#include "FormatoItaliano.h"
#include "LetturaGiornale.h"
#include "StampaGiornale.h"
#include "TFrmGiornale.h"

#include "archive/Aliases.h"
#include "archive/StorageError.h"
#include "archive/Table.h"
#include "suite/DatiAgenzia.h"
#include "suite/Messaggi.h"
#include "suite/NumeriCassa.h"

#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QScreen>
#include <QShortcut>
#include <QStandardPaths>
#include <QToolBar>
#include <QToolButton>

namespace orvane {

namespace {

const QString titoloAnteprima = QStringLiteral("Giornale della cassa %1 del %2");
const QString testoSalvaPdf = QStringLiteral("Salva PDF");
const QString titoloSalvaPdf = QStringLiteral("Salva il giornale in PDF");
const QString filtroPdf = QStringLiteral("Documenti PDF (*.pdf)");
const QString nomeFilePdf = QStringLiteral("Giornale cassa %1 %2.pdf");
const QString erroreFile = QStringLiteral("Impossibile scrivere il file %1: %2");

// Every button of the tool bar takes the focus with Tab, as the zoom and
// page boxes do, and Space presses it.
void raggiungibiliDaTastiera(QToolBar& barra)
{
    // Reaches only the buttons that exist at the time of the call, so it has to run after the last
    // action is added to the bar.
    for (QToolButton* pulsante : barra.findChildren<QToolButton*>())
        pulsante->setFocusPolicy(Qt::StrongFocus);
}

// The user's documents folder, or the home folder where it does not exist.
QDir cartellaDocumenti()
{
    const QDir documenti(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    return documenti.exists() ? documenti : QDir::home();
}

} // namespace

AnteprimaGiornale::AnteprimaGiornale(GiornaleCassa giornale, QWidget* parent)
    : QPrintPreviewDialog(parent)
    , m_giornale(std::move(giornale))
{
    setWindowTitle(titoloAnteprima.arg(m_giornale.cassa).arg(dataItaliana(m_giornale.data)));
    printer()->setPageLayout(StampaGiornale::impostazionePagina());
    printer()->setDocName(windowTitle());
    // The signal comes again whenever the preview has to redraw its pages; the lambda reads
    // m_giornale, which lives as long as the dialog that receives the signal.
    connect(this, &QPrintPreviewDialog::paintRequested, this,
        [this](QPrinter* stampante) { StampaGiornale(m_giornale).stampa(*stampante); });
    // Qt's dialog gives no access to its tool bar, so it is looked up by type. If none is found,
    // the PDF action and Ctrl+S are missing, while Ctrl+P below still works.
    if (auto* barra = findChild<QToolBar*>()) {
        barra->addSeparator();
        QAction* salva = barra->addAction(testoSalvaPdf);
        salva->setObjectName(QStringLiteral("SalvaPdf"));
        salva->setShortcut(QKeySequence::Save);
        salva->setToolTip(testoSalvaPdf + QStringLiteral(" (Ctrl+S)"));
        connect(salva, &QAction::triggered, this, &AnteprimaGiornale::scegliFilePdf);
        raggiungibiliDaTastiera(*barra);
    }
    auto* stampa = new QShortcut(QKeySequence::Print, this);
    connect(stampa, &QShortcut::activated, this, &AnteprimaGiornale::stampa);
    adattaAlloSchermo();
}

// As large as the pages want, within the screen it opens on (1024x768 too).
void AnteprimaGiornale::adattaAlloSchermo()
{
    // With the whole of 1024x768 available the window becomes 900x728: the width fits as wanted,
    // the height is 768 - 40.
    constexpr QSize desiderata(900, 800);
    const QScreen* schermo = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    // Without a screen the wanted size stands in for it, which gives 860x760 once the margin is
    // taken off.
    const QRect disponibile = schermo ? schermo->availableGeometry() : QRect(QPoint(), desiderata);
    constexpr int cornice = 40;
    resize(qMin(desiderata.width(), disponibile.width() - cornice),
        qMin(desiderata.height(), disponibile.height() - cornice));
}

// Ctrl+P: the printer's dialog, then the journal printed as the print
// button of the tool bar prints it.
void AnteprimaGiornale::stampa()
{
    // The dialog sets up the preview's own printer, so the choices made in it hold for the print
    // that follows.
    QPrintDialog dialogo(printer(), this);
    if (dialogo.exec() == QDialog::Accepted)
        StampaGiornale(m_giornale).stampa(*printer());
}

AnteprimaGiornale::~AnteprimaGiornale() = default;

void AnteprimaGiornale::scegliFilePdf()
{
    // The date is written year first and with hyphens, because the slashes of dataItaliana would
    // be taken as folders in a path.
    const QString proposto = cartellaDocumenti().filePath(
        nomeFilePdf.arg(m_giornale.cassa).arg(m_giornale.data.toString(QStringLiteral("yyyy-MM-dd"))));
    const QString percorso = QFileDialog::getSaveFileName(this, titoloSalvaPdf, proposto, filtroPdf);
    if (!percorso.isEmpty())
        salvaPdf(percorso);
}

bool AnteprimaGiornale::salvaPdf(const QString& percorso)
{
    // QSaveFile writes to a temporary file and puts it in place of the target only at commit,
    // which also fails when an earlier write failed.
    QSaveFile file(percorso);
    if (file.open(QIODevice::WriteOnly)) {
        StampaGiornale(m_giornale).scriviPdf(file);
        if (file.commit())
            return true;
    }
    // Reached from a failed open and from a failed commit. Both texts go into one arg call, so
    // that a "%2" inside the path is not replaced by the reason.
    MostraErrore(erroreFile.arg(percorso, file.errorString()));
    return false;
}

void MostraGiornaleDiCassa(Session& session, QWidget* parent)
{
    try {
        Table agenzia(session, aliasTelmar, QStringLiteral("IntestazioneAgenzia"));
        const std::optional<DatiAgenzia> dati = LeggiDatiAgenzia(agenzia);
        TFrmGiornale dialogo(
            [&session](int cassa) {
                // The dialog calls this while it runs, and an exception must not pass through Qt's
                // event handling: the error is shown here and a null date returned.
                try {
                    Table tabella(session, aliasTelmar, QStringLiteral("IntestazioneAgenzia"));
                    return DataDiCassa(tabella, cassa);
                } catch (const StorageError& errore) {
                    MostraErrore(errore.message());
                    return QDate();
                }
            },
            parent);
        // Without agency data the dialog starts from desk 0 and today's date.
        if (!dialogo.Esegui(dati ? dati->cassa : 0, dati ? dati->dataCassa : QDate::currentDate()))
            return;
        AnteprimaGiornale anteprima(LetturaGiornale(session).leggi(dialogo.cassa(), dialogo.data()), parent);
        anteprima.exec();
    } catch (const StorageError& errore) {
        MostraErrore(errore.message());
    }
}

} // namespace orvane
