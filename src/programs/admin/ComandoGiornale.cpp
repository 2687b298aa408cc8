/*
 * Writes one desk's cash journal for one day to a PDF file, a CSV file or both. The options are
 * parsed into a Richiesta, which is checked for desk, date and clashing paths before the archive
 * is opened, so a bad request touches no file. The journal is read once and both outputs are made
 * from it, the PDF first. A wrong request ends with exit code 2, a storage or file error with 1.
 */
#include "ComandoGiornale.h"

#include "AdminCommands.h"

#include "archive/ArchiveConfiguration.h"
#include "archive/ErroreDiSistema.h"
#include "archive/Session.h"
#include "archive/StorageError.h"
#include "journal/CsvGiornale.h"
#include "journal/FormatoItaliano.h"
#include "journal/LetturaGiornale.h"
#include "journal/StampaGiornale.h"
#include "suite/ConvertiData.h"
#include "suite/NumeriCassa.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <functional>

namespace orvane {

const char* const usoGiornale
    = "Uso: orvane-admin giornale --cassa N --data GG/MM/AAAA [--pdf FILE] [--csv FILE]\n"
      "  scrive il giornale di cassa di un giorno in PDF e/o in CSV (almeno uno dei due, in due file diversi)\n";

namespace {

const QString erroreCassa = QStringLiteral("orvane-admin: cassa non valida: %1 (le casse dell'agenzia sono %2)\n");
const QString erroreStessoFile
    = QStringLiteral("orvane-admin: --pdf e --csv indicano lo stesso file %1: indicarne due diversi\n");
const QString erroreData = QStringLiteral("orvane-admin: data non valida (GG/MM/AAAA): %1\n");
const QString erroreFile = QStringLiteral("orvane-admin: impossibile scrivere %1: %2\n");
const QString scritto = QStringLiteral("Giornale della cassa %1 del %2 (%3) scritto in %4\n");
const QString unaRegistrazione = QStringLiteral("1 registrazione");
const QString registrazioniDelGiorno = QStringLiteral("%1 registrazioni");

// The option values as typed; an empty string means the option was not given.
struct Richiesta {
    QString cassa;
    QString data;
    QString pdf;
    QString csv;
};

// Every option once, each with its value; false on anything else.
bool leggiOpzioni(const QStringList& argomenti, Richiesta& richiesta)
{
    // Each option name points at the member it fills, and looking up an unknown name yields a null
    // pointer.
    const QMap<QString, QString*> opzioni { { QStringLiteral("--cassa"), &richiesta.cassa },
        { QStringLiteral("--data"), &richiesta.data }, { QStringLiteral("--pdf"), &richiesta.pdf },
        { QStringLiteral("--csv"), &richiesta.csv } };
    // Names and values come in pairs. "--cassa 1 --cassa 2" fails because the field is already
    // filled, "--cassa 1 --data" because no value follows, and an empty value because it would
    // look like an option not given.
    for (int i = 0; i < argomenti.size(); i += 2) {
        QString* valore = opzioni.value(argomenti[i]);
        if (!valore || !valore->isEmpty() || i + 1 >= argomenti.size() || argomenti[i + 1].isEmpty())
            return false;
        *valore = argomenti[i + 1];
    }
    return !richiesta.cassa.isEmpty() && !richiesta.data.isEmpty()
        && (!richiesta.pdf.isEmpty() || !richiesta.csv.isEmpty());
}

// The file a path names however it is written: "x", "./x" and a path through
// a link to its folder are one file.
QString fileIndicato(const QString& percorso)
{
    const QFileInfo file(percorso);
    // Just the folder is resolved, since the output file may not exist yet. With /dati/oggi
    // linking to /dati/g1, "/dati/oggi/x.pdf" becomes "/dati/g1/x.pdf". A folder that does not
    // exist resolves to nothing, and the cleaned absolute path is compared instead.
    const QString cartella = QFileInfo(file.absolutePath()).canonicalFilePath();
    return cartella.isEmpty() ? QDir::cleanPath(file.absoluteFilePath())
                              : cartella + QLatin1Char('/') + file.fileName();
}

// Why the request cannot be carried out; empty when it can.
QString rifiuto(const Richiesta& richiesta)
{
    bool numero = false;
    const int cassa = richiesta.cassa.toInt(&numero);
    // toInt gives 0 for text that is no number, so the flag is tested before the desk is looked
    // up.
    if (!numero || !cassaConContatore(cassa))
        return erroreCassa.arg(richiesta.cassa, elencoCasseConContatore());
    if (!DataPerEsteso(richiesta.data).isValid())
        return erroreData.arg(richiesta.data);
    if (!richiesta.pdf.isEmpty() && !richiesta.csv.isEmpty()
        && fileIndicato(richiesta.pdf) == fileIndicato(richiesta.csv))
        return erroreStessoFile.arg(richiesta.csv);
    return {};
}

// Written whole or not at all: an older file stays as it was on failure.
bool scriviFile(const QString& percorso, const std::function<void(QIODevice&)>& scrivi, QTextStream& err)
{
    // QSaveFile writes to a temporary file and puts it in place of the target at commit. If the
    // file does not open or commit fails, control reaches the message below.
    QSaveFile file(percorso);
    if (file.open(QIODevice::WriteOnly)) {
        scrivi(file);
        if (file.commit())
            return true;
    }
    err << erroreFile.arg(percorso, InItaliano(file.errorString()));
    return false;
}

} // namespace

int eseguiGiornale(const QStringList& argomenti, QTextStream& out, QTextStream& err)
{
    Richiesta richiesta;
    if (!leggiOpzioni(argomenti, richiesta)) {
        err << usoGiornale;
        return AdminUsage;
    }
    const QString motivo = rifiuto(richiesta);
    if (!motivo.isEmpty()) {
        err << motivo;
        return AdminUsage;
    }
    // rifiuto has already accepted both values, so these conversions cannot fail.
    const int cassa = richiesta.cassa.toInt();
    const QDate data = DataPerEsteso(richiesta.data);
    try {
        Session session(ArchiveConfiguration::loadInstalled());
        const GiornaleCassa giornale = LetturaGiornale(session).leggi(cassa, data);
        const QString testoData = dataItaliana(data);
        const qsizetype numero = giornale.registrazioni.size();
        const QString registrazioni = numero == 1 ? unaRegistrazione : registrazioniDelGiorno.arg(numero);
        if (!richiesta.pdf.isEmpty()) {
            if (!scriviFile(
                    richiesta.pdf, [&](QIODevice& file) { StampaGiornale(giornale).scriviPdf(file); }, err))
                return AdminFailed;
            // The desk fills %1, then one call fills the other three places together, so a path
            // that contains "%1" is not altered.
            out << scritto.arg(cassa).arg(testoData, registrazioni, richiesta.pdf);
        }
        if (!richiesta.csv.isEmpty()) {
            // A failure here leaves the PDF already written in place.
            if (!scriviFile(
                    richiesta.csv, [&](QIODevice& file) { file.write(csvGiornale(giornale)); }, err))
                return AdminFailed;
            out << scritto.arg(cassa).arg(testoData, registrazioni, richiesta.csv);
        }
        return AdminOk;
    } catch (const StorageError& error) {
        err << "orvane-admin: " << error.message() << "\n";
        return AdminFailed;
    }
}

} // namespace orvane
