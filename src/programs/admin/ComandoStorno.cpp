/*
 * Reverses one booked registration from the command line. The options are read as text, checked,
 * and converted only after the check, so bad input never opens a session. Without --si the
 * registration is read, tested for a reason to refuse, shown with a preview and confirmed by the
 * user; with --si all of that is skipped. Both paths meet at StornoRegistrazione::Esegui, whose
 * result decides the final message and the exit code.
 */
#include "ComandoStorno.h"

#include "AdminCommands.h"

#include "archive/Aliases.h"
#include "archive/ArchiveConfiguration.h"
#include "archive/Session.h"
#include "archive/StorageError.h"
#include "archive/Table.h"
#include "posting/TestiTestata.h"
#include "storno/StornoRegistrazione.h"
#include "storno/TestoRegistrazione.h"
#include "suite/ConvertiData.h"
#include "suite/NumeriCassa.h"

#include <QLocale>
#include <QMap>

namespace orvane {

const char* const usoStorno
    = "Uso: orvane-admin storno --cassa N --numero M --data GG/MM/AAAA [--si]\n"
      "  storna una registrazione: una nuova registrazione sulla stessa cassa con gli importi di segno\n"
      "  opposto; senza --si mostra che cosa registrerebbe e chiede conferma\n"
      "  (esito 0: stornata, 2: dati errati, 3: rifiutata o non confermata, 1: errore dell'archivio)\n";

namespace {

const QString erroreCassa = QStringLiteral("orvane-admin: cassa non valida: %1 (le casse dell'agenzia sono %2)\n");
const QString erroreNumero = QStringLiteral("orvane-admin: numero di registrazione non valido: %1\n");
const QString erroreData = QStringLiteral("orvane-admin: data non valida (GG/MM/AAAA): %1\n");
const QString rifiutato = QStringLiteral("orvane-admin: storno rifiutato: %1\n");
const QString nonConfermato = QStringLiteral("orvane-admin: storno non confermato: nulla è stato scritto\n");
const QString anteprima = QStringLiteral("Sarà registrato lo storno sulla cassa %1 con il numero successivo e la data "
                                         "di lavoro della cassa (ora %2 del %3), descrizione \"%4\", totale %5.\n");
const QString risposta = QStringLiteral(" [s/N] ");
const QString eseguito = QStringLiteral("Storno registrato con il numero %1 del %2 sulla cassa %3\n");

struct Richiesta {
    // The values stay text until erroreRichiesta has accepted them, so that an error message can
    // quote exactly what was typed. An empty string means that the option has not been given yet.
    QString cassa;
    QString numero;
    QString data;
    bool si = false;
};

// Every option once, each with its value, --si alone; false on anything else.
bool leggiOpzioni(const QStringList& argomenti, Richiesta& richiesta)
{
    // Maps each option that takes a value to the field it fills. A new option of this kind needs
    // an entry here and a test in the final return.
    const QMap<QString, QString*> opzioni { { QStringLiteral("--cassa"), &richiesta.cassa },
        { QStringLiteral("--numero"), &richiesta.numero }, { QStringLiteral("--data"), &richiesta.data } };
    for (int i = 0; i < argomenti.size(); ++i) {
        // A second --si fails this test and goes on to the map, which does not know it, so it is
        // refused like an unknown option.
        if (argomenti[i] == QLatin1String("--si") && !richiesta.si) {
            richiesta.si = true;
            continue;
        }
        // The lookup gives a null pointer for an unknown name. A field already filled marks a
        // repeated option, which works because empty values are refused too. The next argument is
        // taken as the value whatever it looks like: "--cassa --si" stores "--si" as the desk, and
        // erroreRichiesta then rejects it as not a number.
        QString* valore = opzioni.value(argomenti[i]);
        if (!valore || !valore->isEmpty() || i + 1 >= argomenti.size() || argomenti[i + 1].isEmpty())
            return false;
        *valore = argomenti[++i];
    }
    return !richiesta.cassa.isEmpty() && !richiesta.numero.isEmpty() && !richiesta.data.isEmpty();
}

// Why the request is not one; empty when it is.
QString erroreRichiesta(const Richiesta& richiesta)
{
    bool numerica = false;
    const int cassa = richiesta.cassa.toInt(&numerica);
    if (!numerica || !cassaConContatore(cassa))
        return erroreCassa.arg(richiesta.cassa, elencoCasseConContatore());
    // toInt also reports failure for a number too large for an int, so "99999999999" is refused
    // here just as "abc" or "0" is.
    const int numero = richiesta.numero.toInt(&numerica);
    if (!numerica || numero <= 0)
        return erroreNumero.arg(richiesta.numero);
    if (!DataPerEsteso(richiesta.data).isValid())
        return erroreData.arg(richiesta.data);
    return {};
}

// The amount as the reversal will carry it, with the sign turned: 120.5 becomes "-120,50" and -80
// becomes "80,00". The Italian locale is fixed, whatever the machine uses.
QString importo(const QVariant& valore)
{
    return QLocale(QLocale::Italian, QLocale::Italy).toString(-valore.toDouble(), 'f', 2);
}

// The registration, what would be booked (the desk's next number and date
// as they are now) and the question; true on "s" or "si".
bool confermato(Session& session, const RegistrazioneArchiviata& registrazione, QTextStream& in, QTextStream& out)
{
    Table agenzia(session, aliasTelmar, QStringLiteral("IntestazioneAgenzia"));
    const int prossimo = LeggiNumRegCassa(agenzia, registrazione.cassa());
    const QDate dataCassa = DataDiCassa(agenzia, registrazione.cassa());
    for (const QString& riga : TestoRegistrazione(registrazione))
        out << riga << "\n";
    // The first arg fills %1; the four texts of the second then take the lowest markers left, %2
    // to %5, in order. Changing the order of the arguments changes which marker each one fills.
    out << anteprima.arg(registrazione.cassa())
               .arg(FormattaNumeroRegistrazione(prossimo), dataCassa.toString(QStringLiteral("dd/MM/yyyy")),
                   StornoRegistrazione::Descrizione(registrazione.numero(), registrazione.data()),
                   importo(registrazione.movimento.value(QStringLiteral("TotaleOperazione"))));
    out << StornoRegistrazione::Domanda(registrazione.numero(), registrazione.data()) << risposta;
    // The question has no line end and the stream is buffered, so it must be flushed before the
    // read waits for an answer.
    out.flush();
    // At the end of the input readLine gives a null string, which matches no accepted answer. A
    // run with no input and no --si therefore books nothing.
    const QString letta = in.readLine().trimmed().toLower();
    return letta == QLatin1String("s") || letta == QLatin1String("si") || letta == QStringLiteral("sì");
}

} // namespace

int eseguiStorno(const QStringList& argomenti, QTextStream& in, QTextStream& out, QTextStream& err)
{
    Richiesta richiesta;
    if (!leggiOpzioni(argomenti, richiesta)) {
        err << usoStorno;
        return AdminUsage;
    }
    if (const QString errore = erroreRichiesta(richiesta); !errore.isEmpty()) {
        err << errore;
        return AdminUsage;
    }
    // These conversions cannot fail: erroreRichiesta has accepted the same texts with the same
    // functions.
    const int cassa = richiesta.cassa.toInt();
    const int numero = richiesta.numero.toInt();
    const QDate data = DataPerEsteso(richiesta.data);
    try {
        Session session(ArchiveConfiguration::loadInstalled());
        StornoRegistrazione storno(session);
        if (!richiesta.si) {
            const std::optional<RegistrazioneArchiviata> registrazione = storno.Leggi(cassa, numero, data);
            if (!registrazione) {
                err << rifiutato.arg(StornoRegistrazione::NonTrovata(cassa, numero, data));
                return AdminRefused;
            }
            if (const QString motivo = storno.MotivoRifiuto(*registrazione); !motivo.isEmpty()) {
                err << rifiutato.arg(motivo);
                return AdminRefused;
            }
            if (!confermato(session, *registrazione, in, out)) {
                err << nonConfermato;
                return AdminRefused;
            }
        }
        // With --si nothing has been looked up yet, so a registration that is not found or may not
        // be reversed shows up only in this result. The number and date printed below also come
        // from it, not from the preview, which showed the values of an earlier moment.
        const EsitoStorno esito = storno.Esegui(cassa, numero, data);
        if (!esito.eseguito) {
            err << rifiutato.arg(esito.motivo);
            return AdminRefused;
        }
        out << eseguito
                   .arg(FormattaNumeroRegistrazione(esito.storno.numero),
                       esito.storno.data.toString(QStringLiteral("dd/MM/yyyy")))
                   .arg(esito.storno.cassa);
        // A warning goes to err but leaves the exit code at 0, because the reversal has been
        // booked.
        if (!esito.avviso.isEmpty())
            err << "orvane-admin: " << esito.avviso << "\n";
        return AdminOk;
    } catch (const StorageError& error) {
        err << "orvane-admin: " << error.message() << "\n";
        return AdminFailed;
    }
}

} // namespace orvane
