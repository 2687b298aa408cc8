/*
 * Carries the bank account data from one table's current row to another's, opening the target if
 * needed and leaving the post to the caller.
 */
#include "finance/ContoBancario.h"

#include "archive/Table.h"

namespace orvane {

void ScriviContoBancario(Table& conti, Table& banche)
{
    if (!banche.isOpen())
        banche.open();
    // A row already being edited or inserted is used as it is; an empty table gets a new row.
    if (banche.state() == Table::State::Browse) {
        if (banche.isEmpty())
            banche.append();
        else
            banche.edit();
    }
    banche.fieldByName(QStringLiteral("NumeroCC")).setValue(conti.fieldByName(QStringLiteral("NumeroCC")).asString());
    banche.fieldByName(QStringLiteral("ABICAB"))
        .setValue(
            conti.fieldByName(QStringLiteral("ABI")).asString() + conti.fieldByName(QStringLiteral("CAB")).asString());
    banche.fieldByName(QStringLiteral("Ragioneria")).setValue(conti.fieldByName(QStringLiteral("Ragioneria")).value());
}

} // namespace orvane
