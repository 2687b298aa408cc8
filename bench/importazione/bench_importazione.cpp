// Measures the import of 1,000,000 Titoli rows from a Paradox file against
// the same file read and its rows inserted directly on the SQLite C API, and
// against writing the same rows through the storage layer's bulk path, each
// into a fresh SQLite archive, and the import's peak memory against the
// process's before it.
//
// bench_importazione [FOLDER [DIVISOR]]: the Paradox file is made once with
// pxlib (slow: pxlib writes a record at a time) and kept in FOLDER (default
// /tmp/orvane-bench-importazione); DIVISOR divides the row count.
#include "BenchSupport.h"
#include "DirectSqlite.h"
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

#include <sqlite3.h>

#include <chrono>
#include <cstdio>

using namespace orvane;
using orvane::bench::DirectSqlite;
using orvane::bench::freshArchive;
using orvane::bench::prepare;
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

// YYYY-MM-DD by the civil calendar's arithmetic.
QByteArray testoIso(const QDate& data)
{
    using namespace std::chrono;
    const year_month_day giorno { sys_days { days { data.toJulianDay() - QDate(1970, 1, 1).toJulianDay() } } };
    char testo[16];
    const int lunghezza = std::snprintf(
        testo, sizeof testo, "%04d-%02u-%02u", int(giorno.year()), unsigned(giorno.month()), unsigned(giorno.day()));
    return QByteArray(testo, lunghezza);
}

// A value read from the file bound as the archive stores it: dates as ISO
// text.
void lega(sqlite3_stmt* inserimento, int posizione, const QVariant& valore)
{
    if (valore.isNull()) {
        sqlite3_bind_null(inserimento, posizione);
    } else if (valore.typeId() == QMetaType::Int) {
        sqlite3_bind_int(inserimento, posizione, valore.toInt());
    } else if (valore.typeId() == QMetaType::Double) {
        sqlite3_bind_double(inserimento, posizione, valore.toDouble());
    } else {
        const QByteArray testo
            = valore.typeId() == QMetaType::QDate ? testoIso(valore.toDate()) : valore.toString().toUtf8();
        sqlite3_bind_text(inserimento, posizione, testo.constData(), int(testo.size()), SQLITE_TRANSIENT);
    }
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

// An insert of rows rows of every field of Titoli.
QByteArray inserimento(int righe)
{
    QStringList nomi;
    for (const CampoDiProva& campo : campi)
        nomi.append(campo.nome);
    const QString riga = QLatin1Char('(') + QStringList(int(campi.size()), QStringLiteral("?")).join(QLatin1Char(','))
        + QLatin1Char(')');
    return QStringLiteral("INSERT INTO Titoli (%1) VALUES %2")
        .arg(nomi.join(QStringLiteral(", ")), QStringList(righe, riga).join(QLatin1Char(',')))
        .toUtf8();
}

// The import's rows written directly: each record of the same file read
// with the same reader, the rows inserted on the SQLite C API with their
// values bound by type, as many rows a statement as the bulk path writes,
// in one transaction.
void scriviDirettamente(const QString& cartellaArchivio, const QString& file)
{
    DirectSqlite archivio(cartellaArchivio, aliasTelmar);
    TabellaParadox tabella(file);
    const int perLotto = 8000 / int(campi.size());
    sqlite3_stmt* pieno = prepare(archivio.handle(), inserimento(perLotto).constData());
    std::vector<QVector<QVariant>> lotto;
    const auto scriviLotto = [&] {
        sqlite3_stmt* statement = int(lotto.size()) == perLotto
            ? pieno
            : prepare(archivio.handle(), inserimento(int(lotto.size())).constData());
        int posizione = 1;
        for (const QVector<QVariant>& valori : lotto) {
            for (const QVariant& valore : valori)
                lega(statement, posizione++, valore);
        }
        archivio.check(sqlite3_step(statement));
        sqlite3_reset(statement);
        if (statement != pieno)
            sqlite3_finalize(statement);
        lotto.clear();
    };
    archivio.execute("BEGIN IMMEDIATE");
    for (int riga = 0; riga < tabella.righe(); ++riga) {
        lotto.emplace_back();
        tabella.leggi(riga, lotto.back());
        if (int(lotto.size()) == perLotto)
            scriviLotto();
    }
    if (!lotto.empty())
        scriviLotto();
    archivio.execute("COMMIT");
    sqlite3_finalize(pieno);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString cartella
        = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/orvane-bench-importazione");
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

    QTemporaryDir direttaDir;
    freshArchive(direttaDir.path());
    const double tempoDiretto
        = seconds([&] { scriviDirettamente(direttaDir.path(), QDir(cartella).filePath(QStringLiteral("Titoli.DB"))); });

    std::printf("%d Titoli rows\n", righe);
    std::printf("  bulk path      %8.2f s\n", tempoBulk);
    std::printf("  import         %8.2f s  (%lld rows written)  ratio %.2f (goal <= 2)\n", tempoImport,
        static_cast<long long>(scritte), tempoImport / tempoBulk);
    std::printf("  direct SQL     %8.2f s  (the file read, the rows inserted on the SQLite C API)  import ratio %.2f\n",
        tempoDiretto, tempoImport / tempoDiretto);
    std::printf("  peak memory    %ld kB before, %ld kB during the import\n", prima, dopo);
    return 0;
}
