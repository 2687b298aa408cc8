#pragma once

#include "posting/Postazione.h"

namespace orvane::test {

// The agents' accounts of the test agency, an agent's code of theirs and the
// registration the ledger dialogs of these tests belong to.
inline constexpr char mastroContoAgenti[] = "2005";
inline constexpr char agente[] = "0012";
inline QDate dataRegistrazione()
{
    return { 2026, 12, 14 };
}

// The agency keeping a general ledger, a small chart of accounts and three
// ledger reasons: "001" an agent reason (its first account begins with the
// agents' mastro and conto), "010" with a second account not in the chart,
// "020" with both accounts in it.
void preparaArchivioCoge(Session& session);

// The Coge rows, each as its fields joined by blanks.
QStringList righeCoge(Session& session, const QStringList& campi);

} // namespace orvane::test
