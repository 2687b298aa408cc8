#pragma once

#include <QStringList>

namespace orvane {

class Session;

// Whether the shared archive already holds rows in any of its tables.
bool archiveHoldsData(Session& session);

// Fills a small, coherent demo archive: the agency record, columns, zones and
// producers, reasons, banks and accounts, the chart of accounts, ledger
// reasons and open advances in the archive and (when configured) in the
// historical archive. Everything is written in one transaction per location.
// Returns one line per table filled, saying how many rows it received.
QStringList fillDemoArchive(Session& session);

} // namespace orvane
