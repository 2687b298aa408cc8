#pragma once

#include "posting/TestataRegistrazione.h"

#include <QString>

namespace orvane {

// How a reversal ended: booked under a new registration, or refused with
// the reason and nothing written. A booked reversal may carry a warning:
// the historical archive could not be updated yet (it is repeated later).
struct EsitoStorno {
    bool eseguito = false;
    TestataRegistrazione storno;
    QString motivo;
    QString avviso;
};

} // namespace orvane
