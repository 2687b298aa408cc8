#pragma once

#include <QDate>
#include <QString>

namespace orvane {

// One ledger posting a booked registration owes: an agent amount of its
// column rows, numbered within the registration, with the receipt the row
// settles (empty for a statement's rows and for the agent's credit or debit).
struct AggancioDaEseguire {
    int cassa = 0;
    int numeroRegistrazione = 0;
    QDate dataRegistrazione;
    int progressivo = 0;
    double entrata = 0;
    double uscita = 0;
    QString agente;
    QString descrizione;
    QString polizza;
    QString quietanza;

    bool operator==(const AggancioDaEseguire&) const = default;
};

// The posting of one agent amount of a booked registration to the general
// ledger. Each call runs the ledger posting dialog modally; the dialog writes
// ledger rows only when the operator confirms them, and ends the posting
// recorded as pending whether the operator confirms or abandons it.
class AggancioContabile {
public:
    virtual ~AggancioContabile() = default;

    virtual void EseguiAggancio(const AggancioDaEseguire& aggancio) = 0;
};

} // namespace orvane
