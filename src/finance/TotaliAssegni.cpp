/*
 * Lets the database sum the two amounts of AssegniTmp and stores the results in the drawer row,
 * replacing the totals it held.
 */
#include "finance/TotaliAssegni.h"

#include "archive/Aliases.h"
#include "archive/Query.h"
#include "archive/Table.h"
#include "posting/ModuloDatiCassa.h"

namespace orvane {

namespace {

const QStringList testoTotali = { QStringLiteral("Select Sum(ImportoLire) as LireAssegni, Sum(ImportoEuro) as EuroAssegni"),
    QStringLiteral("From AssegniTmp") };

} // namespace

void ScriviTotaliAssegni(ModuloDatiCassa& dati)
{
    Query totali(dati.session(), aliasTelmarLocale);
    totali.setSql(testoTotali);
    totali.open();
    Table& cassetto = dati.TbCassettoTmp();
    if (!cassetto.isOpen())
        cassetto.open();
    // A row already in edit or insert is taken as it stands: moving it into edit again is skipped,
    // and post saves its pending values together with the totals.
    if (cassetto.state() == Table::State::Browse) {
        if (cassetto.isEmpty())
            cassetto.append();
        else
            cassetto.edit();
    }
    cassetto.fieldByName(QStringLiteral("AssegnoLire")).setValue(totali.asFloat(QStringLiteral("LireAssegni")));
    cassetto.fieldByName(QStringLiteral("AssegnoEuro")).setValue(totali.asFloat(QStringLiteral("EuroAssegni")));
    cassetto.post();
    totali.close();
}

} // namespace orvane
