#pragma once

#include <QString>

namespace orvane {

// Description of an agent's credit or debit row: the name cut or padded to 21
// characters, then "(Acc/Add)"; always 30 characters.
QString NomeAccAdd(const QString& nome);

} // namespace orvane
