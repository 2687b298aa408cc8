#pragma once

#include <QTextStream>

namespace orvane {

// "orvane-admin verifica": checks the configured archive without writing to
// it, one line on out per problem and a last line with their count. Exit
// code 0 when the archive is whole, 4 when problems were found, 1 when it
// could not be read (the reason on err).
int eseguiVerifica(QTextStream& out, QTextStream& err);

} // namespace orvane
