// Measures the cash journal of one desk's day, 500 registrations, in an
// archive of 1,000,000 Movimenti and 1,000,000 Colonne rows (and as many
// Finanziario rows): read on a snapshot and written as PDF, against the same
// reads done by the same statements on the SQLite C API in one read
// transaction, and the same document printed from them, in the same process
// on the same files.
#include "BenchSupport.h"
#include "DirectSqlite.h"
#include "archive/Session.h"
#include "journal/LetturaGiornale.h"
#include "journal/StampaGiornale.h"

#include <QBuffer>
#include <QDate>
#include <QGuiApplication>
#include <QHash>
#include <QMap>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace orvane;
using orvane::bench::check;
using orvane::bench::median;
using orvane::bench::prepare;
using orvane::bench::seconds;

namespace {

// An optional argument divides the archive's size, for a quick run.
int archiveRows = 1000000;
constexpr int perDay = 500;
constexpr int desks = 4;
constexpr int rounds = 7;
const QDate firstDay(2024, 1, 2);

int days()
{
    return archiveRows / (perDay * desks);
}

QDate measuredDay()
{
    return firstDay.addDays(days() / 2);
}

// Every desk books 500 registrations a day, one column row and one money
// row each; every fifth is paid by cheque and by transfer.
void fillArchive(sqlite3* db)
{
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
    sqlite3_stmt* finanziario = prepare(db,
        "INSERT INTO Finanziario (Cassa, NumeroRegistrazione, DataRegistrazione, ABICAB, NumeroCC, Ragioneria, "
        "ContanteLire, ContanteEuro, AssegnoLire, AssegnoEuro) VALUES (?, ?, ?, ?, ?, 1, 0, ?, 0, ?)");
    sqlite3_stmt* assegno = prepare(db,
        "INSERT INTO Assegni (Cassa, NumeroRegistrazione, DataRegistrazione, ABI, CAB, NumeroAssegno, ImportoEuro) "
        "VALUES (?, ?, ?, '0901', '02400', '000000000001', ?)");
    auto step = [db](sqlite3_stmt* statement) {
        check(sqlite3_step(statement), db);
        sqlite3_reset(statement);
    };
    for (int day = 0; day < days(); ++day) {
        const QByteArray date = firstDay.addDays(day).toString(Qt::ISODate).toUtf8();
        for (int desk = 1; desk <= desks; ++desk) {
            for (int k = 0; k < perDay; ++k) {
                const int number = day * perDay + k + 1;
                const double total = 50 + (number % 997);
                const bool cheque = number % 5 == 0;
                char policy[16];
                std::snprintf(policy, sizeof policy, "%08d", number);
                char description[32];
                std::snprintf(description, sizeof description, "SALDO POLIZZA %08d", number);
                sqlite3_bind_int(movimento, 1, desk);
                sqlite3_bind_int(movimento, 2, number);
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
                sqlite3_bind_double(assegno, 4, total / 2);
                step(assegno);
            }
        }
    }
    for (sqlite3_stmt* statement : { movimento, colonna, finanziario, assegno })
        sqlite3_finalize(statement);
    check(sqlite3_exec(db, "COMMIT; ANALYZE;", nullptr, nullptr, nullptr), db);
}

QString text(sqlite3_stmt* statement, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
}

// A statement run once for each of its rows, its values bound first.
void forEachRow(sqlite3_stmt* statement, const std::function<void(sqlite3_stmt*)>& row)
{
    while (sqlite3_step(statement) == SQLITE_ROW)
        row(statement);
    sqlite3_reset(statement);
}

// The journal's reads done directly, by the same statements on the SQLite C
// API, on one read transaction: the agency row, the day's registrations,
// the names of the columns, reasons and agents, the column rows, the bank
// accounts and the money rows; the totals summed as the journal sums them.
class DirectJournal {
public:
    explicit DirectJournal(sqlite3* db)
        : m_db(db)
    {
        m_agency = prepare(db,
            "SELECT DescrizioneAG, Indirizzo, CAP, Citta, Provincia, CodFisc, PIva, ValoreEuro "
            "FROM IntestazioneAgenzia");
        m_headers = prepare(db,
            "SELECT NumeroRegistrazione, CausaleMastrino, DescrizioneOperazione, Agente, TotaleOperazione, Stornato "
            "FROM Movimenti WHERE Cassa = ? AND DataRegistrazione = ? ORDER BY NumeroRegistrazione");
        m_columnNames = prepare(db, "SELECT Colonna, Descrizione FROM DsColonne ORDER BY Visualizzazione");
        m_reason = prepare(db, "SELECT Descrizione FROM CausaliMastrino WHERE Causale = ?");
        m_agent = prepare(db, "SELECT Nominativo FROM Produttori WHERE Codice = ?");
        m_columns = prepare(db,
            "SELECT NumeroRegistrazione, Colonna, Polizza, Quietanza, DescrizioneOperazione, ColonnaEntrata, "
            "ColonnaUscita FROM Colonne WHERE Cassa = ? AND NumeroRegistrazione BETWEEN ? AND ? AND "
            "DataRegistrazione = ? ORDER BY NumeroRegistrazione, Riga");
        m_accounts = prepare(db, "SELECT ABI, CAB, NumeroCC, Descrizione FROM ContiCorrentiBancari");
        m_money = prepare(db,
            "SELECT NumeroRegistrazione, ABICAB, NumeroCC, ContanteLire, ContanteEuro, AssegnoLire, AssegnoEuro "
            "FROM Finanziario WHERE Cassa = ? AND NumeroRegistrazione BETWEEN ? AND ? AND DataRegistrazione = ? "
            "ORDER BY NumeroRegistrazione, orv_rid");
        m_cheques = prepare(db,
            "SELECT NumeroRegistrazione FROM Assegni WHERE Cassa = ? AND NumeroRegistrazione BETWEEN ? AND ? AND "
            "DataRegistrazione = ? ORDER BY NumeroRegistrazione");
    }
    ~DirectJournal()
    {
        for (sqlite3_stmt* statement :
            { m_agency, m_headers, m_columnNames, m_reason, m_agent, m_columns, m_accounts, m_money, m_cheques })
            sqlite3_finalize(statement);
    }

    GiornaleCassa read(int desk, const QDate& day)
    {
        GiornaleCassa journal;
        journal.cassa = desk;
        journal.data = day;
        m_places.clear();
        const QByteArray date = day.toString(Qt::ISODate).toUtf8();
        check(sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr), m_db);
        readAgency(journal);
        readHeaders(journal, date);
        QStringList order;
        if (!journal.registrazioni.isEmpty()) {
            order = readNames(journal);
            readDetails(journal, date);
        }
        check(sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr), m_db);
        journal.calcolaTotali(order);
        return journal;
    }

private:
    void readAgency(GiornaleCassa& journal)
    {
        forEachRow(m_agency, [&journal](sqlite3_stmt* row) {
            IntestazioneGiornale& header = journal.intestazione;
            header.agenzia = text(row, 0).trimmed();
            header.indirizzo
                = IntestazioneGiornale::indirizzoSuUnaRiga(text(row, 1), text(row, 2), text(row, 3), text(row, 4));
            header.codiceFiscale = text(row, 5).trimmed();
            header.partitaIva = text(row, 6).trimmed();
            header.valoreEuro = sqlite3_column_double(row, 7);
        });
    }

    void readHeaders(GiornaleCassa& journal, const QByteArray& date)
    {
        sqlite3_bind_int(m_headers, 1, journal.cassa);
        sqlite3_bind_text(m_headers, 2, date.constData(), -1, SQLITE_STATIC);
        forEachRow(m_headers, [this, &journal](sqlite3_stmt* row) {
            RegistrazioneGiornale registration;
            registration.numero = sqlite3_column_int(row, 0);
            registration.causale = text(row, 1).trimmed();
            registration.descrizione = text(row, 2).trimmed();
            registration.agente = text(row, 3).trimmed();
            registration.totale = sqlite3_column_double(row, 4);
            registration.stornata = sqlite3_column_int(row, 5) != 0;
            m_places.insert(registration.numero, journal.registrazioni.size());
            journal.registrazioni.append(registration);
        });
    }

    // The names of the columns, in their order, and of the reasons and
    // agents the registrations use, each looked up once.
    QStringList readNames(GiornaleCassa& journal)
    {
        QStringList order;
        forEachRow(m_columnNames, [this, &order](sqlite3_stmt* row) {
            order.append(text(row, 0).trimmed());
            m_columnName.insert(order.last(), text(row, 1).trimmed());
        });
        QHash<QString, QString> reasons;
        QHash<QString, QString> agents;
        for (RegistrazioneGiornale& registration : journal.registrazioni) {
            if (!reasons.contains(registration.causale)) {
                const QByteArray code = registration.causale.toUtf8();
                sqlite3_bind_text(m_reason, 1, code.constData(), -1, SQLITE_STATIC);
                reasons.insert(registration.causale, firstText(m_reason));
            }
            registration.descrizioneCausale = reasons.value(registration.causale);
            bool numeric = false;
            const int code = registration.agente.toInt(&numeric);
            if (!numeric)
                continue;
            if (!agents.contains(registration.agente)) {
                sqlite3_bind_int(m_agent, 1, code);
                agents.insert(registration.agente, firstText(m_agent));
            }
            registration.nominativoAgente = agents.value(registration.agente);
        }
        return order;
    }

    QString firstText(sqlite3_stmt* statement)
    {
        QString found;
        if (sqlite3_step(statement) == SQLITE_ROW)
            found = text(statement, 0).trimmed();
        sqlite3_reset(statement);
        return found;
    }

    // The day's rows of a registration table, each given with its
    // registration.
    void forEachDetail(sqlite3_stmt* statement, GiornaleCassa& journal, const QByteArray& date,
        const std::function<void(sqlite3_stmt*, RegistrazioneGiornale&)>& detail)
    {
        sqlite3_bind_int(statement, 1, journal.cassa);
        sqlite3_bind_int(statement, 2, journal.registrazioni.first().numero);
        sqlite3_bind_int(statement, 3, journal.registrazioni.last().numero);
        sqlite3_bind_text(statement, 4, date.constData(), -1, SQLITE_STATIC);
        forEachRow(statement, [&](sqlite3_stmt* row) {
            const auto place = m_places.constFind(sqlite3_column_int(row, 0));
            if (place != m_places.cend())
                detail(row, journal.registrazioni[*place]);
        });
    }

    void readDetails(GiornaleCassa& journal, const QByteArray& date)
    {
        forEachDetail(m_columns, journal, date, [this](sqlite3_stmt* row, RegistrazioneGiornale& registration) {
            RigaGiornale line;
            line.colonna = text(row, 1).trimmed();
            line.descrizioneColonna = m_columnName.value(line.colonna);
            line.polizza = text(row, 2).trimmed();
            line.quietanza = text(row, 3).trimmed();
            line.descrizione = text(row, 4).trimmed();
            line.entrata = sqlite3_column_double(row, 5);
            line.uscita = sqlite3_column_double(row, 6);
            registration.colonne.append(line);
        });
        QHash<QString, QString> accounts;
        forEachRow(m_accounts, [&accounts](sqlite3_stmt* row) {
            accounts.insert(text(row, 0) + text(row, 1) + QLatin1Char('/') + text(row, 2), text(row, 3).trimmed());
        });
        forEachDetail(m_money, journal, date, [&accounts](sqlite3_stmt* row, RegistrazioneGiornale& registration) {
            DenaroRegistrazione& money = registration.denaro;
            const QString abicab = text(row, 1);
            const QString account = text(row, 2);
            if (abicab == QLatin1String("000000001") && account == QLatin1String("00000000000000000000")) {
                money.contanteLire += sqlite3_column_double(row, 3);
                money.contanteEuro += sqlite3_column_double(row, 4);
                money.assegniLire += sqlite3_column_double(row, 5);
                money.assegniEuro += sqlite3_column_double(row, 6);
                return;
            }
            Bonifico transfer { abicab, account, {}, sqlite3_column_double(row, 4) };
            transfer.descrizioneConto = accounts.value(transfer.conto());
            money.bonifici.append(transfer);
        });
        forEachDetail(m_cheques, journal, date,
            [](sqlite3_stmt*, RegistrazioneGiornale& registration) { ++registration.denaro.numeroAssegni; });
    }

    sqlite3* m_db;
    sqlite3_stmt* m_agency;
    sqlite3_stmt* m_headers;
    sqlite3_stmt* m_columnNames;
    sqlite3_stmt* m_reason;
    sqlite3_stmt* m_agent;
    sqlite3_stmt* m_columns;
    sqlite3_stmt* m_accounts;
    sqlite3_stmt* m_money;
    sqlite3_stmt* m_cheques;
    QHash<int, qsizetype> m_places;
    QMap<QString, QString> m_columnName;
};

void writePdf(const GiornaleCassa& journal)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    StampaGiornale(journal).scriviPdf(buffer);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc > 1)
        archiveRows /= std::max(1, QByteArray(argv[1]).toInt());

    QTemporaryDir folder;
    std::unique_ptr<Session> session = bench::freshArchive(folder.path());
    sqlite3* db = nullptr;
    check(sqlite3_open((folder.path() + "/Telmar/tabelle.sqlite").toUtf8().constData(), &db), db);
    std::printf("filling %d Movimenti, Colonne and Finanziario rows in %s...\n", days() * perDay * desks,
        qPrintable(folder.path()));
    fillArchive(db);

    std::vector<double> oursRead, oursAll, directRead, directAll;
    DirectJournal direct(db);
    for (int round = 0; round < rounds; ++round) {
        GiornaleCassa giornale;
        oursRead.push_back(seconds([&] { giornale = LetturaGiornale(*session).leggi(1, measuredDay()); }));
        oursAll.push_back(seconds([&] { writePdf(LetturaGiornale(*session).leggi(1, measuredDay())); }));
        GiornaleCassa directly;
        directRead.push_back(seconds([&] { directly = direct.read(1, measuredDay()); }));
        directAll.push_back(seconds([&] { writePdf(direct.read(1, measuredDay())); }));
        if (round == 0)
            std::printf("the day: %d registrations, %d read directly, %.2f and %.2f euro in the totals\n",
                int(giornale.registrazioni.size()), int(directly.registrazioni.size()), giornale.totali.contanteEuro,
                directly.totali.contanteEuro);
    }
    std::printf("%-58s %10s %10s %7s\n", "measure (median of 7)", "ours", "direct", "ratio");
    std::printf("%-58s %8.1f ms %8.1f ms %7.2f\n", "read the day's rows", median(oursRead) * 1e3,
        median(directRead) * 1e3, median(oursRead) / median(directRead));
    std::printf("%-58s %8.1f ms %8.1f ms %7.2f\n", "read and write the PDF (goal: ratio 2 at most)",
        median(oursAll) * 1e3, median(directAll) * 1e3, median(oursAll) / median(directAll));
    sqlite3_close(db);
    return 0;
}
