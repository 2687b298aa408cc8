/*
 * Builds a row description whose suffix starts at the same column for short and long names.
 */
#include "suite/NomeAccAdd.h"

namespace orvane {

QString NomeAccAdd(const QString& nome)
{
    constexpr qsizetype larghezzaNome = 21;
    return nome.left(larghezzaNome).leftJustified(larghezzaNome, QLatin1Char(' ')) + QStringLiteral("(Acc/Add)");
}

} // namespace orvane
