#include "VncKeyboard.h"

#include <QDeadlineTimer>
#include <QTcpServer>
#include <QThread>
#include <QtEndian>

namespace {

constexpr int ioTimeoutMs = 5000;
constexpr quint8 keyEventMessage = 4;

} // namespace

quint16 VncKeyboard::freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

bool VncKeyboard::connect(quint16 port, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        if (m_socket.waitForConnected(ioTimeoutMs))
            return handshake();
        m_socket.abort();
        QThread::msleep(50);
    }
    return false;
}

bool VncKeyboard::readExactly(qint64 size, QByteArray& data)
{
    data.clear();
    while (data.size() < size) {
        if (m_socket.bytesAvailable() == 0 && !m_socket.waitForReadyRead(ioTimeoutMs))
            return false;
        data += m_socket.read(size - data.size());
    }
    return true;
}

// Protocol 3.3 without authentication, then the server's screen description,
// whose name closes it.
bool VncKeyboard::handshake()
{
    QByteArray data;
    if (!readExactly(12, data) || !data.startsWith("RFB "))
        return false;
    m_socket.write("RFB 003.003\n");
    if (!readExactly(4, data) || qFromBigEndian<quint32>(data.constData()) != 1)
        return false;
    m_socket.write(QByteArray(1, '\1'));
    if (!readExactly(24, data))
        return false;
    const quint32 nameLength = qFromBigEndian<quint32>(data.constData() + 20);
    return readExactly(nameLength, data);
}

void VncKeyboard::send(quint32 keysym, bool down)
{
    char message[8] = { char(keyEventMessage), char(down), 0, 0 };
    qToBigEndian(keysym, message + 4);
    m_socket.write(message, sizeof message);
}

void VncKeyboard::press(quint32 keysym, quint32 modifier)
{
    if (modifier != 0)
        send(modifier, true);
    send(keysym, true);
    send(keysym, false);
    if (modifier != 0)
        send(modifier, false);
    m_socket.waitForBytesWritten(ioTimeoutMs);
}
