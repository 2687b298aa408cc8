#pragma once

#include <QStringList>
#include <QTextStream>

namespace orvane {

// The command's usage, printed by "orvane-admin giornale --help" and on a wrong call.
extern const char* const usoGiornale;

// "orvane-admin giornale --cassa N --data GG/MM/AAAA [--pdf FILE] [--csv FILE]":
// the cash journal of a desk's day as PDF and/or CSV, read from the
// configured archive without changing it. A desk the agency does not have, a
// date that is not one and one file for both outputs are refused. Needs a QGuiApplication (any
// platform, offscreen included) for the PDF. Returns the exit code.
int eseguiGiornale(const QStringList& argomenti, QTextStream& out, QTextStream& err);

} // namespace orvane
