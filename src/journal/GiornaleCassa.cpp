/*
 * Derives from a journal's data the references shown for its rows, the euro value of its money and
 * the registrations that do not balance. forzate asks each registration for its differenza, which
 * sets denaroAtteso against the money's totaleEuro at the header's euro value. Nothing is stored:
 * results follow the fields at the time of the call.
 */
#include "GiornaleCassa.h"

#include "suite/Arrotonda.h"


namespace orvane {

namespace {

const QString polizzaCompensazione = QStringLiteral("99999999");
const QString quietanzaCompensazione = QStringLiteral("9999999999");
const QString nessunaPolizza = QStringLiteral("00000000");
const QString testoAgente = QStringLiteral("Agente %1");
const QString testoPolizza = QStringLiteral("Polizza %1");
const QString testoAltrePolizze = QStringLiteral(" e altre");

double lireInEuro(double lire, double valoreEuro)
{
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
    // Lire are added together before the conversion and the rounding comes once, at the end. At
    // 1936.27, 193627 lire add 100 euro.
    return Arrotonda(contanteEuro + assegniEuro + bonificiEuro() + lireInEuro(contanteLire + assegniLire, valoreEuro));
}

QString RegistrazioneGiornale::descrizioneConStato() const
{
    return stornata ? descrizione + QStringLiteral(" - STORNATA") : descrizione;
}

QString RegistrazioneGiornale::riferimento() const
{
    // An agent takes precedence over the policies; the trim drops the space left when the name is
    // empty.
    if (!agente.isEmpty())
        return (testoAgente.arg(agente) + QLatin1Char(' ') + nominativoAgente).trimmed();
    QStringList polizze;
    for (const RigaGiornale& riga : colonne) {
        // Several receipts of one policy count once, so " e altre" means a different policy.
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
    // A total of 100 with a compensation row of 30 in uscita leaves 70 to be received.
    double atteso = totale;
    for (const RigaGiornale& riga : colonne) {
        if (riga.compensazione())
            atteso -= riga.uscita - riga.entrata;
    }
    return atteso;
}

double RegistrazioneGiornale::differenza(double valoreEuro) const
{
    // Rounding the difference clears floating-point residues, which the comparison with 0 in
    // forzate relies on.
    const double differenza = Arrotonda(denaroAtteso() - denaro.totaleEuro(valoreEuro));
    return differenza == 0 ? 0 : differenza; // never -0
}

QList<const RegistrazioneGiornale*> GiornaleCassa::forzate() const
{
    QList<const RegistrazioneGiornale*> elenco;
    for (const RegistrazioneGiornale& registrazione : registrazioni) {
        // The pointers stay valid only while the journal lives and its list is not changed.
        if (registrazione.differenza(intestazione.valoreEuro) != 0)
            elenco.append(&registrazione);
    }
    return elenco;
}

double GiornaleCassa::inEuro(double lire) const
{
    return Arrotonda(lireInEuro(lire, intestazione.valoreEuro));
}

} // namespace orvane
