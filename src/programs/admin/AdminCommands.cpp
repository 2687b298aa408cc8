/*
 * Maps the command line of orvane-admin to one command and turns its outcome into an exit code.
 * Help requests are answered first; commands with their own options get the arguments after their
 * name and parse them themselves, while init and demo run here. Those two open a session on the
 * configuration, writing a default one if needed, create or update the tables, and demo then adds
 * its data. Reports go to out and errors to err, and a StorageError caught here becomes exit code
 * 1.
 */
#include "AdminCommands.h"

#include "ComandoCopia.h"
#include "ComandoGiornale.h"
#include "ComandoImport.h"
#include "ComandoRipristina.h"
#include "ComandoStorno.h"
#include "ComandoVerifica.h"

#include "archive/ArchiveConfiguration.h"
#include "archive/ArchiveDemo.h"
#include "archive/ArchiveSetup.h"
#include "archive/Session.h"
#include "archive/SqlDriver.h"
#include "archive/StorageError.h"

namespace orvane {

namespace {

const char* usage = "Uso: orvane-admin init | demo | verifica | giornale | import | copia | ripristina | storno\n"
                    "  init      crea le tabelle mancanti negli archivi configurati\n"
                    "  demo      crea le tabelle mancanti e riempie un archivio vuoto con dati di prova\n"
                    "  verifica  controlla l'archivio senza modificarlo (esito 0: integro, 4: problemi trovati)\n"
                    "  giornale --cassa N --data GG/MM/AAAA [--pdf FILE] [--csv FILE]\n"
                    "            scrive il giornale di cassa di un giorno in PDF e/o in CSV\n"
                    "  import ALIAS CARTELLA [--prova] [--salta-errori]\n"
                    "            copia nell'archivio ALIAS le tabelle Paradox (.DB) della CARTELLA;\n"
                    "            --prova legge e controlla senza scrivere, --salta-errori scrive le\n"
                    "            righe valide ed elenca le altre (esito 3: tabella non vuota)\n"
                    "  copia CARTELLA\n"
                    "            copia gli archivi in CARTELLA/orvane-AAAAMMGG-HHMMSS, anche mentre\n"
                    "            le casse registrano\n"
                    "  ripristina COPIA [--sostituisci]\n"
                    "            carica una copia nell'archivio configurato (esito 3: archivio non vuoto)\n"
                    "  storno --cassa N --numero M --data GG/MM/AAAA [--si]\n"
                    "            storna una registrazione (senza --si chiede conferma; esito 3: rifiutato)\n";

// The installed configuration; on a machine without one, a configuration
// pointing at folders under the user's data folder is written first.
ArchiveConfiguration configuration(QTextStream& out)
{
    const QString installed = ArchiveConfiguration::locateFile();
    if (!installed.isEmpty())
        return ArchiveConfiguration::load(installed);
    ArchiveConfiguration defaults = ArchiveConfiguration::defaultsForUser();
    const QString file = ArchiveConfiguration::userFilePath();
    defaults.save(file);
    out << "Configurazione degli archivi scritta in " << file << "\n";
    // Loaded back from the file just written rather than returned from memory, so the first run
    // works from the same file as later ones.
    return ArchiveConfiguration::load(file);
}

void describeAliases(const ArchiveConfiguration& configuration, QTextStream& out)
{
    // A driver is built for each alias just to obtain its description; with no aliases nothing is
    // printed.
    for (const QString& alias : configuration.aliasNames())
        out << "Archivio " << SqlDriver::forAlias(alias, configuration.params(alias))->description() << "\n";
}

void createTables(Session& session, QTextStream& out)
{
    // The flag is raised just for the creation and lowered again before existing tables are
    // updated or data is written.
    session.setCreateMissing(true);
    const QStringList created = createMissingTables(session);
    session.setCreateMissing(false);
    if (created.isEmpty())
        out << "Tutte le tabelle esistono già.\n";
    for (const QString& table : created)
        out << "Creata la tabella " << table << "\n";
    for (const QString& change : updateExistingTables(session))
        out << "Aggiornata la tabella " << change << "\n";
}

int fillDemo(Session& session, QTextStream& out, QTextStream& err)
{
    // Checked before the first write, so demo data is not mixed with rows already there; the
    // process then ends with exit code 3.
    if (archiveHoldsData(session)) {
        err << "orvane-admin: l'archivio contiene già dati; i dati di prova non sono stati caricati\n";
        return AdminArchiveNotEmpty;
    }
    for (const QString& line : fillDemoArchive(session))
        out << "Dati di prova in " << line << "\n";
    return AdminOk;
}

// A real import first makes the missing tables, as init does; a trial
// creates nothing.
int eseguiImport(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    // comandoImport handles its own storage errors; this handler is for opening the session and
    // creating the tables before it.
    try {
        Session session(configuration(out));
        // importScrive is false for a trial and also for arguments it cannot parse, so a mistyped
        // call leaves the tables alone and gets its usage from comandoImport.
        if (importScrive(arguments))
            createTables(session, out);
        return comandoImport(session, arguments, out, err);
    } catch (const StorageError& error) {
        err << "orvane-admin: " << error.message() << "\n";
        return AdminFailed;
    }
}

// The usage of a command; the general one for the commands without options.
const char* usageOf(const QString& command)
{
    if (command == QLatin1String("verifica"))
        return usoVerifica;
    if (command == QLatin1String("giornale"))
        return usoGiornale;
    if (command == QLatin1String("import"))
        return usoImport;
    if (command == QLatin1String("copia"))
        return usoCopia;
    if (command == QLatin1String("ripristina"))
        return usoRipristina;
    if (command == QLatin1String("storno"))
        return usoStorno;
    // Reached by init, demo and the empty name that a bare --help passes.
    return usage;
}

bool isCommand(const QString& command)
{
    // Used by asksForHelp alone: a new command needs an entry here, its usage in usageOf and its
    // branch in eseguiComandoAdmin.
    static const QStringList commands { QStringLiteral("init"), QStringLiteral("demo"), QStringLiteral("verifica"),
        QStringLiteral("giornale"), QStringLiteral("import"), QStringLiteral("copia"), QStringLiteral("ripristina"),
        QStringLiteral("storno") };
    return commands.contains(command);
}

// "--help" or "-h", alone or after a command.
bool asksForHelp(const QStringList& arguments)
{
    const bool help = !arguments.isEmpty()
        && (arguments.last() == QLatin1String("--help") || arguments.last() == QLatin1String("-h"));
    // "copia --help" is a help request, while "copia X --help" goes to the command with both
    // arguments, and an unknown name followed by --help ends in the usage on err.
    return help && (arguments.size() == 1 || (arguments.size() == 2 && isCommand(arguments.first())));
}

} // namespace

int eseguiComandoAdmin(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    // An empty argument list gives an empty name here, which matches no command and ends with exit
    // code 2.
    const QString command = arguments.value(0);
    if (asksForHelp(arguments)) {
        out << usageOf(arguments.size() == 2 ? command : QString());
        return AdminOk;
    }
    if (command == QLatin1String("verifica")) {
        // verifica takes no options, so any further argument is a wrong call.
        if (arguments.size() == 1)
            return eseguiVerifica(out, err);
        err << usoVerifica;
        return AdminUsage;
    }
    if (command == QLatin1String("giornale"))
        return eseguiGiornale(arguments.mid(1), out, err);
    if (command == QLatin1String("import"))
        return eseguiImport(arguments.mid(1), out, err);
    if (command == QLatin1String("copia"))
        return eseguiCopia(arguments.mid(1), out, err);
    if (command == QLatin1String("ripristina"))
        return eseguiRipristina(arguments.mid(1), out, err);
    if (command == QLatin1String("storno")) {
        // storno is handed standard input because it may have to ask for confirmation.
        QTextStream terminale(stdin);
        return eseguiStorno(arguments.mid(1), terminale, out, err);
    }
    // What is left must be init or demo without further arguments; anything else, including an
    // unknown command, gets the general usage.
    if (arguments.size() != 1 || (command != QLatin1String("init") && command != QLatin1String("demo"))) {
        err << usage;
        return AdminUsage;
    }
    try {
        Session session(configuration(out));
        describeAliases(session.persistentConfiguration(), out);
        createTables(session, out);
        // The tables are created before demo looks for existing data and fills them.
        return command == QLatin1String("demo") ? fillDemo(session, out, err) : AdminOk;
    } catch (const StorageError& error) {
        err << "orvane-admin: " << error.message() << "\n";
        return AdminFailed;
    }
}

} // namespace orvane
