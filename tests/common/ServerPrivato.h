#pragma once

#include <QByteArray>
#include <QString>

namespace orvane::test {

// A PostgreSQL server of the test's own, on a socket folder of its own, for
// the cases that restart it: the shared test server stays untouched. While
// it lives, the test archives are made on it.
class ServerPrivato {
public:
    ServerPrivato();
    ~ServerPrivato();
    ServerPrivato(const ServerPrivato&) = delete;
    ServerPrivato& operator=(const ServerPrivato&) = delete;

    // Why it could not start; empty once it runs.
    QString errore() const { return m_errore; }
    // Stops the server and starts it again: every connection to it is cut.
    bool riavvia();

private:
    bool esegui(const QString& azione);

    QString m_cartella;
    QByteArray m_socketPrecedente;
    QString m_errore;
};

} // namespace orvane::test
