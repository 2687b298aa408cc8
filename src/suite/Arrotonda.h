#pragma once

namespace orvane {

// Rounds an amount to cents, half away from zero, on its decimal text of 15 significant
// digits: 2.675, stored as 2.67499999999999982..., is written 2.67500000000000 and gives
// 2.68, as the operator reads it. The result is the double nearest to the rounded text.
double Arrotonda(double importo);

} // namespace orvane
