/*
 * Runs socat for the life of the object and keeps its "lettore" end open for writing, leaving
 * "cassa" to the program under test.
 */
#include "CoppiaPty.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

namespace orvane::test {

CoppiaPty::CoppiaPty()
{
    const QString cassa = m_cartella.filePath(QStringLiteral("cassa"));
    const QString lettore = m_cartella.filePath(QStringLiteral("lettore"));
    m_socat.start(QStringLiteral("socat"),
        { QStringLiteral("pty,raw,echo=0,link=") + cassa, QStringLiteral("pty,raw,echo=0,link=") + lettore });
    if (!m_socat.waitForStarted(5000))
        return;
    // A started socat has not necessarily made its links yet, so both are polled every 10 ms for
    // up to 5 seconds.
    QDeadlineTimer scadenza(5000);
    while (!(QFileInfo::exists(cassa) && QFileInfo::exists(lettore)) && !scadenza.hasExpired())
        QThread::msleep(10);
    m_lettore.setFileName(lettore);
    m_pronta = m_lettore.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

CoppiaPty::~CoppiaPty()
{
    m_lettore.close();
    m_socat.terminate();
    // A socat that ignores terminate for 3 seconds is killed, and the last wait collects it.
    if (!m_socat.waitForFinished(3000))
        m_socat.kill();
    m_socat.waitForFinished(3000);
}

bool CoppiaPty::socatPresente()
{
    return !QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty();
}

QString CoppiaPty::dispositivo() const
{
    return m_cartella.filePath(QStringLiteral("cassa"));
}

void CoppiaPty::invia(const QByteArray& byte)
{
    m_lettore.write(byte);
    m_lettore.flush();
}

} // namespace orvane::test
