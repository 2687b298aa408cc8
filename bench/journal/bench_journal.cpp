// Measures the cash journal of one desk's day, 500 registrations, in an
// archive of 1,000,000 Movimenti and 1,000,000 Colonne rows (and as many
// Finanziario rows): read on a snapshot and written as PDF, against the same
// rows read by direct queries on the SQLite C API and the same lines laid out
// by a QTextDocument, one paragraph each, printed to PDF, in the same process
// on the same files.
#include "BenchSupport.h"
#include "DirectSqlite.h"
#include "archive/Session.h"
#include "journal/LetturaGiornale.h"
#include "journal/StampaGiornale.h"

#include <QBuffer>
#include <QDate>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace orvane;
using orvane::bench::check;
using orvane::bench::median;
using orvane::bench::prepare;
using orvane::bench::seconds;

namespace {

// An optional argument divides the archive's size, for a quick run.
int archiveRows = 1000000;
// Together with desks this fixes how many rows one day takes: 500 registrations at 4 desks make
// 2,000 Movimenti rows. fillArchive numbers the registrations with it and days() divides by it.
constexpr int perDay = 500;
constexpr int desks = 4;
// The result table's heading spells this count out as 7, so the two must change together.
constexpr int rounds = 7;
const QDate firstDay(2024, 1, 2);

// The length of the archive in days, worked out from archiveRows at each call, so main must apply
// its divisor before anything calls this. 1,000,000 rows give 1,000,000 / (500 * 4) = 500 days.
// The division drops the remainder: a divisor of 3 leaves 333,333 rows, hence 166 days and 332,000
// registrations. Divisors up to 500 keep at least one day.
int days()
{
    return archiveRows / (perDay * desks);
}

// A day in the middle of the archive, so that rows lie both before and after the ones being read.
// With 500 days it is day 250, 2024-09-08, whose registrations at each desk are numbered 125001 to
// 125500.
QDate measuredDay()
{
    return firstDay.addDays(days() / 2);
}

// Every desk books 500 registrations a day, one column row and one money
// row each; every fifth is paid by cheque and by transfer.
void fillArchive(sqlite3* db)
{
    // The BEGIN here is closed by the COMMIT at the end of the function, so the whole fill is one
    // transaction; without it SQLite would commit each insert by itself. The codes AGEN and MO34
    // described here are the ones the inserts below use, while PREM gets no column rows.
    check(sqlite3_exec(db,
              "BEGIN;"
              "INSERT INTO IntestazioneAgenzia (CassaOperativa, DescrizioneAG, Indirizzo, Citta, CAP, Provincia, "
              "CodFisc, PIva, ValoreEuro) VALUES (1, 'AGENZIA DI PROVA', 'VIA ROMA 1', 'BOLOGNA', '40121', 'BO', "
              "'00000000000000AA', '00000000000', 1936.27);"
              "INSERT INTO DsColonne (Colonna, Descrizione, Visualizzazione) VALUES ('AGEN', 'CONTO AGENTI', 1);"
              "INSERT INTO DsColonne (Colonna, Descrizione, Visualizzazione) VALUES ('PREM', 'PREMI INCASSATI', 2);"
              "INSERT INTO CausaliMastrino (Causale, Descrizione) VALUES ('MO34', 'RECUPERO ANTICIPI');",
              nullptr, nullptr, nullptr),
        db);
    sqlite3_stmt* movimento = prepare(db,
        "INSERT INTO Movimenti (Cassa, NumeroRegistrazione, DataRegistrazione, Agente, CausaleMastrino, "
        "TotaleOperazione, DescrizioneOperazione, Storno, Stornato) VALUES (?, ?, ?, '', 'MO34', ?, ?, 0, 0)");
    sqlite3_stmt* colonna = prepare(db,
        "INSERT INTO Colonne (Cassa, NumeroRegistrazione, DataRegistrazione, Colonna, Polizza, Quietanza, "
        "DescrizioneOperazione, ColonnaEntrata, ColonnaUscita) VALUES (?, ?, ?, ?, ?, '0000000001', ?, ?, 0)");
    // The seven parameters skip the literal columns: 6 is ContanteEuro and 7 is AssegnoEuro.
    sqlite3_stmt* finanziario = prepare(db,
        "INSERT INTO Finanziario (Cassa, NumeroRegistrazione, DataRegistrazione, ABICAB, NumeroCC, Ragioneria, "
        "ContanteLire, ContanteEuro, AssegnoLire, AssegnoEuro) VALUES (?, ?, ?, ?, ?, 1, 0, ?, 0, ?)");
    sqlite3_stmt* assegno = prepare(db,
        "INSERT INTO Assegni (Cassa, NumeroRegistrazione, DataRegistrazione, ABI, CAB, NumeroAssegno, ImportoEuro) "
        "VALUES (?, ?, ?, '0901', '02400', '000000000001', ?)");
    // The reset is needed before the next bind, which SQLite refuses on a statement that has been
    // stepped and not reset. It keeps the old bindings, so a parameter left unbound would carry
    // over the previous row's value.
    auto step = [db](sqlite3_stmt* statement) {
        check(sqlite3_step(statement), db);
        sqlite3_reset(statement);
    };
    for (int day = 0; day < days(); ++day) {
        // Lives for the whole day's loop, which is why it can be bound with SQLITE_STATIC, without
        // a copy.
        const QByteArray date = firstDay.addDays(day).toString(Qt::ISODate).toUtf8();
        for (int desk = 1; desk <= desks; ++desk) {
            for (int k = 0; k < perDay; ++k) {
                // Numbers run on from day to day and start at 1, and each desk uses the same
                // series. A range of numbers at one desk therefore belongs to one day, which
                // directLines relies on.
                const int number = day * perDay + k + 1;
                // Amounts vary from 50 to 1046: registration 125005 leaves 380 when divided by
                // 997, so its total is 430.
                const double total = 50 + (number % 997);
                const bool cheque = number % 5 == 0;
                char policy[16];
                std::snprintf(policy, sizeof policy, "%08d", number);
                char description[32];
                std::snprintf(description, sizeof description, "SALDO POLIZZA %08d", number);
                sqlite3_bind_int(movimento, 1, desk);
                sqlite3_bind_int(movimento, 2, number);
                // The policy and description buffers end with each pass while the bindings outlast
                // it, so those are bound with SQLITE_TRANSIENT and copied; the date is not.
                sqlite3_bind_text(movimento, 3, date.constData(), -1, SQLITE_STATIC);
                sqlite3_bind_double(movimento, 4, total);
                sqlite3_bind_text(movimento, 5, description, -1, SQLITE_TRANSIENT);
                step(movimento);
                sqlite3_bind_int(colonna, 1, desk);
                sqlite3_bind_int(colonna, 2, number);
                sqlite3_bind_text(colonna, 3, date.constData(), -1, SQLITE_STATIC);
                sqlite3_bind_text(colonna, 4, "AGEN", -1, SQLITE_STATIC);
                sqlite3_bind_text(colonna, 5, policy, -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(colonna, 6, "COGNOME NOME", -1, SQLITE_STATIC);
                sqlite3_bind_double(colonna, 7, total);
                step(colonna);
                sqlite3_bind_int(finanziario, 1, desk);
                sqlite3_bind_int(finanziario, 2, number);
                sqlite3_bind_text(finanziario, 3, date.constData(), -1, SQLITE_STATIC);
                sqlite3_bind_text(finanziario, 4, cheque ? "090102400" : "000000001", -1, SQLITE_STATIC);
                sqlite3_bind_text(finanziario, 5, cheque ? "000000012345" : "00000000000000000000", -1, SQLITE_STATIC);
                // A cheque registration splits its total over two Finanziario rows: half here as
                // ContanteEuro on the bank account, half below as AssegnoEuro on the row with the
                // zero account. For 125005 that is 215 and 215. One registration in five has the
                // second row, so a day at one desk has 600 Finanziario rows.
                sqlite3_bind_double(finanziario, 6, cheque ? total / 2 : total);
                sqlite3_bind_double(finanziario, 7, 0);
                step(finanziario);
                if (!cheque)
                    continue;
                sqlite3_bind_int(finanziario, 1, desk);
                sqlite3_bind_int(finanziario, 2, number);
                sqlite3_bind_text(finanziario, 3, date.constData(), -1, SQLITE_STATIC);
                sqlite3_bind_text(finanziario, 4, "000000001", -1, SQLITE_STATIC);
                sqlite3_bind_text(finanziario, 5, "00000000000000000000", -1, SQLITE_STATIC);
                sqlite3_bind_double(finanziario, 6, 0);
                sqlite3_bind_double(finanziario, 7, total / 2);
                step(finanziario);
                sqlite3_bind_int(assegno, 1, desk);
                sqlite3_bind_int(assegno, 2, number);
                sqlite3_bind_text(assegno, 3, date.constData(), -1, SQLITE_STATIC);
                // The same half as the AssegnoEuro just written, so the cheque and its money row
                // agree.
                sqlite3_bind_double(assegno, 4, total / 2);
                step(assegno);
            }
        }
    }
    for (sqlite3_stmt* statement : { movimento, colonna, finanziario, assegno })
        sqlite3_finalize(statement);
    // ANALYZE comes after the rows are in, since it samples the filled tables to give SQLite's
    // query planner its index statistics.
    check(sqlite3_exec(db, "COMMIT; ANALYZE;", nullptr, nullptr, nullptr), db);
}

// Copies the column's text, because SQLite's pointer is good only until the statement moves on. A
// NULL column becomes a null QString.
QString text(sqlite3_stmt* statement, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
}

// The day's rows by the same indexes, each turned into one line of cells.
std::vector<QStringList> directLines(sqlite3* db, const QByteArray& date)
{
    std::vector<QStringList> lines;
    sqlite3_stmt* headers = prepare(db,
        "SELECT NumeroRegistrazione, CausaleMastrino, DescrizioneOperazione, TotaleOperazione FROM Movimenti "
        "WHERE Cassa = 1 AND DataRegistrazione = ? ORDER BY NumeroRegistrazione");
    sqlite3_bind_text(headers, 1, date.constData(), -1, SQLITE_STATIC);
    // Zero means no registration seen yet, which works because numbers start at 1. The headers
    // come in ascending order, so the first one read is the lowest and the last one the highest.
    // On a day without registrations both stay 0 and the detail queries find nothing.
    int first = 0;
    int last = 0;
    while (sqlite3_step(headers) == SQLITE_ROW) {
        last = sqlite3_column_int(headers, 0);
        first = first == 0 ? last : first;
        lines.push_back({ QString::number(last), text(headers, 1), text(headers, 2),
            QString::number(sqlite3_column_double(headers, 3), 'f', 2) });
    }
    sqlite3_finalize(headers);
    // The loop below handles these queries alike, so each must take the first number, last number
    // and date in that order, and return three text cells in columns 1 to 3 and an amount in
    // column 4. The lines stay grouped by table, not by registration: a full day gives 500 + 500 +
    // 600 + 100 = 1,700 lines.
    const char* details[] = {
        "SELECT NumeroRegistrazione, Colonna, DescrizioneOperazione, Polizza, ColonnaEntrata FROM Colonne WHERE "
        "Cassa = 1 AND NumeroRegistrazione BETWEEN ? AND ? AND DataRegistrazione = ? ORDER BY NumeroRegistrazione, "
        "Riga",
        "SELECT NumeroRegistrazione, ABICAB, NumeroCC, ContanteEuro, AssegnoEuro FROM Finanziario WHERE "
        "Cassa = 1 AND NumeroRegistrazione BETWEEN ? AND ? AND DataRegistrazione = ? ORDER BY NumeroRegistrazione",
        "SELECT NumeroRegistrazione, ABI, CAB, NumeroAssegno, ImportoEuro FROM Assegni WHERE "
        "Cassa = 1 AND NumeroRegistrazione BETWEEN ? AND ? AND DataRegistrazione = ? ORDER BY NumeroRegistrazione",
    };
    for (const char* sql : details) {
        sqlite3_stmt* rows = prepare(db, sql);
        sqlite3_bind_int(rows, 1, first);
        sqlite3_bind_int(rows, 2, last);
        sqlite3_bind_text(rows, 3, date.constData(), -1, SQLITE_STATIC);
        while (sqlite3_step(rows) == SQLITE_ROW)
            lines.push_back({ QString(), text(rows, 1), text(rows, 2), text(rows, 3),
                QString::number(sqlite3_column_double(rows, 4), 'f', 2) });
        sqlite3_finalize(rows);
    }
    return lines;
}

// The same lines, one paragraph each, laid out by a text document and
// printed to PDF.
void directPdf(const std::vector<QStringList>& lines)
{
    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    QTextCursor cursor(&document);
    for (const QStringList& line : lines) {
        cursor.insertText(line.join(QStringLiteral("   ")));
        cursor.insertBlock();
    }
    // The PDF goes to memory, as in the journal's own measure, so disk writes count in neither.
    // The buffer is declared before the writer so that it outlives it.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    // Page size and resolution have to be set before printing starts, as the layout is scaled to
    // them.
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setResolution(300);
    document.print(&pdf);
}

} // namespace

int main(int argc, char** argv)
{
    // Qt reads the platform when the application object is built, so this must come first; a
    // platform already chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc > 1)
        archiveRows /= std::max(1, QByteArray(argv[1]).toInt());

    QTemporaryDir folder;
    // Must precede the direct connection and the fill, which inserts into tables it does not
    // create. Declared after the folder, the session is closed before the folder is deleted.
    std::unique_ptr<Session> session = bench::freshArchive(folder.path());
    sqlite3* db = nullptr;
    check(sqlite3_open((folder.path() + "/Telmar/tabelle.sqlite").toUtf8().constData(), &db), db);
    std::printf("filling %d Movimenti, Colonne and Finanziario rows in %s...\n", days() * perDay * desks,
        qPrintable(folder.path()));
    fillArchive(db);
    const QByteArray date = measuredDay().toString(Qt::ISODate).toUtf8();

    std::vector<double> oursRead, oursAll, directRead, directAll;
    for (int round = 0; round < rounds; ++round) {
        GiornaleCassa giornale;
        oursRead.push_back(seconds([&] { giornale = LetturaGiornale(*session).leggi(1, measuredDay()); }));
        // Reads the day again instead of reusing the result above, so this time covers reading and
        // writing together; directAll does the same on its side.
        oursAll.push_back(seconds([&] {
            const GiornaleCassa letto = LetturaGiornale(*session).leggi(1, measuredDay());
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            StampaGiornale(letto).scriviPdf(buffer);
        }));
        std::vector<QStringList> lines;
        // Both sides are timed in every round, so a change in the machine's load or a cold cache
        // tends to touch both, and the medians damp single slow rounds.
        directRead.push_back(seconds([&] { lines = directLines(db, date); }));
        directAll.push_back(seconds([&] { directPdf(directLines(db, date)); }));
        if (round == 0)
            std::printf(
                "the day: %d registrations, %zu direct lines\n", int(giornale.registrazioni.size()), lines.size());
    }
    std::printf("%-58s %10s %10s %7s\n", "measure (median of 7)", "ours", "direct", "ratio");
    // Times are kept in seconds and printed in milliseconds. A ratio above 1 means the journal
    // took longer than the direct way.
    std::printf("%-58s %8.1f ms %8.1f ms %7.2f\n", "read the day's rows", median(oursRead) * 1e3,
        median(directRead) * 1e3, median(oursRead) / median(directRead));
    std::printf("%-58s %8.1f ms %8.1f ms %7.2f\n", "read and write the PDF (goal: ratio 2 at most)",
        median(oursAll) * 1e3, median(directAll) * 1e3, median(oursAll) / median(directAll));
    // Succeeds only once the connection's statements are finalized, which fillArchive and
    // directLines do themselves.
    sqlite3_close(db);
    return 0;
}
