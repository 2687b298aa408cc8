#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace orvane {

// One column row of a registration, with the name of its column.
struct RigaGiornale {
    QString colonna;
    QString descrizioneColonna; // from DsColonne
    QString polizza;
    QString quietanza;
    QString descrizione;
    double entrata = 0;
    double uscita = 0;

    // The agent compensation row that balances a "Compensa".
    bool compensazione() const;
    // "Polizza/Quietanza" of the receipt the row settles; empty for a row
    // that concerns no receipt and for the compensation row.
    QString riferimento() const;
};

// A transfer to one of the agency's bank accounts.
struct Bonifico {
    QString abicab;
    QString numeroCC;
    QString descrizioneConto; // from ContiCorrentiBancari; empty when unknown
    double euro = 0;

    QString conto() const; // "ABICAB/NumeroCC"
};

// How the money of a registration came in.
struct DenaroRegistrazione {
    double contanteEuro = 0;
    double contanteLire = 0;
    double assegniEuro = 0;
    double assegniLire = 0;
    int numeroAssegni = 0;
    QList<Bonifico> bonifici;

    double bonificiEuro() const;
    // All the money in euro, the lire at the agency's value of the euro,
    // rounded to cents; lire count nothing while no value is known.
    double totaleEuro(double valoreEuro) const;
};

struct RegistrazioneGiornale {
    int numero = 0;
    QString causale;
    QString descrizioneCausale; // from CausaliMastrino
    QString descrizione;
    QString agente;
    QString nominativoAgente; // from Produttori
    double totale = 0; // TotaleOperazione
    bool stornata = false; // Stornato: a later reversal nets it to zero
    QList<RigaGiornale> colonne;
    DenaroRegistrazione denaro;

    // The description, followed by " - STORNATA" for a reversed registration.
    QString descrizioneConStato() const;
    // "Agente 0010 ROSSI MARIO", or "Polizza 00012345" for the settled
    // receipts of one policy ("e altre" when there are more), or empty.
    QString riferimento() const;
    // What the money should have been: the total less the compensation row.
    double denaroAtteso() const;
    // Expected less received money, in cents; not zero for a forced squaring.
    double differenza(double valoreEuro) const;
};

struct TotaleColonna {
    QString colonna;
    QString descrizione;
    double entrata = 0;
    double uscita = 0;
};

struct TotaleConto {
    QString conto;
    QString descrizione;
    double euro = 0;
};

struct TotaliGiornale {
    QList<TotaleColonna> colonne; // in the order the columns are shown
    double contanteEuro = 0;
    double contanteLire = 0;
    double assegniEuro = 0;
    double assegniLire = 0;
    int numeroAssegni = 0;
    QList<TotaleConto> bonifici; // by account, in the order first met
    double bonificiEuro = 0;
    int registrazioni = 0;
};

// The header of every page.
struct IntestazioneGiornale {
    QString agenzia; // DescrizioneAG
    QString indirizzo; // address, postcode, town and province on one line
    QString codiceFiscale;
    QString partitaIva;
    double valoreEuro = 0;

    // Address, postcode, town and province (in brackets) on one line, the
    // parts that are blank left out.
    static QString indirizzoSuUnaRiga(
        const QString& via, const QString& cap, const QString& citta, const QString& provincia);
};

// The day's registrations of one cash desk, with the day's totals.
struct GiornaleCassa {
    IntestazioneGiornale intestazione;
    int cassa = 0;
    QDate data;
    QList<RegistrazioneGiornale> registrazioni;
    TotaliGiornale totali;

    // The registrations whose money does not match their total.
    QList<const RegistrazioneGiornale*> forzate() const;
    // Lire at the euro value, rounded to cents; 0 while no value is known.
    double inEuro(double lire) const;
    // The totals of the registrations, their columns in the order given (a
    // column not in it after those that are).
    void calcolaTotali(const QStringList& ordineColonne);
};

} // namespace orvane
