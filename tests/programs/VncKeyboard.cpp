/*
 * Types keys into a program through the VNC server it runs itself. The port is not configured but
 * found from the process id, by matching the sockets the process has open with the kernel's
 * listening ones. connect must have succeeded before press, since the handshake has to be over
 * before key events are sent.
 */
#include "VncKeyboard.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QThread>
#include <QtEndian>

namespace {

constexpr int ioTimeoutMs = 5000;
constexpr quint8 keyEventMessage = 4;
const QByteArray listenState = QByteArrayLiteral("0A");

// The inodes of the sockets the process has open ("socket:[123]").
QSet<QByteArray> socketInodes(qint64 pid)
{
    QSet<QByteArray> inodes;
    // The links point to no real file, so QDir::System is needed to list them. Qt may put a
    // directory before the target, hence the cut at the last slash.
    const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo& descriptor : descriptors.entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = descriptor.symLinkTarget().section(QLatin1Char('/'), -1);
        if (target.startsWith(QLatin1String("socket:[")))
            inodes.insert(target.mid(8).chopped(1).toLatin1());
    }
    return inodes;
}

// A listening socket among the inodes, from the kernel's table of TCP sockets:
// "sl local_address rem_address st ... inode", the port in hexadecimal.
quint16 listeningPortIn(const QString& table, const QSet<QByteArray>& inodes)
{
    QFile file(table);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> columns = line.simplified().split(' ');
        // The heading line fails the state test. A local address of 0100007F:170C gives port
        // 0x170C, that is 5900.
        if (columns.size() > 9 && columns[3] == listenState && inodes.contains(columns[9]))
            return columns[1].mid(columns[1].lastIndexOf(':') + 1).toUShort(nullptr, 16);
    }
    return 0;
}

} // namespace

quint16 VncKeyboard::listeningPort(qint64 pid)
{
    const QSet<QByteArray> inodes = socketInodes(pid);
    if (inodes.isEmpty())
        return 0;
    const quint16 port = listeningPortIn(QStringLiteral("/proc/net/tcp"), inodes);
    return port != 0 ? port : listeningPortIn(QStringLiteral("/proc/net/tcp6"), inodes);
}

// Tries again every 50 ms while the server is not yet listening, but a failed handshake ends it at
// once. A connection attempt may overrun timeoutMs, having its own limit.
bool VncKeyboard::connect(qint64 pid, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        const quint16 port = listeningPort(pid);
        if (port != 0) {
            m_socket.connectToHost(QHostAddress::LocalHost, port);
            if (m_socket.waitForConnected(ioTimeoutMs))
                return handshake();
            m_socket.abort();
        }
        QThread::msleep(50);
    }
    return false;
}

// Takes no more than size bytes, leaving the rest for the next read. The time limit applies to
// each wait, not to the whole.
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
    // Taken out before the next read, which overwrites data.
    const quint32 nameLength = qFromBigEndian<quint32>(data.constData() + 20);
    return readExactly(nameLength, data);
}

void VncKeyboard::send(quint32 keysym, bool down)
{
    char message[8] = { char(keyEventMessage), char(down), 0, 0 };
    qToBigEndian(keysym, message + 4);
    m_socket.write(message, sizeof message);
}

// The modifier goes down first and up last, so that it encloses the key.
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
