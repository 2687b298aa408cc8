// The cheque reader's bytes, in batches of any size: the receiver makes
// lines no longer than its capacity, without terminators or line ends, and
// each line gives either the three codes, all digits of their widths, or
// the reason it gives none.
#include "FuzzSupport.h"
#include "finance/LineaLettore.h"

using namespace orvane;

namespace {

bool soloCifre(const QString& codice, qsizetype lunghezza)
{
    if (codice.size() != lunghezza)
        return false;
    for (const QChar c : codice) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

void verificaLinea(const QByteArray& linea)
{
    if (linea.size() > RicevitoreLinee::capienza)
        fuzz::broken("a line of the cheque reader is longer than the receiver holds");
    if (linea.contains('\r') || linea.contains('\n') || linea.contains('E'))
        fuzz::broken("a line of the cheque reader kept a line end or its terminator");
    const LetturaAssegno lettura = DecodificaLinea(linea);
    if (!lettura.codici)
        return;
    if (!soloCifre(lettura.codici->numeroAssegno, 10) || !soloCifre(lettura.codici->abi, 4)
        || !soloCifre(lettura.codici->cab, 5))
        fuzz::broken("a line of the cheque reader gave codes that are not all digits of their width");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte sets the size of the batches the port hands over.
    const qsizetype lotto = size == 0 ? 1 : 1 + data[0] % 64;
    const QByteArrayView byte(reinterpret_cast<const char*>(data), qsizetype(size));
    RicevitoreLinee ricevitore;
    for (qsizetype inizio = size == 0 ? 0 : 1; inizio < byte.size(); inizio += lotto) {
        for (const QByteArray& linea : ricevitore.ricevi(byte.sliced(inizio, qMin(lotto, byte.size() - inizio))))
            verificaLinea(linea);
    }
    if (ricevitore.lineaIniziata().size() > RicevitoreLinee::capienza)
        fuzz::broken("the line begun grew past the receiver's capacity");
    return 0;
}
