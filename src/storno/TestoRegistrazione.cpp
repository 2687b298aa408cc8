/*
 * Builds the readable form of a registration already in memory, without touching the archive. The
 * header lines come first, then each helper appends its section to the same list, so the order of
 * the calls is the order on screen. Rows are maps looked up by field name, and an absent field
 * gives empty text or a zero amount instead of an error. Columns and money say so when they have
 * no rows, while receipts and ledger rows then leave out their heading as well.
 */
#include "storno/TestoRegistrazione.h"

#include "posting/TestiTestata.h"

#include <QLocale>

namespace orvane {

namespace {

// The ABICAB that marks a Finanziario row as the cash drawer; rows with another value are printed
// as bank transfers.
constexpr char abicabCassetto[] = "000000001";

// The locale is fixed, so the text does not depend on the machine's settings. A null or missing
// value converts to 0 and prints "0,00"; the amounts of a reversal keep their minus sign, -50
// giving "-50,00".
QString importo(const QVariant& valore)
{
    return QLocale(QLocale::Italian, QLocale::Italy).toString(valore.toDouble(), 'f', 2);
}

// Lire are whole.
QString lire(const QVariant& valore)
{
    return QLocale(QLocale::Italian, QLocale::Italy).toString(valore.toDouble(), 'f', 0);
}

// Trimming lets a value padded with blanks still match in comparisons, such as the one on ABICAB,
// and keeps the lines tight.
QString campo(const QVariantMap& riga, const char* nome)
{
    return riga.value(QLatin1String(nome)).toString().trimmed();
}

// The reversal mark is tested first and wins if both are set. A registration with neither adds
// nothing to the heading.
QString stato(const RegistrazioneArchiviata& registrazione)
{
    if (registrazione.storno())
        return QStringLiteral(" - STORNO");
    if (registrazione.stornato())
        return QStringLiteral(" - STORNATA");
    return {};
}

void aggiungiColonne(QStringList& righe, const RegistrazioneArchiviata& registrazione)
{
    righe.append(QStringLiteral("Colonne:"));
    if (registrazione.colonne.isEmpty())
        righe.append(QStringLiteral("  nessuna"));
    // The texts go into a single arg call, which replaces the markers in one pass: a description
    // that itself contains "%5" is printed as it is. With chained calls it would be taken for a
    // marker and filled with an amount.
    for (const QVariantMap& colonna : registrazione.colonne)
        righe.append(QStringLiteral("  %1  %2/%3  %4  entrata %5  uscita %6")
                         .arg(campo(colonna, "Colonna"), campo(colonna, "Polizza"), campo(colonna, "Quietanza"),
                             campo(colonna, "DescrizioneOperazione"), importo(colonna.value("ColonnaEntrata")),
                             importo(colonna.value("ColonnaUscita"))));
}

void aggiungiDenaro(QStringList& righe, const RegistrazioneArchiviata& registrazione)
{
    righe.append(QStringLiteral("Denaro:"));
    // Cheques are kept in a list of their own, so "nessuno" is right only when both lists are
    // empty.
    if (registrazione.finanziario.isEmpty() && registrazione.assegni.isEmpty())
        righe.append(QStringLiteral("  nessuno"));
    for (const QVariantMap& denaro : registrazione.finanziario) {
        // A drawer row carries cash and cheques, each in euro and lire; for a transfer the amount
        // is taken from ContanteEuro alone.
        if (campo(denaro, "ABICAB") == QLatin1String(abicabCassetto))
            righe.append(QStringLiteral("  Cassetto: contanti euro %1, lire %2; assegni euro %3, lire %4")
                             .arg(importo(denaro.value("ContanteEuro")), lire(denaro.value("ContanteLire")),
                                 importo(denaro.value("AssegnoEuro")), lire(denaro.value("AssegnoLire"))));
        else
            righe.append(
                QStringLiteral("  Bonifico %1 conto %2: euro %3")
                    .arg(campo(denaro, "ABICAB"), campo(denaro, "NumeroCC"), importo(denaro.value("ContanteEuro"))));
    }
    for (const QVariantMap& assegno : registrazione.assegni)
        righe.append(QStringLiteral("  Assegno %1 %2/%3 %4: euro %5, lire %6")
                         .arg(campo(assegno, "NumeroAssegno"), campo(assegno, "ABI"), campo(assegno, "CAB"),
                             campo(assegno, "Banca"), importo(assegno.value("ImportoEuro")),
                             lire(assegno.value("ImportoLire"))));
}

void aggiungiQuietanze(QStringList& righe, const RegistrazioneArchiviata& registrazione)
{
    if (registrazione.quietanze.isEmpty())
        return;
    righe.append(QStringLiteral("Quietanze saldate:"));
    // An empty outcome is written as "-", so that the quotes are not left with nothing between
    // them.
    for (const QuietanzaSaldata& quietanza : registrazione.quietanze)
        righe.append(QStringLiteral("  Polizza %1 quietanza %2: esito in archivio \"%3\"%4")
                         .arg(quietanza.polizza(), quietanza.quietanza(),
                             quietanza.esito.isEmpty() ? QStringLiteral("-") : quietanza.esito,
                             quietanza.nelRecord ? QStringLiteral(", anche nell'archivio storico") : QString()));
}

void aggiungiCoge(QStringList& righe, const RegistrazioneArchiviata& registrazione)
{
    if (registrazione.coge.isEmpty())
        return;
    righe.append(QStringLiteral("Righe contabili:"));
    // Only Flag 1 adds the mark of a transferred row; a missing or null Flag converts to 0 and
    // adds nothing.
    for (const QVariantMap& coge : registrazione.coge)
        righe.append(QStringLiteral("  Riga %1 conto %2 (%3) contropartita %4 (%5): entrata %6, uscita %7%8")
                         .arg(campo(coge, "Riga"), campo(coge, "Conto"), campo(coge, "DaAvConto"),
                             campo(coge, "Contropartita"), campo(coge, "DaAvContropartita"),
                             importo(coge.value("ImportoEntrata")), importo(coge.value("ImportoUscita")),
                             coge.value("Flag").toInt() == 1 ? QStringLiteral(" - trasferita") : QString()));
}

} // namespace

QStringList TestoRegistrazione(const RegistrazioneArchiviata& registrazione)
{
    const QVariantMap& movimento = registrazione.movimento;
    // The first call fills %1 and %2, then each following one takes the lowest marker left: the
    // desk goes to %3 and the state, often empty, to %4.
    QStringList righe {
        QStringLiteral("Registrazione %1 del %2, cassa %3%4")
            .arg(FormattaNumeroRegistrazione(registrazione.numero()),
                registrazione.data().toString(QStringLiteral("dd/MM/yyyy")))
            .arg(registrazione.cassa())
            .arg(stato(registrazione)),
        QStringLiteral("Causale %1 - %2")
            .arg(campo(movimento, "CausaleMastrino"), campo(movimento, "DescrizioneOperazione")),
        QStringLiteral("Totale %1").arg(importo(movimento.value(QStringLiteral("TotaleOperazione")))),
    };
    aggiungiColonne(righe, registrazione);
    aggiungiDenaro(righe, registrazione);
    aggiungiQuietanze(righe, registrazione);
    aggiungiCoge(righe, registrazione);
    return righe;
}

} // namespace orvane
