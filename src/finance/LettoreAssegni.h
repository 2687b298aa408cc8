#pragma once

#include "finance/LineaLettore.h"

#include <QObject>
#include <QSerialPort>

namespace orvane {

// The device of the cheque reader's port number: the one that the section
// LettoreAssegni of the archive configuration maps to it (COM<n>=<device>),
// otherwise the system's n-th serial port, /dev/ttyS<n-1>. Empty for a
// number below 1 that no section maps.
QString DispositivoPorta(int numero);

// The serial link of the cheque reader: receive only, 9600 baud, 8 data
// bits, no parity, one stop bit, RTS/CTS handshake, DTR on. The port is open
// only while a read waits for its line; the first line received closes it.
// Failures are shown in the standard error box: a port that cannot be
// opened with its number, its device and why, a read error with the text
// of the serial component the operators know.
class LettoreAssegni : public QObject {
    Q_OBJECT
public:
    explicit LettoreAssegni(QObject* parent = nullptr);
    ~LettoreAssegni() override;

    int porta() const { return m_numero; }
    void ImpostaPorta(int numero) { m_numero = numero; }

    // Opens the port for one line, with nothing left from before; false,
    // after the message, when it cannot be opened.
    bool Apri();
    // Closes the port and forgets the characters of a line begun.
    void Chiudi();
    bool aperto() const { return m_porta.isOpen(); }

signals:
    // The first line received since Apri; the port is already closed.
    void lineaRicevuta(const QByteArray& linea);
    // The port failed while reading: shown, the port closed.
    void letturaInterrotta();

private:
    void LaComRxChar();
    void errorePorta(QSerialPort::SerialPortError errore);
    void erroreApertura(const QString& dispositivo, const QString& motivo) const;

    QSerialPort m_porta;
    RicevitoreLinee m_ricevitore;
    int m_numero = 0;
};

} // namespace orvane
