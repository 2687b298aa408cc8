/*
 * Lets the user pick one row of a table the caller owns. The constructor opens the table and binds
 * the grid to it; the grid's chosen signal leads to scegli, which passes two texts of the row to
 * the caller's function and then closes. The table must outlive the dialog, which holds a
 * reference.
 */
#include "vellor/TFrmRicercaCausaliMastrino.h"

#include "archive/StorageError.h"
#include "archive/Table.h"
#include "fields/LookupGrid.h"
#include "suite/Messaggi.h"

#include <QVBoxLayout>

namespace orvane {

namespace {

// The run of blanks belongs to the caption.
constexpr char titolo[] = "Ricerca Causali Mastrino                       (INVIO Conferma - ESC Abbandona)";
// Leaves 109 of the 513 pixels for the code column, the row indicator and the frame.
constexpr int larghezzaDescrizione = 404;

} // namespace

TFrmRicercaCausaliMastrino::TFrmRicercaCausaliMastrino(Table& causali, Scelta scelta, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_causali(causali)
    , m_scelta(std::move(scelta))
    , m_griglia(new LookupGrid(this))
{
    setWindowTitle(QString::fromUtf8(titolo));
    setFixedSize(larghezza, altezza);
    auto* disposizione = new QVBoxLayout(this);
    disposizione->setContentsMargins(0, 0, 0, 0);
    disposizione->addWidget(m_griglia);

    m_causali.open();
    m_griglia->setTable(&m_causali);
    LookupColumn causale;
    causale.fieldName = QStringLiteral("Causale");
    LookupColumn descrizione;
    descrizione.fieldName = QStringLiteral("Descrizione");
    descrizione.width = larghezzaDescrizione;
    m_griglia->setColumns({ causale, descrizione });
    m_griglia->setRowIndicator(true);
    connect(m_griglia, &LookupGrid::chosen, this, &TFrmRicercaCausaliMastrino::scegli);
    connect(m_griglia, &LookupGrid::abandoned, this, &QDialog::reject);
}

void TFrmRicercaCausaliMastrino::scegli()
{
    // With no rows there is nothing to hand over, and the dialog stays open.
    if (m_causali.isEmpty())
        return;
    try {
        m_scelta(m_causali.fieldByName(QStringLiteral("Causale")).asString(),
            m_causali.fieldByName(QStringLiteral("Descrizione")).asString());
    } catch (const StorageError& errore) {
        // The choice was not taken: the dialog stays open for another try or Esc.
        MostraErrore(errore.message());
        return;
    }
    accept();
}

} // namespace orvane
