#pragma once

#include <QString>

namespace orvane {

// A count in words that agree with it: the first text for one, the second
// for any other number; "%1" in the chosen text becomes the number
// ("%1 riga letta", "%1 righe lette").
QString Plurale(qint64 numero, const char* uno, const char* altri);

} // namespace orvane
