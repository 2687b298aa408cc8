// A Paradox table file of any content, as the import meets it: opening and
// reading it either gives every record, each converted into a Titoli row
// or refused with a reason, or stops with one line that names the file.
// Nothing else may come out of a damaged file: no crash, no other error.
#include "FuzzSupport.h"
#include "archive/TableDefinition.h"
#include "importazione/CorrispondenzaCampi.h"
#include "importazione/ErroreImportazione.h"
#include "importazione/TabellaParadox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QVariant>

using namespace orvane;

namespace {

// Records read per input at most, so that one input stays quick.
constexpr int righeLette = 2000;

// The input is written as Titoli.DB in a folder of its own, removed when
// the run ends.
QString percorsoDiProva()
{
    static const QTemporaryDir cartella(QDir::temp().filePath(QStringLiteral("fuzz-importazione-XXXXXX")));
    if (!cartella.isValid())
        fuzz::broken("the input folder cannot be made");
    return cartella.filePath(QStringLiteral("Titoli.DB"));
}

void leggiTutto(const QString& percorso)
{
    TabellaParadox tabella(percorso);
    const CorrispondenzaCampi corrispondenza(*findTableDefinition(QStringLiteral("Titoli")), tabella);
    QVector<QVariant> valori;
    QVector<QVariant> riga;
    for (int r = 0; r < tabella.righe() && r < righeLette; ++r) {
        const QString motivo = tabella.leggi(r, valori);
        if (valori.size() != tabella.campi().size())
            fuzz::broken("a record gave another number of values than the file has fields");
        if (motivo.contains(QLatin1Char('\n')))
            fuzz::broken("a refused row was told on more than one line");
        if (motivo.isEmpty())
            corrispondenza.converti(valori, riga);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString percorso = percorsoDiProva();
    {
        QFile file(percorso);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fuzz::broken("the input file cannot be written");
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    try {
        leggiTutto(percorso);
    } catch (const ErroreImportazione& errore) {
        const QString messaggio = errore.messaggio();
        if (!messaggio.startsWith(QStringLiteral("Titoli.DB: ")) || messaggio.contains(QLatin1Char('\n')))
            fuzz::broken("a damaged file was reported without its name or on more than one line");
    }
    return 0;
}
