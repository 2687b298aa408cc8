/*
 * Imports the tables of a folder into the archive of one alias and reports the outcome. Arguments
 * become a Richiesta; ImportazioneArchivio does the work and returns an EsitoImportazione, from
 * which riferisci prints the detail and concludi the closing message and exit code. importScrive
 * parses the same arguments beforehand, so the caller can tell whether tables have to be created
 * before comandoImport runs.
 */
#include "ComandoImport.h"

#include "AdminCommands.h"

#include "archive/StorageError.h"
#include "importazione/ErroreImportazione.h"
#include "importazione/ImportazioneArchivio.h"
#include "suite/Plurale.h"

namespace orvane {

const char* const usoImport = "Uso: orvane-admin import ALIAS CARTELLA [--prova] [--salta-errori]\n"
                              "  copia nell'archivio ALIAS le tabelle Paradox (.DB) della CARTELLA;\n"
                              "  --prova legge e controlla senza scrivere, --salta-errori scrive le\n"
                              "  righe valide ed elenca le altre (esito 3: tabella non vuota)\n";

namespace {
// Some of these texts hold accented letters in UTF-8, so they are turned into QString with
// fromUtf8.
const char* testoInizio = "Importazione in %1 delle tabelle di %2%3\n";
const char* testoProva = " (prova: nulla sarà scritto)";
const char* testoTabella = "%1 -> %2: %3, %4, %5\n";
const char* testoCampiIgnorati = "  campi del file non importati: %1\n";
const char* testoFileIgnorati = "File non importati (non sono tabelle di %1): %2\n";
const char* testoNessunFile = "orvane-admin: nessuna tabella di %1 nella cartella %2\n";
const char* testoScritto = "%1 in %2.\n";
const char* testoProvaRiuscita = "Prova riuscita: %1 in %2; nulla è stato scritto.\n";
const char* testoNonScritto = "Nessuna riga scritta in %1: %2 (con --salta-errori si scrivono le altre).\n";
const char* testoDestinazione = "Nota: %1; le tabelle di %2 sono considerate vuote.\n";
const char* testoSaltate = "%1.\n";

struct Richiesta {
    QString alias;
    QString cartella;
    OpzioniImportazione opzioni;
};

bool leggiRichiesta(const QStringList& argomenti, Richiesta& richiesta)
{
    QStringList posizionali;
    // Options may stand before, between or after the two names: "--prova A B" and "A B --prova"
    // give the same request. Any other argument starting with two dashes is refused instead of
    // being taken for a folder.
    for (const QString& argomento : argomenti) {
        if (argomento == QLatin1String("--prova"))
            richiesta.opzioni.prova = true;
        else if (argomento == QLatin1String("--salta-errori"))
            richiesta.opzioni.saltaErrori = true;
        else if (argomento.startsWith(QLatin1String("--")))
            return false;
        else
            posizionali.append(argomento);
    }
    if (posizionali.size() != 2)
        return false;
    richiesta.alias = posizionali[0];
    richiesta.cartella = posizionali[1];
    return true;
}

void riferisci(const EsitoImportazione& esito, QTextStream& out)
{
    for (const EsitoTabella& tabella : esito.tabelle) {
        out << QString::fromUtf8(testoTabella)
                   .arg(tabella.file, tabella.tabella, Plurale(tabella.lette, "%1 riga letta", "%1 righe lette"),
                       Plurale(tabella.accettate, "%1 accettata", "%1 accettate"),
                       Plurale(tabella.rifiutate, "%1 rifiutata", "%1 rifiutate"));
        if (!tabella.campiIgnorati.isEmpty())
            out << QString::fromUtf8(testoCampiIgnorati).arg(tabella.campiIgnorati.join(QStringLiteral(", ")));
    }
    // Not empty when the target could not be read; the note then tells the operator that its
    // tables were taken as empty.
    if (!esito.destinazioneIllegibile.isEmpty())
        out << QString::fromUtf8(testoDestinazione).arg(esito.destinazioneIllegibile, esito.alias);
    if (!esito.fileIgnorati.isEmpty())
        out << QString::fromUtf8(testoFileIgnorati).arg(esito.alias, esito.fileIgnorati.join(QStringLiteral(", ")));
}

QString saltate(qint64 rifiutate)
{
    return QString::fromUtf8(testoSaltate)
        .arg(Plurale(rifiutate, "%1 riga rifiutata non è stata scritta", "%1 righe rifiutate non sono state scritte"));
}

int concludi(const EsitoImportazione& esito, const Richiesta& richiesta, QTextStream& out, QTextStream& err)
{
    const qint64 rifiutate = esito.rifiutate();
    // Written rows count as success even when others were rejected; those are then mentioned after
    // the total.
    if (esito.scritto) {
        out << QString::fromUtf8(testoScritto)
                   .arg(Plurale(esito.accettate(), "Scritta %1 riga", "Scritte %1 righe"), esito.alias);
        if (rifiutate > 0)
            out << saltate(rifiutate);
        return AdminOk;
    }
    // With 10 accepted and 2 rejected rows and no --salta-errori the result is exit code 1, in a
    // trial as well. With the option, the same trial reports 10 writable rows, then the 2 rejected
    // ones, and returns 0.
    if (rifiutate > 0 && !richiesta.opzioni.saltaErrori) {
        err << QString::fromUtf8(testoNonScritto)
                   .arg(esito.alias, Plurale(rifiutate, "%1 riga rifiutata", "%1 righe rifiutate"));
        return AdminFailed;
    }
    out << QString::fromUtf8(testoProvaRiuscita)
               .arg(Plurale(esito.accettate(), "%1 riga si può scrivere", "%1 righe si possono scrivere"), esito.alias);
    if (rifiutate > 0)
        out << saltate(rifiutate);
    return AdminOk;
}

} // namespace

bool importScrive(const QStringList& argomenti)
{
    Richiesta richiesta;
    // A malformed call also gives false; comandoImport reports it when it parses the arguments
    // again.
    return leggiRichiesta(argomenti, richiesta) && !richiesta.opzioni.prova;
}

int comandoImport(Session& session, const QStringList& argomenti, QTextStream& out, QTextStream& err)
{
    Richiesta richiesta;
    if (!leggiRichiesta(argomenti, richiesta)) {
        err << usoImport;
        return AdminUsage;
    }
    try {
        ImportazioneArchivio importazione(session, richiesta.alias, richiesta.cartella, richiesta.opzioni);
        // The callback holds out by reference, which works because importazione ends with this
        // block, before out does.
        importazione.setRapporto([&out](const QString& riga) { out << riga << "\n"; });
        // Printed before esegui, so the operator sees alias and folder even if the import then
        // fails.
        out << QString::fromUtf8(testoInizio)
                   .arg(richiesta.alias, richiesta.cartella,
                       richiesta.opzioni.prova ? QString::fromUtf8(testoProva) : QString());
        const EsitoImportazione esito = importazione.esegui();
        riferisci(esito, out);
        // Tested after riferisci, so the list of ignored files is printed before the failure and
        // can show why no table matched.
        if (esito.tabelle.isEmpty()) {
            err << QString::fromUtf8(testoNessunFile).arg(esito.alias, richiesta.cartella);
            return AdminFailed;
        }
        return concludi(esito, richiesta, out, err);
    } catch (const ErroreImportazione& errore) {
        err << "orvane-admin: " << errore.messaggio() << "\n";
        // A table that already holds rows has its own exit code, 3, so a script can tell it from
        // other failures.
        return errore.tipo() == ErroreImportazione::Tipo::TabellaNonVuota ? AdminArchiveNotEmpty : AdminFailed;
    } catch (const StorageError& errore) {
        err << "orvane-admin: " << errore.message() << "\n";
        return AdminFailed;
    }
}

} // namespace orvane
