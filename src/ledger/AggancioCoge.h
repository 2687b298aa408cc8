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

    // The dialog for one pending posting; left without a stored row, the
    // posting ends as abandoned.
    void EseguiAggancio(const AggancioDaEseguire& aggancio) override;

private:
    Session& m_session;
};

} // namespace orvane
