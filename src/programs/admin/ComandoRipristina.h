#pragma once

#include <QStringList>
#include <QTextStream>

namespace orvane {

// The command's usage, printed by "orvane-admin ripristina --help" and on a wrong call.
extern const char* const usoRipristina;

// "orvane-admin ripristina COPIA [--sostituisci]": checks a copy made by
// "copia" and loads it into the configured archive. The arguments are those
// after "ripristina". Exit code 0; 1 when the copy is damaged, a program of
// the suite runs or the load fails (nothing written); 3 when the archive
// already holds data and --sostituisci was not given.
int eseguiRipristina(const QStringList& argomenti, QTextStream& out, QTextStream& err);

} // namespace orvane
