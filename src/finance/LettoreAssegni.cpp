/*
 * Reads one line from the cheque reader over a serial port. Apri finds the device, sets up the
 * link and opens it; arriving bytes then gather in the receiver until a line is complete, which
 * closes the port and is sent on by signal. An error on the open port also closes it and ends the
 * read. Each further line needs a new Apri.
 */
#include "finance/LettoreAssegni.h"

#include "archive/ArchiveConfiguration.h"
#include "archive/StorageError.h"
#include "suite/Messaggi.h"

#include <QFileInfo>

namespace orvane {

namespace {

const char* const portaNonApribile = "Impossibile aprire la porta COM%1 (%2) del lettore di assegni: %3";
const char* const nessunDispositivo = "nessun dispositivo";
const char* const numeroNonValido = "il numero di porta non è valido";
const char* const dispositivoAssente = "il dispositivo non esiste";
const char* const accessoNegato = "accesso negato (la porta è in uso o mancano i permessi)";
const char* const nonSeriale = "il dispositivo non è una porta seriale";
const char* const erroreSistema = "errore del sistema (%1)";
const char* const erroreLettura = "Read error (%1), %2";
const char* const configurazioneIllegibile = "Configurazione del lettore di assegni non leggibile: %1";

// Limits how many unread bytes Qt holds for the port.
constexpr qint64 bufferIngresso = 4096;

// Why the port did not open, as the operator can act on it.
QString motivoApertura(const QSerialPort& porta)
{
    switch (porta.error()) {
    case QSerialPort::DeviceNotFoundError:
        return QString::fromUtf8(dispositivoAssente);
    case QSerialPort::PermissionError:
        return QString::fromUtf8(accessoNegato);
    case QSerialPort::UnsupportedOperationError:
        return QString::fromUtf8(nonSeriale);
    default:
        return QString::fromUtf8(erroreSistema).arg(porta.errorString());
    }
}

} // namespace

QString DispositivoPorta(int numero)
{
    try {
        const QString mappato = ArchiveConfiguration::loadInstalled()
                                    .section(ArchiveConfiguration::sezioneLettoreAssegni)
                                    .value(QStringLiteral("COM%1").arg(numero));
        if (!mappato.isEmpty())
            return mappato;
    } catch (const StorageError& errore) {
        // An unreadable configuration is reported but does not stop the search: the system's own
        // numbering below is tried next.
        MostraErrore(QString::fromUtf8(configurazioneIllegibile).arg(errore.message()));
    }
    // COM numbers start at 1 and the devices at 0, so 1 gives /dev/ttyS0; 0 gives an empty name,
    // which Apri reports as an invalid number.
    return numero >= 1 ? QStringLiteral("/dev/ttyS%1").arg(numero - 1) : QString();
}

LettoreAssegni::LettoreAssegni(QObject* parent)
    : QObject(parent)
{
    m_porta.setReadBufferSize(bufferIngresso);
    connect(&m_porta, &QSerialPort::readyRead, this, &LettoreAssegni::LaComRxChar);
    connect(&m_porta, &QSerialPort::errorOccurred, this, &LettoreAssegni::errorePorta);
}

LettoreAssegni::~LettoreAssegni()
{
    // The port is a member and is destroyed after this body; cutting its signals first keeps them
    // from reaching an object already half gone.
    disconnect(&m_porta, nullptr, this, nullptr);
}

bool LettoreAssegni::Apri()
{
    // Lets Apri be called on an open port and drops the start of a line left from an earlier read.
    Chiudi();
    const QString dispositivo = DispositivoPorta(m_numero);
    if (dispositivo.isEmpty()) {
        erroreApertura(QString::fromUtf8(nessunDispositivo), QString::fromUtf8(numeroNonValido));
        return false;
    }
    if (!QFileInfo::exists(dispositivo)) {
        erroreApertura(dispositivo, QString::fromUtf8(dispositivoAssente));
        return false;
    }
    m_porta.setPortName(dispositivo);
    m_porta.setBaudRate(QSerialPort::Baud9600, QSerialPort::Input);
    m_porta.setDataBits(QSerialPort::Data8);
    m_porta.setParity(QSerialPort::NoParity);
    m_porta.setStopBits(QSerialPort::OneStop);
    m_porta.setFlowControl(QSerialPort::HardwareControl);
    if (!m_porta.open(QIODevice::ReadOnly)) {
        erroreApertura(dispositivo, motivoApertura(m_porta));
        return false;
    }
    // A device without modem lines (an adapter, a pseudo-terminal) refuses
    // DTR: the reader on it sends all the same.
    m_porta.setDataTerminalReady(true);
    // A refused DTR leaves its error set on the port, so it is cleared before the read starts.
    m_porta.clearError();
    // Drops what came in before this read, so that the line received belongs to it.
    m_porta.clear(QSerialPort::Input);
    return true;
}

void LettoreAssegni::erroreApertura(const QString& dispositivo, const QString& motivo) const
{
    // The number fills %1 first; the two texts then go in together, so a "%" in the device name is
    // not taken for a place to fill.
    MostraErrore(QString::fromUtf8(portaNonApribile).arg(m_numero).arg(dispositivo, motivo));
}

void LettoreAssegni::Chiudi()
{
    if (m_porta.isOpen())
        m_porta.close();
    // Done even when the port was closed already, so no part of a line survives into the next
    // read.
    m_ricevitore.svuota();
}

void LettoreAssegni::LaComRxChar()
{
    // One call may bring only a piece of a line; the receiver keeps it and the port stays open
    // until the terminator comes.
    const QList<QByteArray> linee = m_ricevitore.ricevi(m_porta.readAll());
    if (linee.isEmpty())
        return;
    // Closing before the signal lets a slot call Apri for the next line without this call closing
    // it again. Further lines in the same block are dropped.
    Chiudi();
    emit lineaRicevuta(linee.first());
}

// Errors while opening are reported by Apri; those of an open port end the
// read. DTR refused by the device is no failure (see Apri).
void LettoreAssegni::errorePorta(QSerialPort::SerialPortError errore)
{
    if (!m_porta.isOpen() || errore == QSerialPort::NoError || errore == QSerialPort::UnsupportedOperationError)
        return;
    // The text is built before Chiudi because closing a Qt device resets its error string. Once
    // closed, later errors of the port are ignored by the test above.
    const QString testo = QString::fromUtf8(erroreLettura).arg(int(errore)).arg(m_porta.errorString());
    Chiudi();
    MostraErrore(testo);
    emit letturaInterrotta();
}

} // namespace orvane
