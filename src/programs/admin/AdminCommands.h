#pragma once

#include <QStringList>
#include <QTextStream>

namespace orvane {

// Exit codes of orvane-admin.
// AdminRefused: a reversal refused or not confirmed.
enum AdminExit {
    AdminOk = 0,
    AdminFailed = 1,
    AdminUsage = 2,
    AdminArchiveNotEmpty = 3,
    AdminRefused = 3,
    AdminProblemsFound = 4
};

// Runs one administration command ("init", "demo", "verifica", "giornale", "import", "copia", "ripristina" or
// "storno") and reports on out;
// a failure is one line on err. Returns the process exit code.
int eseguiComandoAdmin(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace orvane
