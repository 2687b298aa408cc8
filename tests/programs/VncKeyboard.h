#pragma once

#include <QTcpSocket>

// The keyboard of an operator at the screen of a program started on Qt's VNC
// platform (QT_QPA_PLATFORM=vnc:port=0): the program's server takes a port the
// system gives it, and the test presses keys in that process, for instance to
// answer its message box.
class VncKeyboard {
public:
    // The TCP port the process listens on, read from its open sockets; 0 while
    // it listens on none.
    static quint16 listeningPort(qint64 pid);

    // Connects to the screen of the process, waiting until it listens.
    bool connect(qint64 pid, int timeoutMs);
    // Presses a key, with a modifier held down when one is given.
    void press(quint32 keysym, quint32 modifier = 0);

    static constexpr quint32 enter = 0xff0d;
    static constexpr quint32 alt = 0xffe9;

private:
    bool handshake();
    bool readExactly(qint64 size, QByteArray& data);
    void send(quint32 keysym, bool down);

    QTcpSocket m_socket;
};
