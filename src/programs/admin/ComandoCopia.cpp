/*
 * Checks the single folder argument, loads the installed configuration and lets copiaArchivio make
 * the copy, whose result is printed on out. Errors of either kind become one line on err and exit
 * code 1.
 */
#include "ComandoCopia.h"

#include "AdminCommands.h"

#include "archive/ArchiveConfiguration.h"
#include "archive/Session.h"
#include "archive/StorageError.h"
#include "copia/CopiaArchivio.h"
#include "copia/ErroreCopia.h"

#include <QDateTime>

namespace orvane {

const char* const usoCopia = "Uso: orvane-admin copia CARTELLA\n"
                             "  copia l'archivio e l'archivio storico in una nuova cartella\n"
                             "  CARTELLA/orvane-AAAAMMGG-HHMMSS (archivi SQLite e manifesto), anche mentre\n"
                             "  le casse registrano; stampa il percorso della copia (esito 0, 1: non riuscita)\n";

namespace {
const char* const testoSenzaConfigurazione
    = "orvane-admin: nessuna configurazione degli archivi (orvane/archivi.ini): nulla da copiare\n";
}

int eseguiCopia(const QStringList& argomenti, QTextStream& out, QTextStream& err)
{
    // A leading dash is refused so that a mistyped option does not become a folder name.
    if (argomenti.size() != 1 || argomenti[0].startsWith(QLatin1String("-"))) {
        err << usoCopia;
        return AdminUsage;
    }
    try {
        const QString file = ArchiveConfiguration::locateFile();
        // Unlike init, this writes no default configuration: without an installed one there is
        // nothing to copy.
        if (file.isEmpty()) {
            err << testoSenzaConfigurazione;
            return AdminFailed;
        }
        Session session(ArchiveConfiguration::load(file));
        out << copiaArchivio(session, argomenti[0], QDateTime::currentDateTime()) << "\n";
        return AdminOk;
    } catch (const ErroreCopia& errore) {
        err << "orvane-admin: " << errore.messaggio() << "\n";
    } catch (const StorageError& errore) {
        err << "orvane-admin: copia non riuscita: " << errore.message() << "\n";
    }
    // Both handlers end here.
    return AdminFailed;
}

} // namespace orvane
