/*
 * Browses the chart of accounts from a typed starting point and writes the chosen account into the
 * ledger row. It works on the module's own chart table, the one used for account descriptions, so
 * the filter set by the constructor has to be removed before other code looks up an account. Both
 * done and the destructor call togliFiltro for this, and a flag makes the second call harmless.
 */
#include "ledger/TFrmRPCN.h"

#include "ledger/ModuloCoge.h"

#include "archive/Table.h"
#include "fields/AiutoF1.h"
#include "fields/EseguiPasso.h"
#include "fields/LookupGrid.h"
#include "fields/NamedColors.h"

#include <QHeaderView>
#include <QVBoxLayout>

namespace orvane {

namespace {

// The run of blanks belongs to the caption.
const char* const titolo = "Ricerca Codici Piano Conti                       (INVIO Conferma - ESC Abbandona)";
const char* const ancoraAiuto = "conti";
// The two parts are compared separately, not as one code. With "10" and "000200", account
// 20/000300 is listed but 20/000100 is not, although its mastro is higher.
const char* const condizione = "Mastro >= :mastro and Conto >= :conto";

// A part not typed is the empty text, which every code follows: a null
// text would reach PostgreSQL as NULL, which no code follows.
QString testoVuotoSeNullo(const QString& parte)
{
    return parte.isNull() ? QStringLiteral("") : parte;
}

// The title takes the alignment of the cells, and no title text is set.
LookupColumn colonna(const char* campo, int larghezza, Qt::Alignment allineamento, const QColor& sfondo = {})
{
    LookupColumn creata;
    creata.fieldName = QString::fromUtf8(campo);
    creata.width = larghezza;
    creata.alignment = allineamento;
    creata.titleAlignment = allineamento;
    creata.background = sfondo;
    return creata;
}

} // namespace

TFrmRPCN::TFrmRPCN(ModuloCoge& dm, const FiltroConti& filtro, bool perContropartita, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_dm(dm)
    , m_perContropartita(perContropartita)
    , m_griglia(new LookupGrid(this))
{
    setWindowTitle(QString::fromUtf8(titolo));
    ImpostaAncoraAiuto(this, QString::fromUtf8(ancoraAiuto));
    setFixedSize(larghezza, altezza);
    auto* disposizione = new QVBoxLayout(this);
    disposizione->setContentsMargins(0, 0, 0, 0);
    disposizione->addWidget(m_griglia);

    m_griglia->setHighlightColors(QColor(), QColor(colors::navy));
    m_griglia->setRowIndicator(true);
    m_griglia->horizontalHeader()->setStretchLastSection(true);
    m_griglia->setColumns({ colonna("Mastro", 56, Qt::AlignRight, QColor(224, 224, 224)),
        colonna("Conto", 70, Qt::AlignLeft, QColor(210, 210, 255)), colonna("Descrizione", 470, Qt::AlignLeft),
        colonna("Tipo", 44, Qt::AlignCenter) });
    Table& conti = m_dm.TbPianoConti();
    // Set before the step runs, so that a failure halfway through filtering is still undone on
    // closing.
    m_filtrato = true;
    EseguiPasso([this, &conti, &filtro] {
        conti.close();
        conti.setFilter(QString::fromUtf8(condizione),
            { { QStringLiteral("mastro"), testoVuotoSeNullo(filtro.mastro) },
                { QStringLiteral("conto"), testoVuotoSeNullo(filtro.conto) } });
        conti.setFiltered(true);
        conti.open();
        conti.first();
        m_griglia->setTable(&conti);
    });
    connect(m_griglia, &LookupGrid::chosen, this, &TFrmRPCN::scegli);
    connect(m_griglia, &LookupGrid::abandoned, this, &QDialog::reject);
}

// Covers a dialog destroyed without passing through done. The grid still exists here, because Qt
// deletes child widgets after this body.
TFrmRPCN::~TFrmRPCN()
{
    togliFiltro();
}

// Both accept and reject end here, so the chart is whole again before the caller resumes.
void TFrmRPCN::done(int risultato)
{
    togliFiltro();
    QDialog::done(risultato);
}

// The account descriptions are looked up in the whole chart again.
void TFrmRPCN::togliFiltro()
{
    if (!m_filtrato)
        return;
    m_filtrato = false;
    // The grid is detached first, so it does not follow the table while it is closed and reopened.
    m_griglia->setTable(nullptr);
    Table& conti = m_dm.TbPianoConti();
    EseguiPasso([&conti] {
        conti.close();
        conti.setFiltered(false);
        conti.setFilter(QString());
        conti.open();
    });
}

void TFrmRPCN::scegli()
{
    Table& conti = m_dm.TbPianoConti();
    if (!conti.isOpen() || conti.isEmpty()) {
        reject();
        return;
    }
    const bool scelto = EseguiPasso([this, &conti] {
        // "12" and "345678" are stored as "12345678", the form that ModuloCoge splits again after
        // two characters. The code must be read before accept, since closing reopens the chart and
        // loses the chosen row.
        const QString codice = conti.fieldByName(QStringLiteral("Mastro")).asString()
            + conti.fieldByName(QStringLiteral("Conto")).asString();
        m_dm.ScriviRiga(m_perContropartita ? QStringLiteral("Contropartita") : QStringLiteral("Conto"), codice);
    });
    if (scelto)
        accept();
}

} // namespace orvane
