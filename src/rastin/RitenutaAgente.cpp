#include "rastin/RitenutaAgente.h"

#include "archive/Table.h"
#include "fields/CreaCampi.h"
#include "fields/DBEntryEdit.h"
#include "finance/SchermoCassa.h"

namespace orvane {

namespace {

constexpr char aliquotaRitenuta[] = "10";

} // namespace

RitenutaAgente::RitenutaAgente(QWidget* area, int x, int y)
{
    etichetta(area, QStringLiteral("Dati Ritenuta d'Acconto"), { x, y, FinestraPrincipale::larghezza - 16 - x, 22 });
    etichetta(area, QStringLiteral("Imponibile"), { x, y + 28, 92, 22 });
    ImpR = SchermoCassa::campoTestata(area, "ImpR", { x + 96, y + 26, 56, 24 });
    etichetta(area, QStringLiteral("%"), { x + 156, y + 28, 20, 22 });
    etichetta(area, QStringLiteral("Aliquota"), { x, y + 58, 92, 22 });
    AliR = SchermoCassa::campoTestata(area, "AliR", { x + 96, y + 56, 56, 24 });
    etichetta(area, QStringLiteral("%"), { x + 156, y + 58, 20, 22 });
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
    const bool conRitenuta = !imponibile.isEmpty();
    testata.fieldByName(QStringLiteral("AliR")).setValue(conRitenuta ? QString::fromUtf8(aliquotaRitenuta) : QString());
    testata.fieldByName(QStringLiteral("ImpR")).setValue(imponibile);
}

} // namespace orvane
