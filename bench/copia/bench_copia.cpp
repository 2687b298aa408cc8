// Measures orvane-admin's copy and restore of an SQLite archive of 1,000,000
// receipts (Titoli) against SQLite's own backup of the same file and a direct
// bulk load of the same rows, and the peak memory of each phase at a quarter
// of the rows and at all of them: streamed rows keep it flat.
//
// The copy and the check of the copy read their checksums with a few
// connections at once, one per processor up to four: each is also measured
// on one processor alone.
//
// bench_copia [DIVISOR]: DIVISOR divides the row count, for a quick run.
#include "BenchSupport.h"

#include "archive/Aliases.h"
#include "archive/BulkAppend.h"
#include "archive/Database.h"
#include "archive/Session.h"
#include "archive/TableDefinition.h"
#include "archive/Transaction.h"
#include "copia/CopiaArchivio.h"
#include "copia/RipristinoArchivio.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QTemporaryDir>

#include <sched.h>
#include <sqlite3.h>

#include <cstdio>

using namespace orvane;
using orvane::bench::freshArchive;
using orvane::bench::peakMemoryKb;
using orvane::bench::resetPeakMemory;
using orvane::bench::seconds;

namespace {

// Receipt i, in the order of the table's fields.
QVector<QVariant> titolo(int i)
{
    const QDate data = QDate(2001, 1, 1).addDays(i % 3000);
    return { 1 + i % 4, 1 + i / 1000, data, QString::asprintf("%08d", i / 4), QString::asprintf("%010d", i % 4),
        QStringLiteral("30"), data.addDays(-20), QString::asprintf("%04d", i % 50), data, 10.0 + (i % 1000) * 0.5,
        (i % 7) * 0.25, QString(), QStringLiteral("COGNOME NOME %1").arg(i % 100000), QString(), QStringLiteral("A") };
}

void caricaDiretto(Session& session, int righe)
{
    Database& database = session.database(aliasTelmar);
    Transaction transazione(database);
    BulkAppend scrittura(database, *findTableDefinition(QStringLiteral("Titoli")));
    for (int i = 0; i < righe; ++i)
        scrittura.add(titolo(i));
    scrittura.flush();
    transazione.commit();
}

// SQLite's online backup of the whole file, in one step.
void backupSqlite(const QString& origine, const QString& destinazione)
{
    sqlite3* da = nullptr;
    sqlite3* a = nullptr;
    sqlite3_open_v2(qPrintable(origine), &da, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_open(qPrintable(destinazione), &a);
    sqlite3_backup* backup = sqlite3_backup_init(a, "main", da, "main");
    sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    sqlite3_close(a);
    sqlite3_close(da);
}

ArchiveConfiguration configurazioneSqlite(const QString& cartella)
{
    ArchiveConfiguration configurazione;
    for (const QString& alias : { aliasTelmar, aliasTelmarLocale })
        configurazione.setAlias(alias, { { "DRIVER", "SQLITE" }, { "PATH", cartella + "/" + alias } });
    return configurazione;
}

struct Misura {
    double tempo;
    long memoria;
};

Misura misura(const std::function<void()>& lavoro)
{
    resetPeakMemory();
    const double tempo = seconds(lavoro);
    return { tempo, peakMemoryKb() };
}

// The work on the first processor alone: the readers it starts inherit that.
Misura suUnProcessore(const std::function<void()>& lavoro)
{
    cpu_set_t tutti;
    sched_getaffinity(0, sizeof tutti, &tutti);
    cpu_set_t uno;
    CPU_ZERO(&uno);
    CPU_SET(0, &uno);
    sched_setaffinity(0, sizeof uno, &uno);
    const Misura misurata = misura(lavoro);
    sched_setaffinity(0, sizeof tutti, &tutti);
    return misurata;
}

void confronta(int righe)
{
    QTemporaryDir origineDir;
    auto origine = freshArchive(origineDir.path());
    const Misura diretto = misura([&] { caricaDiretto(*origine, righe); });
    QTemporaryDir backupDir;
    const Misura backup = misura(
        [&] { backupSqlite(origineDir.path() + "/Telmar/tabelle.sqlite", backupDir.path() + "/tabelle.sqlite"); });
    QTemporaryDir copieDir;
    QString copia;
    const Misura copiata
        = misura([&] { copia = copiaArchivio(*origine, copieDir.path(), QDateTime::currentDateTime()); });

    QTemporaryDir copieUnoDir;
    const Misura copiataSuUno
        = suUnProcessore([&] { copiaArchivio(*origine, copieUnoDir.path(), QDateTime::currentDateTime()); });

    QTemporaryDir destinazioneDir;
    freshArchive(destinazioneDir.path());
    RipristinoArchivio ripristino(configurazioneSqlite(destinazioneDir.path()), copia);
    const Misura controlloSuUno = suUnProcessore([&] { ripristino.Controlla(); });
    const Misura controllo = misura([&] { ripristino.Controlla(); });
    const Misura caricata = misura([&] {
        ripristino.ArchivioConDati();
        ripristino.Carica(false, QDateTime::currentDateTime());
    });

    std::printf("%d Titoli rows\n", righe);
    std::printf("  SQLite backup of the file   %8.2f s  peak %7ld kB\n", backup.tempo, backup.memoria);
    std::printf("  copia                       %8.2f s  peak %7ld kB  ratio %.2f (goal <= 2)\n", copiata.tempo,
        copiata.memoria, copiata.tempo / backup.tempo);
    std::printf("  copia on one processor      %8.2f s  peak %7ld kB  ratio %.2f\n", copiataSuUno.tempo,
        copiataSuUno.memoria, copiataSuUno.tempo / backup.tempo);
    std::printf("  direct bulk load            %8.2f s  peak %7ld kB\n", diretto.tempo, diretto.memoria);
    std::printf("  ripristina: check          %8.2f s  peak %7ld kB\n", controllo.tempo, controllo.memoria);
    std::printf(
        "  ripristina: check, one processor %5.2f s  peak %7ld kB\n", controlloSuUno.tempo, controlloSuUno.memoria);
    std::printf("  ripristina: load           %8.2f s  peak %7ld kB  ratio %.2f (goal <= 2)\n", caricata.tempo,
        caricata.memoria, caricata.tempo / diretto.tempo);
    std::printf("  ripristina: check and load %8.2f s  ratio %.2f\n", controllo.tempo + caricata.tempo,
        (controllo.tempo + caricata.tempo) / diretto.tempo);
    std::printf("  ripristina: check and load, check on one processor %5.2f s  ratio %.2f\n",
        controlloSuUno.tempo + caricata.tempo, (controlloSuUno.tempo + caricata.tempo) / diretto.tempo);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int righe = 1000000 / orvane::bench::scaleArgument(argc, argv);
    QTemporaryDir registro; // no program of the suite runs for this restore
    qputenv("XDG_RUNTIME_DIR", registro.path().toUtf8());
    confronta(righe / 4);
    confronta(righe);
    return 0;
}
