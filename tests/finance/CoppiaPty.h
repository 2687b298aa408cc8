#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace orvane::test {

// Two pseudo-terminals joined by socat, as a cheque reader on a serial
// line: the program opens `dispositivo()`, the test writes what the reader
// sends into the other end.
class CoppiaPty {
public:
    CoppiaPty();
    ~CoppiaPty();

    static bool socatPresente();
    // False when socat did not make the pair in time.
    bool pronta() const { return m_pronta; }
    QString dispositivo() const;
    void invia(const QByteArray& byte);

private:
    QTemporaryDir m_cartella;
    QProcess m_socat;
    QFile m_lettore;
    bool m_pronta = false;
};

} // namespace orvane::test
