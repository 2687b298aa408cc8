/*
 * Lays out a nine-row grid over the data module's column work table, where two amounts per row can
 * be edited. One table of field definitions drives both the captions in the constructor and the
 * fields in costruisciRiga, which keeps them aligned. The grid has no table until mostraTabella
 * binds it. Edits then live in that shared table, and somme queries its stored rows, so an amount
 * still being typed counts only after salvaColonna has posted it.
 */
#include "rastin/ListaColonne.h"

#include "archive/Aliases.h"
#include "archive/Query.h"
#include "archive/Table.h"
#include "fields/CreaCampi.h"
#include "fields/DBEntryEdit.h"
#include "fields/TSWDBCtrlGrid.h"
#include "finance/FiltroImporto.h"
#include "rastin/TDmRendiconti.h"

#include <QHBoxLayout>
#include <QLabel>

namespace orvane {

namespace {

constexpr char formatoEuro[] = "#,##0.00";

// Nine rows, one column each.
constexpr int righeColonne = 9;
constexpr int altezzaRiga = 22;
constexpr int spaziatura = 6;
constexpr int larghezzaEuro = 12;
// The two flags are independent: importo adds the money format and the euro sign, modificabile
// opens the field to typing. The balance has the first without the second.
struct CampoColonna {
    const char* campo;
    const char* titolo;
    int larghezza;
    bool importo;
    bool modificabile;
};
constexpr CampoColonna campiColonna[] {
    { "Colonna", "", 44, false, false },
    { "DsCol", "", 140, false, false },
    { "ColonnaEntrata", "Entrata", 108, true, true },
    { "ColonnaUscita", "Uscita", 108, true, true },
    { "SaldoColonna", "Saldo", 108, true, false },
};

} // namespace

ListaColonne::ListaColonne(TDmRendiconti& dm, QWidget* area, int cima)
    : QObject(area)
    , m_dm(dm)
{
    etichetta(area, QStringLiteral("COLONNE"), { 8, cima, 120, 18 });
    int x = 2 + spaziatura;
    for (const CampoColonna& campo : campiColonna) {
        QLabel* titoloColonna = etichetta(area, QString::fromUtf8(campo.titolo), { x, cima, campo.larghezza, 18 });
        titoloColonna->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // An amount takes its width, a gap, the euro label and another gap: 108 + 6 + 12 + 6 =
        // 132. From x = 8 the captions stand at 8, 58, 204, 336 and 468, and x ends at 600, the
        // panel width. The layout in costruisciRiga must use the same widths and gaps.
        x += campo.larghezza + spaziatura + (campo.importo ? larghezzaEuro + spaziatura : 0);
    }
    m_griglia = new TSWDBCtrlGrid(area);
    m_griglia->setObjectName(QStringLiteral("GrigliaColonne"));
    m_griglia->setRowCount(righeColonne);
    m_griglia->setPanelHeight(altezzaRiga);
    m_griglia->setPanelWidth(x);
    m_griglia->setAllowInsert(false);
    m_griglia->setAllowDelete(false);
    m_griglia->setTastiFunzione(false);
    m_griglia->setPanelBuilder([this](QWidget& pannello) { costruisciRiga(pannello); });
    m_griglia->move(0, cima + 20);
}

// One column: its code and name, the two amounts the operator types, and
// the balance the table's rule computes when the row is stored.
void ListaColonne::costruisciRiga(QWidget& pannello)
{
    auto* riga = new QHBoxLayout(&pannello);
    riga->setContentsMargins(spaziatura, 1, 0, 1);
    riga->setSpacing(spaziatura);
    for (const CampoColonna& definizione : campiColonna) {
        auto* campo = campoDiRiga<DBEntryEdit>(pannello, QLatin1String(definizione.campo));
        // The 2 pixels taken off match the layout's top and bottom margins of 1, so the field fits
        // the 22-pixel row.
        campo->setFixedSize(definizione.larghezza, altezzaRiga - 2);
        campo->setFrame(false);
        riga->addWidget(campo);
        if (definizione.importo) {
            formaImporto(campo, QString::fromUtf8(formatoEuro));
            auto* euro = new QLabel(QStringLiteral("€"), &pannello);
            euro->setFixedWidth(larghezzaEuro);
            riga->addWidget(euro);
        }
        if (!definizione.modificabile) {
            campo->setReadOnly(true);
            // Tab skips a read-only field, moving straight between the amounts, yet a click can
            // still enter it.
            campo->setFocusPolicy(Qt::ClickFocus);
            continue;
        }
        campo->setCaption(QString::fromUtf8(definizione.titolo));
        campo->setOnKeyPress([campo](QChar& carattere) { FiltroImporto(campo->text(), carattere); });
        // The names are C strings, so their contents are compared, not their pointers. The exit
        // amount is the last editable field of a row, and leaving it is what the screen is told
        // about.
        if (qstrcmp(definizione.campo, "ColonnaUscita") == 0)
            connect(campo, &LineEdit::exited, this, &ListaColonne::uscitaLasciata);
    }
    riga->addStretch();
}

void ListaColonne::mostraTabella()
{
    m_griglia->setTable(&m_dm.TbColonneTmp());
}

void ListaColonne::salvaColonna()
{
    Table& colonne = m_dm.TbColonneTmp();
    // Posting runs the table's before-post rule, which computes the balance. A closed table or one
    // in browse state has nothing pending and is left alone.
    if (colonne.isOpen() && colonne.state() != Table::State::Browse)
        colonne.post();
}

void ListaColonne::primaColonnaInModifica()
{
    Table& colonne = m_dm.TbColonneTmp();
    colonne.first();
    colonne.edit();
}

ListaColonne::Somme ListaColonne::somme()
{
    Query colonne(m_dm.session(), aliasTelmarLocale);
    colonne.setSql({ QStringLiteral("Select Sum(ColonnaEntrata) as TotEntrate, Sum(ColonnaUscita)  as TotUscite"),
        QStringLiteral("From ColonneTmp") });
    colonne.open();
    return { colonne.asFloat(QStringLiteral("TotEntrate")), colonne.asFloat(QStringLiteral("TotUscite")) };
}

} // namespace orvane
