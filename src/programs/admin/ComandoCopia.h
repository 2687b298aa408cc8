#pragma once

#include <QStringList>
#include <QTextStream>

namespace orvane {

// The command's usage, printed by "orvane-admin copia --help" and on a wrong call.
extern const char* const usoCopia;

// "orvane-admin copia CARTELLA": copies the configured archive into a new
// dated folder of CARTELLA and prints that folder's path. The arguments are
// those after "copia". Exit code 0, or 1 with the reason in one line on err.
int eseguiCopia(const QStringList& argomenti, QTextStream& out, QTextStream& err);

} // namespace orvane
