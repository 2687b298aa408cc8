/*
 * Decides at start-up whether a program may open, by looking up titles in the running-program
 * registry and showing an error box for each reason to refuse. Both checks refuse when the
 * registry cannot be read, which means opposite results: MenuCaricato returns false and
 * ProgrammaGiaAperto returns true.
 */
#include "suite/ControlliAvvio.h"

#include "suite/Messaggi.h"
#include "suite/ProgramRegistry.h"
#include "suite/ProgrammiControllatiConfig.h"

namespace orvane {

namespace {

// Shows the start-up error box when the registry could not be read. The callers then
// refuse the start: a program must not run unguarded.
bool registroIllegibile(const ProgramLookup& lookup)
{
    if (lookup.error.isEmpty())
        return false;
    ErroreApertura(lookup.error);
    return true;
}

} // namespace

QStringList ProgrammiControllati()
{
    QStringList titoli { QStringLiteral("Rastin") };
    for (const char* titolo : config::altriProgrammiControllati)
        titoli.append(QString::fromUtf8(titolo));
    titoli.append(QStringLiteral("Vellor"));
    return titoli;
}

bool MenuCaricato()
{
    const ProgramLookup menu = findRunningProgram(QString::fromUtf8(TitoloMenuGenerale));
    if (registroIllegibile(menu))
        return false;
    if (!menu.running)
        ErroreApertura(QStringLiteral("Il menu Orvane non è stato caricato!"));
    return menu.running;
}

bool ProgrammaGiaAperto(const QString& titoloProprio)
{
    // This lookup must come before the program takes its own lock: flock conflicts between
    // separate opens even within one process, so the program would find itself.
    const ProgramLookup copia = findRunningProgram(titoloProprio);
    if (registroIllegibile(copia))
        return true;
    if (copia.running) {
        ErroreApertura(QStringLiteral("Programma già esistente in memoria"));
        return true;
    }
    bool trovato = false;
    for (const QString& titolo : ProgrammiControllati()) {
        const ProgramLookup elencato = findRunningProgram(titolo);
        // An unreadable registry ends the scan, so the same error is not shown again for the
        // remaining titles.
        if (registroIllegibile(elencato))
            return true;
        if (elencato.running) {
            ErroreApertura(QStringLiteral("Non posso aprire %1. Il programma '%2' è presente in memoria")
                               .arg(titoloProprio, titolo));
            // The loop goes on after a match, so the operator learns of all the listed programs to
            // close, one box each.
            trovato = true;
        }
    }
    return trovato;
}

bool AvvioConsentito(const QString& titoloProprio)
{
    return MenuCaricato() && !ProgrammaGiaAperto(titoloProprio);
}

} // namespace orvane
