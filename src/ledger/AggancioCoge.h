#pragma once

#include "posting/AggancioContabile.h"

namespace orvane {

class Session;

// The ledger posting of the cash-desk programs: for each agent amount a
// ledger data module and a posting dialog of their own, over the active
// window, freed when the dialog has closed.
class AggancioCoge : public AggancioContabile {
public:
    explicit AggancioCoge(Session& session);

    void EseguiAggancio(int cassa, int numeroRegistrazione, const QDate& dataRegistrazione, double entrata,
        double uscita, const QString& agente) override;

private:
    Session& m_session;
};

} // namespace orvane
