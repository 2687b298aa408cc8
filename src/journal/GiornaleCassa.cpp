/*
 * Works on a cash journal held in memory: what a row or registration refers to, how much money a
 * registration should have brought in and did bring in, and the day's totals. The test for the
 * compensation row shapes both the references and the expected money, and expected less received
 * money tells which registrations were forced. Lire become euro at the value kept in the header,
 * so that value must be set before differences are asked for. The totals don't follow changes to
 * the registrations: calcolaTotali must run again after them.
 */
#include "GiornaleCassa.h"

#include "suite/Arrotonda.h"

#include <QHash>
#include <QMap>
#include <QStringList>

namespace orvane {

namespace {

// A row must carry both numbers to be the compensation row. The comparison is exact, so the fields
// must hold no padding.
const QString polizzaCompensazione = QStringLiteral("99999999");
const QString quietanzaCompensazione = QStringLiteral("9999999999");
const QString nessunaPolizza = QStringLiteral("00000000");
const QString testoAgente = QStringLiteral("Agente %1");
const QString testoPolizza = QStringLiteral("Polizza %1");
const QString testoAltrePolizze = QStringLiteral(" e altre");

double lireInEuro(double lire, double valoreEuro)
{
    // Without a known value the lire count as 0, which also avoids a division by zero. The result
    // is unrounded: callers round their finished sum.
    return valoreEuro > 0 ? lire / valoreEuro : 0;
}

} // namespace

bool RigaGiornale::compensazione() const
{
    return polizza == polizzaCompensazione && quietanza == quietanzaCompensazione;
}

QString RigaGiornale::riferimento() const
{
    if (polizza.isEmpty() || polizza == nessunaPolizza || compensazione())
        return {};
    return polizza + QLatin1Char('/') + quietanza;
}

QString Bonifico::conto() const
{
    return abicab + QLatin1Char('/') + numeroCC;
}

double DenaroRegistrazione::bonificiEuro() const
{
    double somma = 0;
    for (const Bonifico& bonifico : bonifici)
        somma += bonifico.euro;
    return somma;
}

double DenaroRegistrazione::totaleEuro(double valoreEuro) const
{
    return Arrotonda(contanteEuro + assegniEuro + bonificiEuro() + lireInEuro(contanteLire + assegniLire, valoreEuro));
}

QString RegistrazioneGiornale::descrizioneConStato() const
{
    return stornata ? descrizione + QStringLiteral(" - STORNATA") : descrizione;
}

QString RegistrazioneGiornale::riferimento() const
{
    // An agent takes precedence over the policies; trimming drops the space left when the name is
    // empty.
    if (!agente.isEmpty())
        return (testoAgente.arg(agente) + QLatin1Char(' ') + nominativoAgente).trimmed();
    QStringList polizze;
    // Each policy is listed once, so two receipts of the same policy don't bring in "e altre".
    for (const RigaGiornale& riga : colonne) {
        if (!riga.polizza.isEmpty() && riga.polizza != nessunaPolizza && !riga.compensazione()
            && !polizze.contains(riga.polizza))
            polizze.append(riga.polizza);
    }
    if (polizze.isEmpty())
        return {};
    return testoPolizza.arg(polizze.first()) + (polizze.size() > 1 ? testoAltrePolizze : QString());
}

double RegistrazioneGiornale::denaroAtteso() const
{
    double atteso = totale;
    for (const RigaGiornale& riga : colonne) {
        // With a total of 100 and a compensation row of 30 in uscita, 70 is expected in money; an
        // amount in entrata raises the figure instead.
        if (riga.compensazione())
            atteso -= riga.uscita - riga.entrata;
    }
    return atteso;
}

double RegistrazioneGiornale::differenza(double valoreEuro) const
{
    // Rounding removes the binary noise of the sums, so that forzate can compare with exactly 0.
    const double differenza = Arrotonda(denaroAtteso() - denaro.totaleEuro(valoreEuro));
    return differenza == 0 ? 0 : differenza; // never -0
}

QList<const RegistrazioneGiornale*> GiornaleCassa::forzate() const
{
    // The pointers lead into registrazioni and hold only while that list is unchanged.
    QList<const RegistrazioneGiornale*> elenco;
    for (const RegistrazioneGiornale& registrazione : registrazioni) {
        if (registrazione.differenza(intestazione.valoreEuro) != 0)
            elenco.append(&registrazione);
    }
    return elenco;
}

double GiornaleCassa::inEuro(double lire) const
{
    return Arrotonda(lireInEuro(lire, intestazione.valoreEuro));
}

QString IntestazioneGiornale::indirizzoSuUnaRiga(
    const QString& via, const QString& cap, const QString& citta, const QString& provincia)
{
    // "Via Roma 1", "00100", "Roma" and "RM" give "Via Roma 1 - 00100 Roma (RM)"; without a street
    // the dash goes too.
    QString luogo = (cap.trimmed() + QLatin1Char(' ') + citta.trimmed()).trimmed();
    if (!provincia.trimmed().isEmpty())
        luogo += QStringLiteral(" (%1)").arg(provincia.trimmed());
    QStringList parti { via.trimmed(), luogo.trimmed() };
    parti.removeAll(QString());
    return parti.join(QStringLiteral(" - "));
}

void GiornaleCassa::calcolaTotali(const QStringList& ordineColonne)
{
    totali = {};
    QMap<QString, TotaleColonna> perColonna;
    QStringList contiVisti;
    QHash<QString, TotaleConto> perConto;
    for (const RegistrazioneGiornale& registrazione : std::as_const(registrazioni)) {
        for (const RigaGiornale& riga : registrazione.colonne) {
            TotaleColonna& colonna = perColonna[riga.colonna];
            colonna.colonna = riga.colonna;
            colonna.descrizione = riga.descrizioneColonna;
            colonna.entrata += riga.entrata;
            colonna.uscita += riga.uscita;
        }
        const DenaroRegistrazione& denaro = registrazione.denaro;
        totali.contanteEuro += denaro.contanteEuro;
        totali.contanteLire += denaro.contanteLire;
        totali.assegniEuro += denaro.assegniEuro;
        totali.assegniLire += denaro.assegniLire;
        totali.numeroAssegni += denaro.numeroAssegni;
        for (const Bonifico& bonifico : denaro.bonifici) {
            // Must come before the operator[] below, which inserts the account; the list keeps the
            // order first met, which the hash would lose.
            if (!perConto.contains(bonifico.conto()))
                contiVisti.append(bonifico.conto());
            TotaleConto& conto = perConto[bonifico.conto()];
            conto.conto = bonifico.conto();
            conto.descrizione = bonifico.descrizioneConto;
            conto.euro += bonifico.euro;
            totali.bonificiEuro += bonifico.euro;
        }
    }
    totali.registrazioni = int(registrazioni.size());
    for (const QString& colonna : std::as_const(ordineColonne)) {
        // Taking the entry out leaves in the map just the columns missing from the given order;
        // the loop after this one appends them sorted by code.
        if (perColonna.contains(colonna))
            totali.colonne.append(perColonna.take(colonna));
    }
    for (const TotaleColonna& sconosciuta : std::as_const(perColonna))
        totali.colonne.append(sconosciuta);
    for (const QString& conto : std::as_const(contiVisti))
        totali.bonifici.append(perConto.value(conto));
}

} // namespace orvane
