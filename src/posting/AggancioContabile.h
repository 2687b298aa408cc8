#pragma once

#include <QDate>
#include <QString>

namespace orvane {

// The posting of one agent amount of a booked registration to the general
// ledger. Each call runs the ledger posting dialog modally; the dialog writes
// ledger rows only when the operator confirms them.
class AggancioContabile {
public:
    virtual ~AggancioContabile() = default;

    virtual void EseguiAggancio(int cassa, int numeroRegistrazione, const QDate& dataRegistrazione, double entrata,
        double uscita, const QString& agente)
        = 0;
};

} // namespace orvane
