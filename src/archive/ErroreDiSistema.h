#pragma once

#include <QString>

namespace orvane {

// The system's and SQLite's English texts of the common file and archive
// errors, in Italian, so that administrators and operators read every
// message in one language. Other texts are left as they are.
QString ErroreDiSistema(int numeroErrore);
QString InItaliano(const QString& testo);

} // namespace orvane
