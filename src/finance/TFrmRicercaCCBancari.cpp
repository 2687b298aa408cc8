/*
 * Shows ContiCorrentiBancari in a grid and copies the account picked there into the current row of
 * FinanziarioTmp. The table is attached to the grid when the dialog is shown, and the grid's two
 * signals lead to the two ways out: chosen writes and accepts, abandoned rejects. Both ways detach
 * the grid before closing the table, which is shared through the data module.
 */
#include "finance/TFrmRicercaCCBancari.h"

#include "finance/ContoBancario.h"

#include "archive/StorageError.h"
#include "archive/Table.h"
#include "fields/AiutoF1.h"
#include "fields/LookupGrid.h"
#include "posting/ModuloDatiCassa.h"
#include "suite/Messaggi.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QVBoxLayout>

namespace orvane {

namespace {

const char* const titolo = "Ricerca Conti Correnti Bancari";
const char* const tastiTitolo = "(INVIO Conferma - ESC Abbandona)";
const char* const ancoraAiuto = "banche";
constexpr QSize dimensione { 799, 429 };
// Room the window manager takes for its buttons and the title's bold face.
constexpr int margineTitolo = 160;
// The platform grid's standard column width.
constexpr int larghezzaStandard = 64;

QList<LookupColumn> colonne()
{
    constexpr Qt::Alignment centro = Qt::AlignHCenter | Qt::AlignVCenter;
    constexpr Qt::Alignment sinistra = Qt::AlignLeft | Qt::AlignVCenter;
    // The widths add up to 744 of the dialog's 799 pixels.
    return {
        { QStringLiteral("NumeroCC"), QStringLiteral("Numero C/C"), 145, centro, centro, {}, {} },
        { QStringLiteral("ABI"), {}, larghezzaStandard, centro, centro, {}, {} },
        { QStringLiteral("CAB"), {}, larghezzaStandard, centro, centro, {}, {} },
        { QStringLiteral("Descrizione"), {}, 448, sinistra, centro, {}, {} },
        { QStringLiteral("Ragioneria"), QStringLiteral("Rag."), 23, centro, centro, {}, {} },
    };
}

// The caption with its keys pushed to the right end by blanks.
QString titoloAllineato(const QFontMetrics& metrica, int larghezza)
{
    const QString sinistra = QString::fromUtf8(titolo);
    const QString destra = QString::fromUtf8(tastiTitolo);
    // A blank counts as at least one pixel wide, which keeps the division below from dividing by
    // zero.
    const int spazio = std::max(1, metrica.horizontalAdvance(QLatin1Char(' ')));
    // With 799 pixels, texts measuring 400 and a blank of 4, 239 pixels are free and 59 blanks go
    // in between. When the texts leave no room the number turns negative and a single blank still
    // parts them.
    const int libero = larghezza - margineTitolo - metrica.horizontalAdvance(sinistra + destra);
    return sinistra + QString(std::max(1, libero / spazio), QLatin1Char(' ')) + destra;
}

} // namespace

TFrmRicercaCCBancari::TFrmRicercaCCBancari(ModuloDatiCassa& dati, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_dati(dati)
    , m_griglia(new LookupGrid(this))
{
    // The title is padded once, for this width, so the keys stay at the right end only while the
    // width is fixed.
    setFixedSize(dimensione);
    ImpostaAncoraAiuto(this, QString::fromUtf8(ancoraAiuto));
    setWindowTitle(titoloAllineato(QFontMetrics(font()), dimensione.width()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_griglia);
    connect(m_griglia, &LookupGrid::chosen, this, &TFrmRicercaCCBancari::scegli);
    connect(m_griglia, &LookupGrid::abandoned, this, &TFrmRicercaCCBancari::abbandona);
}

TFrmRicercaCCBancari::~TFrmRicercaCCBancari() = default;

// Runs at each showing, so a dialog shown again after it closed its table opens and attaches it
// anew.
void TFrmRicercaCCBancari::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Table& conti = m_dati.TbContiCorrentiBancari();
    if (!conti.isOpen())
        conti.open();
    m_griglia->setTable(&conti);
    // The accounting office column is narrower than the header's default least width.
    m_griglia->horizontalHeader()->setMinimumSectionSize(1);
    m_griglia->setColumns(colonne());
    m_griglia->setFocus(Qt::OtherFocusReason);
}

// A failed write is shown and leaves the dialog open with its list still attached, so another
// choice or Esc remains possible. An empty list writes nothing and still closes with Accepted.
void TFrmRicercaCCBancari::scegli()
{
    Table& conti = m_dati.TbContiCorrentiBancari();
    try {
        if (conti.isOpen() && !conti.isEmpty())
            ScriviContoBancario(conti, m_dati.TbFinanziarioTmp());
    } catch (const StorageError& errore) {
        MostraErrore(errore.message());
        return;
    }
    m_griglia->setTable(nullptr);
    conti.close();
    accept();
}

void TFrmRicercaCCBancari::abbandona()
{
    m_griglia->setTable(nullptr);
    m_dati.TbContiCorrentiBancari().close();
    reject();
}

} // namespace orvane
