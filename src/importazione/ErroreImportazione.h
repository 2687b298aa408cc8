#pragma once

#include <QString>

#include <stdexcept>

namespace orvane {

// Why an import cannot go on: a file that cannot be read as a table, an
// unknown alias or a missing folder, a target table that already holds rows,
// a program of the suite running.
// The message is one Italian line for the administrator.
class ErroreImportazione : public std::runtime_error {
public:
    enum class Tipo { File, Cartella, TabellaNonVuota, ProgrammiInEsecuzione };

    ErroreImportazione(Tipo tipo, const QString& messaggio);

    Tipo tipo() const { return m_tipo; }
    QString messaggio() const { return m_messaggio; }

private:
    Tipo m_tipo;
    QString m_messaggio;
};

} // namespace orvane
