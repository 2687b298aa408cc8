#pragma once

#include "posting/SchermoRegistrazione.h"

namespace orvane {

// The advance settlement screen as its data module sees it.
class SchermoVellor : public SchermoRegistrazione {
public:
    // Reloads the advances work table for the policy the screen shows (every
    // open advance when the policy is empty).
    virtual void CaricaAnticipi() = 0;
};

} // namespace orvane
