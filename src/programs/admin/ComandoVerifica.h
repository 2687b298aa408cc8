#pragma once

#include <QTextStream>

namespace orvane {

// The command's usage, printed by "orvane-admin verifica --help" and on a wrong call.
extern const char* const usoVerifica;

// "orvane-admin verifica": checks the configured archive without writing to
// it, one line on out per problem and a last line with their count. Exit
// code 0 when the archive is whole, 4 when problems were found, 1 when it
// could not be read (the reason on err).
int eseguiVerifica(QTextStream& out, QTextStream& err);

} // namespace orvane
