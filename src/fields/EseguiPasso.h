#pragma once

#include <functional>

namespace orvane {

// Runs one step of a screen on its tables. A storage failure is shown in the
// error box and stops the step where it was; false tells the caller to stop
// too.
bool EseguiPasso(const std::function<void()>& passo);

} // namespace orvane
