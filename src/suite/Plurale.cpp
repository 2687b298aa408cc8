/*
 * Formats a count, with the singular for exactly 1, so 0 takes the plural.
 */
#include "suite/Plurale.h"

namespace orvane {

QString Plurale(qint64 numero, const char* uno, const char* altri)
{
    return QString::fromUtf8(numero == 1 ? uno : altri).arg(numero);
}

} // namespace orvane
