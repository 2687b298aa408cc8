/*
 * Shows the paired reason list and writes the chosen code into the module's ledger row. The
 * constructor rebuilds the list and then attaches it to the grid, whose signals lead to scegli or
 * to a plain reject. Reading and writing go through the module, so the dialog works with any class
 * derived from it.
 */
#include "ledger/TFrmRCau.h"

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
const char* const titolo = "Ricerca Causali Coge                       (INVIO Conferma - ESC Abbandona)";
const char* const ancoraAiuto = "causalicoge";

const QColor grigioChiaro(224, 224, 224);
const QColor azzurro(210, 210, 255);

// Each reason's two rows share one colour; neighbouring reasons differ.
QColor coloreRiga(int numero)
{
    // Rows 1 and 2 are grey, 3 and 4 blue, 5 and 6 grey again: the remainder by 4 repeats every
    // two reasons.
    return numero % 4 == 1 || numero % 4 == 2 ? grigioChiaro : azzurro;
}

LookupColumn colonna(const char* campo, const char* titoloColonna, int larghezza, Qt::Alignment allineamento,
    Qt::Alignment allineamentoTitolo = Qt::AlignLeft)
{
    LookupColumn creata;
    creata.fieldName = QString::fromUtf8(campo);
    creata.title = QString::fromUtf8(titoloColonna);
    creata.width = larghezza;
    creata.alignment = allineamento;
    creata.titleAlignment = allineamentoTitolo;
    return creata;
}

} // namespace

TFrmRCau::TFrmRCau(ModuloCoge& dm, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_dm(dm)
    , m_griglia(new LookupGrid(this))
{
    setWindowTitle(QString::fromUtf8(titolo));
    ImpostaAncoraAiuto(this, QString::fromUtf8(ancoraAiuto));
    setFixedSize(larghezza, altezza);
    auto* disposizione = new QVBoxLayout(this);
    disposizione->setContentsMargins(0, 0, 0, 0);
    disposizione->addWidget(m_griglia);

    QPalette colori = m_griglia->palette();
    colori.setColor(QPalette::Base, azzurro);
    m_griglia->setPalette(colori);
    m_griglia->setHighlightColors(QColor(), QColor(colors::navy));
    m_griglia->setRowIndicator(true);
    m_griglia->horizontalHeader()->setStretchLastSection(true);
    m_griglia->setRowColor(&coloreRiga);
    // Columns are bound by field name, not position. The widths add up to 658 of the window's 700
    // pixels, and the stretched last column takes up what is left.
    m_griglia->setColumns({ colonna("Codice", "Cod.", 44, Qt::AlignLeft, Qt::AlignCenter),
        colonna("Classe", "Cl.", 32, Qt::AlignCenter, Qt::AlignCenter),
        colonna("Descrizione", "Descrizione causale", 220, Qt::AlignLeft),
        colonna("DaAv1", "D/A", 36, Qt::AlignCenter, Qt::AlignCenter),
        colonna("Conto1", "Part./CtrPart.", 96, Qt::AlignLeft),
        colonna("DsConto", "Descrizione conto", 230, Qt::AlignLeft) });
    // Another program of this workstation may have rebuilt the list since.
    EseguiPasso([this] {
        // The rebuild closes and empties the table, so it comes before the grid is attached. If it
        // fails, the grid is left without a table and the dialog is still created.
        m_dm.CaricaRicercaCausali();
        m_griglia->setTable(&m_dm.TbRicercaCausaliCoge());
    });
    connect(m_griglia, &LookupGrid::chosen, this, &TFrmRCau::scegli);
    connect(m_griglia, &LookupGrid::abandoned, this, &QDialog::reject);
}

// The second row of a pair chooses its reason, like the first.
void TFrmRCau::scegli()
{
    Table& ricerca = m_dm.TbRicercaCausaliCoge();
    // A list that could not be opened is treated like an empty one: the dialog closes and the
    // ledger row is untouched.
    if (!ricerca.isOpen() || ricerca.isEmpty()) {
        reject();
        return;
    }
    const bool scelta = EseguiPasso([this, &ricerca] {
        QString codice = ricerca.fieldByName(QStringLiteral("Codice")).asString();
        // Second rows carry no code of their own. On row 4 the cursor steps back to row 3 and
        // reads the code there; being odd, row 3 is not moved again by the scroll handler.
        if (codice.isEmpty() && ricerca.recNo() % 2 == 0) {
            ricerca.prior();
            codice = ricerca.fieldByName(QStringLiteral("Codice")).asString();
        }
        m_dm.ScriviRiga(QStringLiteral("Causale"), codice);
    });
    // If reading or writing failed, the dialog stays open for another choice.
    if (scelta)
        accept();
}

} // namespace orvane
