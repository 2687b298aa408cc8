/*
 * Cuts the reader's byte stream into lines and takes the number, ABI and CAB codes out of a line
 * by position. The receiver keeps an unfinished line between calls, while the decoding keeps
 * nothing.
 */
#include "finance/LineaLettore.h"

namespace orvane {

namespace {

constexpr char terminatore = 'E';
constexpr char marcaSpostamento = 'A';
// Where each code sits on the line, counting from 0 after the shift.
constexpr qsizetype inizioNumero = 1;
constexpr qsizetype lunghezzaNumero = 10;
constexpr qsizetype inizioAbi = 13;
constexpr qsizetype lunghezzaAbi = 4;
constexpr qsizetype inizioCab = 17;
constexpr qsizetype lunghezzaCab = 5;
// The CAB is the last code on the line, so 17 + 5 = 22 characters are enough.
constexpr qsizetype lunghezzaMinima = inizioCab + lunghezzaCab;

bool cifre(QByteArrayView parte)
{
    for (const char carattere : parte) {
        if (carattere < '0' || carattere > '9')
            return false;
    }
    return true;
}

} // namespace

LetturaAssegno DecodificaLinea(QByteArrayView linea)
{
    // An 'A' in second place means one extra character in front; dropping it puts the 'A' at 0 and
    // the number at 1.
    if (linea.size() >= 2 && linea[1] == marcaSpostamento)
        linea = linea.sliced(1);
    // Must come before the cuts below, since sliced requires its range to lie within the line.
    if (linea.size() < lunghezzaMinima)
        return { std::nullopt, ErroreLinea::TroppoCorta };
    const QByteArrayView numero = linea.sliced(inizioNumero, lunghezzaNumero);
    const QByteArrayView abi = linea.sliced(inizioAbi, lunghezzaAbi);
    const QByteArrayView cab = linea.sliced(inizioCab, lunghezzaCab);
    if (!cifre(numero) || !cifre(abi) || !cifre(cab))
        return { std::nullopt, ErroreLinea::NonNumerica };
    return { CodiciAssegno { QString::fromLatin1(numero), QString::fromLatin1(abi), QString::fromLatin1(cab) },
        ErroreLinea::TroppoCorta };
}

QList<QByteArray> RicevitoreLinee::ricevi(QByteArrayView byte)
{
    QList<QByteArray> linee;
    for (const char carattere : byte) {
        if (carattere == '\r' || carattere == '\n')
            continue;
        if (carattere == terminatore) {
            // The terminator is not part of the line: "12" in one call and "34E" in the next give
            // "1234".
            linee.append(m_linea);
            m_linea.clear();
        } else if (m_linea.size() < capienza) {
            // Characters beyond the capacity are dropped until the terminator, so an overlong line
            // arrives cut.
            m_linea.append(carattere);
        }
    }
    return linee;
}

} // namespace orvane
