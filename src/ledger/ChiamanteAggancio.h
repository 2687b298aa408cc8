#pragma once

namespace orvane {

// What the window around the ledger block does when the block's keys end the
// registration: the posting dialog transfers its work row into Coge, the
// ledger editor stores the Coge row it edits.
class ChiamanteAggancio {
public:
    virtual ~ChiamanteAggancio() = default;

    // F2 confirmed: stores the ledger row. False when it could not be stored;
    // the failure has been shown and the window stays as it was.
    virtual bool RegistraAggancio() = 0;
    // Esc: the row is abandoned.
    virtual void AbbandonaAggancio() = 0;
};

} // namespace orvane
