#pragma once

#include <QStringList>
#include <QTextStream>

namespace orvane {

// "orvane-admin giornale --cassa N --data GG/MM/AAAA [--pdf FILE] [--csv FILE]":
// the cash journal of a desk's day as PDF and/or CSV, read from the
// configured archive without changing it. Needs a QGuiApplication (any
// platform, offscreen included) for the PDF. Returns the exit code.
int eseguiGiornale(const QStringList& argomenti, QTextStream& out, QTextStream& err);

} // namespace orvane
