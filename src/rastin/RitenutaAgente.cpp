/*
 * Shows two read-only percentages held in the header row and writes them as a pair. The
 * constructor creates the fields unbound, and lega must attach them to the header table before
 * they can show its values. The static scrivi changes the table rather than the fields.
 */
#include "rastin/RitenutaAgente.h"

#include "archive/Table.h"
#include "fields/CreaCampi.h"
#include "fields/DBEntryEdit.h"
#include "finance/SchermoCassa.h"

#include <QLabel>

namespace orvane {

namespace {

constexpr char aliquotaRitenuta[] = "10";

} // namespace

RitenutaAgente::RitenutaAgente(QWidget* area, int x, int y)
{
    // The caption on two lines and the percent signs inside the window: the
    // column beside the list is narrower than the caption on one line.
    const int larghezzaColonna = FinestraPrincipale::larghezza - 16 - x;
    QLabel* titolo = etichetta(area, QStringLiteral("Dati Ritenuta d'Acconto"), { x, y, larghezzaColonna, 40 });
    titolo->setWordWrap(true);
    etichetta(area, QStringLiteral("Imponibile"), { x, y + 46, 86, 22 });
    ImpR = SchermoCassa::campoTestata(area, "ImpR", { x + 88, y + 44, 44, 24 });
    etichetta(area, QStringLiteral("%"), { x + 134, y + 46, 12, 22 });
    etichetta(area, QStringLiteral("Aliquota"), { x, y + 76, 86, 22 });
    AliR = SchermoCassa::campoTestata(area, "AliR", { x + 88, y + 74, 44, 24 });
    etichetta(area, QStringLiteral("%"), { x + 134, y + 76, 12, 22 });
    for (DBEntryEdit* dato : { ImpR, AliR }) {
        dato->setReadOnly(true);
        dato->setFocusPolicy(Qt::ClickFocus);
    }
}

void RitenutaAgente::lega(Table& testata)
{
    ImpR->bind(testata, QStringLiteral("ImpR"));
    AliR->bind(testata, QStringLiteral("AliR"));
}

void RitenutaAgente::scrivi(Table& testata, const QString& imponibile)
{
    // The share decides both values: "50" writes 50 with the fixed rate of 10, an empty text
    // empties both. Nothing here starts or posts an edit on the header, so that stays with the
    // caller.
    const bool conRitenuta = !imponibile.isEmpty();
    testata.fieldByName(QStringLiteral("AliR")).setValue(conRitenuta ? QString::fromUtf8(aliquotaRitenuta) : QString());
    testata.fieldByName(QStringLiteral("ImpR")).setValue(imponibile);
}

} // namespace orvane
