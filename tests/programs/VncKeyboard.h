#pragma once

#include <QTcpSocket>

// The keyboard of an operator at the screen of a program started on Qt's VNC
// platform (QT_QPA_PLATFORM=vnc:port=N): the test presses keys in another
// process, for instance to answer its message box.
class VncKeyboard {
public:
    // A port no other server listens on at this moment.
    static quint16 freePort();

    // Connects to the program's screen, waiting until it listens.
    bool connect(quint16 port, int timeoutMs);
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
