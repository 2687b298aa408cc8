/*
 * Keeps the message twice: as UTF-8 for what(), as QString for messaggio().
 */
#include "ErroreCopia.h"

namespace orvane {

ErroreCopia::ErroreCopia(Tipo tipo, const QString& messaggio)
    : std::runtime_error(messaggio.toStdString())
    , m_tipo(tipo)
    , m_messaggio(messaggio)
{
}

} // namespace orvane
