#pragma once

class QCoreApplication;

namespace orvane {

// Qt's own texts (the print and file dialogs, the print preview's tools,
// the standard buttons) in Italian, from the translations installed with
// Qt. Missing translations leave them in English: the programs still run.
void installaTraduzioniQt(QCoreApplication& applicazione);

} // namespace orvane
