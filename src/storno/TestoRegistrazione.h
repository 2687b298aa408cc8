#pragma once

#include "storno/RegistrazioneArchiviata.h"

#include <QStringList>

namespace orvane {

// A registration as lines of text, for the window and the terminal: its
// header and total, its column rows, its money, the receipts it settled and
// its ledger rows, amounts in the Italian way ("1.234,50", lire "30.000").
QStringList TestoRegistrazione(const RegistrazioneArchiviata& registrazione);

} // namespace orvane
