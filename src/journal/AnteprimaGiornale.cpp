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

#include <QFileDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QToolBar>

namespace orvane {

namespace {

const QString titoloAnteprima = QStringLiteral("Giornale della cassa %1 del %2");
const QString testoSalvaPdf = QStringLiteral("Salva PDF");
const QString titoloSalvaPdf = QStringLiteral("Salva il giornale in PDF");
const QString filtroPdf = QStringLiteral("Documenti PDF (*.pdf)");
const QString nomeFilePdf = QStringLiteral("giornale-cassa%1-%2.pdf");
const QString erroreFile = QStringLiteral("Impossibile scrivere il file %1: %2");

} // namespace

AnteprimaGiornale::AnteprimaGiornale(GiornaleCassa giornale, QWidget* parent)
    : QPrintPreviewDialog(parent)
    , m_giornale(std::move(giornale))
{
    setWindowTitle(titoloAnteprima.arg(m_giornale.cassa).arg(dataItaliana(m_giornale.data)));
    printer()->setPageLayout(StampaGiornale::impostazionePagina());
    printer()->setDocName(windowTitle());
    connect(this, &QPrintPreviewDialog::paintRequested, this,
        [this](QPrinter* stampante) { StampaGiornale(m_giornale).stampa(*stampante); });
    if (auto* barra = findChild<QToolBar*>()) {
        barra->addSeparator();
        QAction* salva = barra->addAction(testoSalvaPdf);
        salva->setObjectName(QStringLiteral("SalvaPdf"));
        connect(salva, &QAction::triggered, this, &AnteprimaGiornale::scegliFilePdf);
    }
    resize(900, 800);
}

AnteprimaGiornale::~AnteprimaGiornale() = default;

void AnteprimaGiornale::scegliFilePdf()
{
    const QString proposto = nomeFilePdf.arg(m_giornale.cassa).arg(m_giornale.data.toString(QStringLiteral("yyyyMMdd")));
    const QString percorso = QFileDialog::getSaveFileName(this, titoloSalvaPdf, proposto, filtroPdf);
    if (!percorso.isEmpty())
        salvaPdf(percorso);
}

bool AnteprimaGiornale::salvaPdf(const QString& percorso)
{
    QSaveFile file(percorso);
    if (file.open(QIODevice::WriteOnly)) {
        StampaGiornale(m_giornale).scriviPdf(file);
        if (file.commit())
            return true;
    }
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
                try {
                    Table tabella(session, aliasTelmar, QStringLiteral("IntestazioneAgenzia"));
                    return DataDiCassa(tabella, cassa);
                } catch (const StorageError& errore) {
                    MostraErrore(errore.message());
                    return QDate();
                }
            },
            parent);
        if (!dialogo.Esegui(dati ? dati->cassa : 0, dati ? dati->dataCassa : QDate::currentDate()))
            return;
        AnteprimaGiornale anteprima(LetturaGiornale(session).leggi(dialogo.cassa(), dialogo.data()), parent);
        anteprima.exec();
    } catch (const StorageError& errore) {
        MostraErrore(errore.message());
    }
}

} // namespace orvane
