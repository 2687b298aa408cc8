#pragma once

#include <QStringList>
#include <QTextStream>

namespace orvane {

// The command's usage, printed by "orvane-admin storno --help" and on a wrong call.
extern const char* const usoStorno;

// "orvane-admin storno --cassa N --numero M --data GG/MM/AAAA [--si]":
// reverses a booked registration. Without --si it prints the registration
// and what it would book, and asks on the terminal (in) before booking.
// Exit code 0 when booked (the new number printed), 2 on bad input, 3 when
// refused or not confirmed (the reason on err), 1 when the archive fails.
int eseguiStorno(const QStringList& argomenti, QTextStream& in, QTextStream& out, QTextStream& err);

} // namespace orvane
