#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

namespace orvane {

// The three codes of a cheque as the reader sends them.
struct CodiciAssegno {
    QString numeroAssegno;
    QString abi;
    QString cab;
};

// Why a received line gave no codes.
enum class ErroreLinea { TroppoCorta, NonNumerica };

// The codes of one line, or why there are none. Positions count from 1 on
// the line without its terminator: when position 2 holds "A" the first
// character is dropped; then 2-11 are the cheque number, 14-17 the ABI and
// 18-22 the CAB, all digits. Further characters are not used.
struct LetturaAssegno {
    std::optional<CodiciAssegno> codici;
    ErroreLinea errore = ErroreLinea::TroppoCorta;
};
LetturaAssegno DecodificaLinea(QByteArrayView linea);

// The lines of the cheque reader out of the bytes it sends, in batches of
// any size: carriage return and line feed are dropped wherever they are,
// "E" ends a line and is not part of it. A line is held up to `capienza`
// characters; the rest of a longer one is dropped, so garbage without a
// terminator never grows the buffer.
class RicevitoreLinee {
public:
    static constexpr qsizetype capienza = 256;

    // The lines that the bytes complete, in order.
    QList<QByteArray> ricevi(QByteArrayView byte);
    // Forgets the line begun so far.
    void svuota() { m_linea.clear(); }
    const QByteArray& lineaIniziata() const { return m_linea; }

private:
    QByteArray m_linea;
};

} // namespace orvane
