/*
 * Runs the archive check and turns its findings into printed lines and an exit code. The session
 * is opened on the configuration file found, VerificaArchivio does the checking, and its problems
 * and warnings are printed before the summary. Only the problems decide the count and the code.
 */
#include "ComandoVerifica.h"

#include "AdminCommands.h"
#include "archive/ArchiveConfiguration.h"
#include "archive/Session.h"
#include "archive/StorageError.h"
#include "verifica/VerificaArchivio.h"

namespace orvane {

const char* const usoVerifica = "Uso: orvane-admin verifica\n"
                                "  controlla l'archivio senza modificarlo (esito 0: integro, 4: problemi trovati,\n"
                                "  1: archivio illeggibile)\n";

namespace {

const char* const testoSenzaConfigurazione
    = "orvane-admin: nessuna configurazione degli archivi (orvane/archivi.ini): nulla da verificare\n";
const char* const testoNessunProblema = "Verifica completata: nessun problema trovato.\n";
const char* const testoUnProblema = "Verifica completata: 1 problema trovato.\n";
const char* const testoProblemi = "Verifica completata: %1 problemi trovati.\n";

// Chooses the wording by number, since Italian needs a singular: 0 and 1 have fixed sentences,
// while 3 gives "3 problemi trovati".
QString riepilogo(qsizetype problemi)
{
    if (problemi == 0)
        return QString::fromUtf8(testoNessunProblema);
    if (problemi == 1)
        return QString::fromUtf8(testoUnProblema);
    return QString::fromUtf8(testoProblemi).arg(problemi);
}

} // namespace

// The configuration is only read: a machine without one has no archive to
// check, and none is made for it.
int eseguiVerifica(QTextStream& out, QTextStream& err)
{
    try {
        const QString file = ArchiveConfiguration::locateFile();
        // An empty path means that no configuration was found; the command ends here, before a
        // session is made.
        if (file.isEmpty()) {
            err << testoSenzaConfigurazione;
            return AdminFailed;
        }
        Session session(ArchiveConfiguration::load(file));
        VerificaArchivio verifica(session);
        const QStringList problemi = verifica.Esegui();
        for (const QString& problema : problemi)
            out << problema << "\n";
        // Warnings are printed after the problems but not counted: two warnings and no problem
        // still end with "nessun problema trovato" and exit code 0.
        for (const QString& avviso : verifica.Avvisi())
            out << "Avviso: " << avviso << "\n";
        out << riepilogo(problemi.size());
        return problemi.isEmpty() ? AdminOk : AdminProblemsFound;
    } catch (const StorageError& error) {
        err << "orvane-admin: " << error.message() << "\n";
        return AdminFailed;
    }
}

} // namespace orvane
