#pragma once

#include <QString>

#include <stdexcept>

namespace orvane {

// Why a copy or a restore cannot go on: a folder that cannot be written or
// read, a copy that does not match its manifest or fails the archive check,
// an archive that already holds data, a program of the suite running.
// The message is Italian, for the administrator.
class ErroreCopia : public std::runtime_error {
public:
    enum class Tipo { Cartella, CopiaDanneggiata, ArchivioConDati, ProgrammiInEsecuzione, Configurazione };

    ErroreCopia(Tipo tipo, const QString& messaggio);

    Tipo tipo() const { return m_tipo; }
    QString messaggio() const { return m_messaggio; }

private:
    Tipo m_tipo;
    QString m_messaggio;
};

} // namespace orvane
