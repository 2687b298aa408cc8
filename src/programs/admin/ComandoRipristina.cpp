/*
 * Turns the restore command's arguments into an exit code. eseguiRipristina parses them into a
 * Richiesta and passes it to ripristina, which finds the configuration, checks the copy, asks
 * whether the archive holds data and then loads. The checks come first and each can end the
 * command, so Carica is reached only when they have all let the request through. Exceptions of the
 * two caught types end in eseguiRipristina, which prints their message and returns AdminFailed.
 */
#include "ComandoRipristina.h"

#include "AdminCommands.h"

#include "archive/ArchiveConfiguration.h"
#include "archive/StorageError.h"
#include "copia/ErroreCopia.h"
#include "copia/RipristinoArchivio.h"

#include <QDateTime>

namespace orvane {

// The included header declares this extern; without that declaration a const at namespace scope
// would be visible in this file alone.
const char* const usoRipristina = "Uso: orvane-admin ripristina COPIA [--sostituisci]\n"
                                  "  controlla la copia fatta con \"copia\" e la carica nell'archivio configurato\n"
                                  "  (SQLite o PostgreSQL); rifiuta un archivio che contiene già dati (esito 3)\n"
                                  "  se non si indica --sostituisci, che prima mette da parte l'archivio attuale\n"
                                  "  (cartella o schema rinominati con data e ora); esito 1: copia danneggiata,\n"
                                  "  programmi in esecuzione o caricamento non riuscito, nulla è stato scritto\n";

namespace {

const char* const testoSenzaConfigurazione
    = "orvane-admin: nessuna configurazione degli archivi (orvane/archivi.ini): nessun archivio in cui ripristinare\n";
const char* const testoCopiaDanneggiata = "orvane-admin: la copia non si può ripristinare, nulla è stato scritto:\n";
const char* const testoConDati
    = "orvane-admin: l'archivio contiene già dati (%1): nulla è stato scritto (--sostituisci lo mette da parte)\n";
const char* const testoFatto = "Copia %1 ripristinata negli archivi di %2.\n";

struct Richiesta {
    QString copia;
    bool sostituisci = false;
};

bool leggiRichiesta(const QStringList& argomenti, Richiesta& richiesta)
{
    QStringList posizionali;
    for (const QString& argomento : argomenti) {
        // Options may stand before or after the copy, and repeating --sostituisci changes nothing.
        // Any other argument starting with a dash is refused, so a path such as "-copia" has to be
        // written "./-copia".
        if (argomento == QLatin1String("--sostituisci"))
            richiesta.sostituisci = true;
        else if (argomento.startsWith(QLatin1String("-")))
            return false;
        else
            posizionali.append(argomento);
    }
    if (posizionali.size() != 1)
        return false;
    richiesta.copia = posizionali[0];
    return true;
}

int ripristina(const Richiesta& richiesta, QTextStream& out, QTextStream& err)
{
    const QString file = ArchiveConfiguration::locateFile();
    if (file.isEmpty()) {
        err << testoSenzaConfigurazione;
        return AdminFailed;
    }
    // No result is looked at here, so this check can stop the restore only by throwing. It comes
    // before the configuration is loaded and the copy examined.
    RipristinoArchivio::controllaProgrammi();
    RipristinoArchivio ripristino(ArchiveConfiguration::load(file), richiesta.copia);
    const QStringList problemi = ripristino.Controlla();
    if (!problemi.isEmpty()) {
        err << testoCopiaDanneggiata;
        for (const QString& problema : problemi)
            err << "  " << problema << "\n";
        return AdminFailed;
    }
    // --sostituisci lifts this refusal and no other: a copy with problems has already ended the
    // command above.
    const QStringList conDati = ripristino.ArchivioConDati();
    if (!conDati.isEmpty() && !richiesta.sostituisci) {
        err << QString::fromUtf8(testoConDati).arg(conDati.join(QStringLiteral(", ")));
        return AdminArchiveNotEmpty;
    }
    // Carica is called once, as the range of the loop. If it throws, the success line below is
    // skipped.
    for (const QString& riga : ripristino.Carica(richiesta.sostituisci, QDateTime::currentDateTime()))
        out << riga << "\n";
    // Both values go in with one arg call, so a "%2" inside the copy's path is not taken for a
    // marker.
    out << QString::fromUtf8(testoFatto).arg(richiesta.copia, file);
    return AdminOk;
}

} // namespace

int eseguiRipristina(const QStringList& argomenti, QTextStream& out, QTextStream& err)
{
    Richiesta richiesta;
    if (!leggiRichiesta(argomenti, richiesta)) {
        err << usoRipristina;
        return AdminUsage;
    }
    try {
        return ripristina(richiesta, out, err);
    } catch (const ErroreCopia& errore) {
        err << "orvane-admin: " << errore.messaggio() << "\n";
    } catch (const StorageError& errore) {
        err << "orvane-admin: ripristino non riuscito, nulla è stato scritto: " << errore.message() << "\n";
    }
    return AdminFailed;
}

} // namespace orvane
