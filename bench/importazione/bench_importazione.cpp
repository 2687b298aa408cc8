// Measures the import of 1,000,000 Titoli rows from a Paradox file against
// writing the same rows through the storage layer's bulk path, each into a
// fresh SQLite archive, and the import's peak memory against the process's
// before it.
//
// bench_importazione [FOLDER [DIVISOR]]: the Paradox file is made once with
// pxlib (slow: pxlib writes a record at a time) and kept in FOLDER (default
// /tmp/orvane-bench-importazione); DIVISOR divides the row count.
#include "BenchSupport.h"
#include "ParadoxDiProva.h"

#include "archive/Aliases.h"
#include "archive/BulkAppend.h"
#include "archive/Database.h"
#include "archive/Session.h"
#include "archive/TableDefinition.h"
#include "archive/Transaction.h"
#include "importazione/ImportazioneArchivio.h"
#include "importazione/TabellaParadox.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace orvane;
using orvane::bench::freshArchive;
using orvane::bench::seconds;
using orvane::test::CampoDiProva;
using P = orvane::test::ParadoxDiProva;

namespace {

const QList<CampoDiProva> campi { { "Cassa", P::breve, 2 }, { "NumeroRegistrazione", P::lungo, 4 },
    { "DataRegistrazione", P::data, 4 }, { "Polizza", P::alfa, 8 }, { "Quietanza", P::alfa, 10 },
    { "Ramo", P::alfa, 2 }, { "Scadenza", P::data, 4 }, { "Zona", P::alfa, 4 }, { "DataIncasso", P::data, 4 },
    { "Premio", P::numero, 8 }, { "Mora", P::valuta, 8 }, { "NumeroIP", P::alfa, 8 }, { "Cognome", P::alfa, 30 },
    { "R23", P::alfa, 3 }, { "Esito", P::alfa, 1 } };

// Row i, in the order of the fields above, which is also the table's.
QVariantList titolo(int i)
{
    const QDate data = QDate(2001, 1, 1).addDays(i % 3000);
    return { 1 + i % 4, 1 + i / 1000, data, QString::asprintf("%08d", i / 4), QString::asprintf("%010d", i % 4),
        QStringLiteral("30"), data.addDays(-20), QString::asprintf("%04d", i % 50), data, 10.0 + (i % 1000) * 0.5,
        (i % 7) * 0.25, QString(), QStringLiteral("COGNOME NOME %1").arg(i % 100000), QString(),
        (i % 100 == 0) ? QStringLiteral("A") : QStringLiteral("I") };
}

bool fileValido(const QString& percorso, int righe)
{
    if (!QFile::exists(percorso))
        return false;
    try {
        return TabellaParadox(percorso).righe() == righe;
    } catch (...) {
        return false;
    }
}

void preparaFile(const QString& percorso, int righe)
{
    if (fileValido(percorso, righe))
        return;
    std::printf("writing %d rows with pxlib into %s (once)...\n", righe, qPrintable(percorso));
    std::fflush(stdout);
    int prossima = 0;
    P::scrivi(percorso, campi, [&](QVariantList& riga) {
        if (prossima >= righe)
            return false;
        riga = titolo(prossima++);
        return true;
    });
}

void scriviConBulk(Session& session, int righe)
{
    Database& database = session.database(aliasTelmar);
    Transaction transazione(database);
    BulkAppend scrittura(database, *findTableDefinition(QStringLiteral("Titoli")));
    for (int i = 0; i < righe; ++i) {
        const QVariantList valori = titolo(i);
        scrittura.add(QVector<QVariant>(valori.begin(), valori.end()), i);
    }
    scrittura.flush();
    transazione.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString cartella = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/orvane-bench-importazione");
    const int righe = 1000000 / (argc > 2 ? std::max(1, std::atoi(argv[2])) : 1);
    QDir().mkpath(cartella);
    preparaFile(QDir(cartella).filePath(QStringLiteral("Titoli.DB")), righe);
    QTemporaryDir registro; // no program of the suite runs for this import
    qputenv("XDG_RUNTIME_DIR", registro.path().toUtf8());

    QTemporaryDir bulkDir;
    auto bulk = freshArchive(bulkDir.path());
    const double tempoBulk = seconds([&] { scriviConBulk(*bulk, righe); });

    QTemporaryDir importDir;
    auto session = freshArchive(importDir.path());
    orvane::bench::resetPeakMemory();
    const long prima = orvane::bench::peakMemoryKb();
    qint64 scritte = 0;
    const double tempoImport = seconds([&] {
        ImportazioneArchivio importazione(*session, aliasTelmar, cartella, {});
        scritte = importazione.esegui().accettate();
    });
    const long dopo = orvane::bench::peakMemoryKb();

    std::printf("%d Titoli rows\n", righe);
    std::printf("  bulk path      %8.2f s\n", tempoBulk);
    std::printf("  import         %8.2f s  (%lld rows written)  ratio %.2f (goal <= 2)\n", tempoImport,
        static_cast<long long>(scritte), tempoImport / tempoBulk);
    std::printf("  peak memory    %ld kB before, %ld kB during the import\n", prima, dopo);
    return 0;
}
