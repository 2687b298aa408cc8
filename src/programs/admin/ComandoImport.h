#pragma once

#include <QStringList>
#include <QTextStream>

namespace orvane {

class Session;

// The command's usage, printed by "orvane-admin import --help" and on a wrong call.
extern const char* const usoImport;

// "orvane-admin import ALIAS FOLDER [--prova] [--salta-errori]": takes over
// the Paradox tables of an alias and says per table what it did. The
// arguments are those after "import". Returns the process exit code.
int comandoImport(Session& session, const QStringList& argomenti, QTextStream& out, QTextStream& err);

// Whether the arguments after "import" ask for a real import, which needs
// the archive's tables made first.
bool importScrive(const QStringList& argomenti);

} // namespace orvane
