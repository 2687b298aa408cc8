/*
 * Reads one desk's cash journal for one day through prepared statements and builds the same
 * GiornaleCassa the journal itself returns. The constructor prepares the statements once; read()
 * then runs them inside one transaction: agency, registrations and, if there are any, names and
 * details. The registrations come first because they fill m_places, which the detail rows use to
 * find the registration they belong to. The column names come before the column rows, which look
 * them up in m_columnName. The totals are worked out last, after the transaction has ended.
 */
#pragma once

#include "journal/GiornaleCassa.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QMap>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <variant>

namespace orvane::bench {

// A value bound to a statement of the direct journal: a number or a text.
using DirectValue = std::variant<int, QByteArray>;

// The journal's reads done directly, by the same statements on an engine's
// own library, on one read transaction: the agency row, the day's
// registrations, the names of the columns, reasons and agents, the column
// rows, the bank accounts and the money rows; the totals summed as the
// journal sums them. Source is the engine: it prepares the statements
// (written with "?" placeholders), runs one with its values, handing each
// row to a callback, and begins and ends the read transaction; a row reads
// text(column), real(column), integer(column) and boolean(column).
template <typename Source> class DirectJournal {
public:
    // Keeps only a reference to the source, which must outlive this object. The callbacks read
    // columns by position, so a change to a SELECT list must be matched in the row.text(n) and
    // row.real(n) calls that read it.
    explicit DirectJournal(Source& source)
        : m_source(source)
    {
        m_agency = source.prepare("SELECT DescrizioneAG, Indirizzo, CAP, Citta, Provincia, CodFisc, PIva, ValoreEuro "
                                  "FROM IntestazioneAgenzia");
        // The order by number is relied on later: forEachDetail takes the first and last
        // registrations as the lowest and highest numbers of the day.
        m_headers = source.prepare(
            "SELECT NumeroRegistrazione, CausaleMastrino, DescrizioneOperazione, Agente, TotaleOperazione, Stornato "
            "FROM Movimenti WHERE Cassa = ? AND DataRegistrazione = ? ORDER BY NumeroRegistrazione");
        // This order becomes the list of column codes that read() hands to calcolaTotali.
        m_columnNames = source.prepare("SELECT Colonna, Descrizione FROM DsColonne ORDER BY Visualizzazione");
        m_reason = source.prepare("SELECT Descrizione FROM CausaliMastrino WHERE Causale = ?");
        m_agent = source.prepare("SELECT Nominativo FROM Produttori WHERE Codice = ?");
        // One statement fetches the column rows of the whole day by number range, instead of one
        // query for each registration; Riga keeps the lines of a registration in order.
        m_columns = source.prepare(
            "SELECT NumeroRegistrazione, Colonna, Polizza, Quietanza, DescrizioneOperazione, ColonnaEntrata, "
            "ColonnaUscita FROM Colonne WHERE Cassa = ? AND NumeroRegistrazione BETWEEN ? AND ? AND "
            "DataRegistrazione = ? ORDER BY NumeroRegistrazione, Riga");
        m_accounts = source.prepare("SELECT ABI, CAB, NumeroCC, Descrizione FROM ContiCorrentiBancari");
        // orv_rid settles the order of several money rows of one registration, and so the order in
        // which its transfers are listed.
        m_money = source.prepare(
            "SELECT NumeroRegistrazione, ABICAB, NumeroCC, ContanteLire, ContanteEuro, AssegnoLire, AssegnoEuro "
            "FROM Finanziario WHERE Cassa = ? AND NumeroRegistrazione BETWEEN ? AND ? AND DataRegistrazione = ? "
            "ORDER BY NumeroRegistrazione, orv_rid");
        // Only the number is selected, since the cheques are counted and not listed.
        m_cheques = source.prepare(
            "SELECT NumeroRegistrazione FROM Assegni WHERE Cassa = ? AND NumeroRegistrazione BETWEEN ? AND ? AND "
            "DataRegistrazione = ? ORDER BY NumeroRegistrazione");
    }

    GiornaleCassa read(int desk, const QDate& day)
    {
        GiornaleCassa journal;
        journal.cassa = desk;
        journal.data = day;
        // The object can be read from repeatedly, and positions left by an earlier day would
        // attach detail rows to the wrong registrations.
        m_places.clear();
        const QByteArray date = day.toString(Qt::ISODate).toUtf8();
        m_source.begin();
        readAgency(journal);
        readHeaders(journal, date);
        QStringList order;
        // A day without registrations skips the names and details: forEachDetail calls first() and
        // last(), which need a list that is not empty. The order then stays empty too.
        if (!journal.registrazioni.isEmpty()) {
            order = readNames(journal);
            readDetails(journal, date);
        }
        m_source.end();
        journal.calcolaTotali(order);
        return journal;
    }

private:
    using Statement = typename Source::Statement;
    using Row = typename Source::Row;

    void forEachRow(
        Statement statement, std::initializer_list<DirectValue> values, const std::function<void(const Row&)>& row)
    {
        m_source.forEachRow(statement, values, row);
    }

    // If the table has no row, the callback never runs and the heading keeps its initial values.
    void readAgency(GiornaleCassa& journal)
    {
        forEachRow(m_agency, {}, [&journal](const Row& row) {
            IntestazioneGiornale& header = journal.intestazione;
            header.agenzia = row.text(0).trimmed();
            header.indirizzo
                = IntestazioneGiornale::indirizzoSuUnaRiga(row.text(1), row.text(2), row.text(3), row.text(4));
            header.codiceFiscale = row.text(5).trimmed();
            header.partitaIva = row.text(6).trimmed();
            header.valoreEuro = row.real(7);
        });
    }

    void readHeaders(GiornaleCassa& journal, const QByteArray& date)
    {
        forEachRow(m_headers, { journal.cassa, date }, [this, &journal](const Row& row) {
            RegistrazioneGiornale registration;
            registration.numero = row.integer(0);
            registration.causale = row.text(1).trimmed();
            registration.descrizione = row.text(2).trimmed();
            registration.agente = row.text(3).trimmed();
            registration.totale = row.real(4);
            registration.stornata = row.boolean(5);
            // The size before the append is the index the registration is about to take: the first
            // one is stored at place 0. Swapping this line with the append would shift every place
            // by one.
            m_places.insert(registration.numero, journal.registrazioni.size());
            journal.registrazioni.append(registration);
        });
    }

    // The names of the columns, in their order, and of the reasons and
    // agents the registrations use, each looked up once.
    QStringList readNames(GiornaleCassa& journal)
    {
        QStringList order;
        forEachRow(m_columnNames, {}, [this, &order](const Row& row) {
            order.append(row.text(0).trimmed());
            // The key is the trimmed code, and readDetails trims its code as well, so padded
            // values still match.
            m_columnName.insert(order.last(), row.text(1).trimmed());
        });
        // These caches keep a query from being repeated: if 500 registrations share the reason
        // MO34, its description is read once. A code that has no row is remembered too, with an
        // empty text.
        QHash<QString, QString> reasons;
        QHash<QString, QString> agents;
        for (RegistrazioneGiornale& registration : journal.registrazioni) {
            if (!reasons.contains(registration.causale))
                reasons.insert(registration.causale, firstText(m_reason, registration.causale.toUtf8()));
            registration.descrizioneCausale = reasons.value(registration.causale);
            bool numeric = false;
            // The agent's code is text in Movimenti but is bound as a number against Produttori.
            // An empty or non-numeric code fails the conversion, and the registration is left
            // without an agent's name.
            const int code = registration.agente.toInt(&numeric);
            if (!numeric)
                continue;
            if (!agents.contains(registration.agente))
                agents.insert(registration.agente, firstText(m_agent, code));
            registration.nominativoAgente = agents.value(registration.agente);
        }
        return order;
    }

    // Returns the trimmed first column of the first row, or an empty string if there is none. The
    // callback cannot stop the source, so any further rows are still walked but ignored.
    QString firstText(Statement statement, const DirectValue& value)
    {
        QString found;
        bool first = true;
        forEachRow(statement, { value }, [&](const Row& row) {
            if (first)
                found = row.text(0).trimmed();
            first = false;
        });
        return found;
    }

    // The day's rows of a registration table, each given with its
    // registration.
    void forEachDetail(Statement statement, GiornaleCassa& journal, const QByteArray& date,
        const std::function<void(const Row&, RegistrazioneGiornale&)>& detail)
    {
        // The values follow the placeholders of the three detail statements: desk, lowest number,
        // highest number, date. All three must keep this order, and have the registration number
        // as column 0.
        forEachRow(statement,
            { journal.cassa, journal.registrazioni.first().numero, journal.registrazioni.last().numero, date },
            [&](const Row& row) {
                const auto place = m_places.constFind(row.integer(0));
                // A row in the range whose number is not among the day's registrations is skipped.
                if (place != m_places.cend())
                    detail(row, journal.registrazioni[*place]);
            });
    }

    void readDetails(GiornaleCassa& journal, const QByteArray& date)
    {
        forEachDetail(m_columns, journal, date, [this](const Row& row, RegistrazioneGiornale& registration) {
            RigaGiornale line;
            line.colonna = row.text(1).trimmed();
            // A code that is not in DsColonne gets an empty name.
            line.descrizioneColonna = m_columnName.value(line.colonna);
            line.polizza = row.text(2).trimmed();
            line.quietanza = row.text(3).trimmed();
            line.descrizione = row.text(4).trimmed();
            line.entrata = row.real(5);
            line.uscita = row.real(6);
            registration.colonne.append(line);
        });
        QHash<QString, QString> accounts;
        forEachRow(m_accounts, {}, [&accounts](const Row& row) {
            // The key joins ABI, CAB and account number, such as 090102400/000000012345. It has to
            // have the same form as the text of transfer.conto(), which is used for the lookup
            // below.
            accounts.insert(row.text(0) + row.text(1) + QLatin1Char('/') + row.text(2), row.text(3).trimmed());
        });
        forEachDetail(m_money, journal, date, [&accounts](const Row& row, RegistrazioneGiornale& registration) {
            DenaroRegistrazione& money = registration.denaro;
            const QString abicab = row.text(1);
            const QString account = row.text(2);
            // This pair of bank code and account marks money held as cash or cheques, not a bank
            // transfer. The amounts are added up because a registration may have more than one
            // such row.
            if (abicab == QLatin1String("000000001") && account == QLatin1String("00000000000000000000")) {
                money.contanteLire += row.real(3);
                money.contanteEuro += row.real(4);
                money.assegniLire += row.real(5);
                money.assegniEuro += row.real(6);
                return;
            }
            // For any other account the row becomes one transfer, whose amount is taken from
            // ContanteEuro.
            Bonifico transfer { abicab, account, {}, row.real(4) };
            transfer.descrizioneConto = accounts.value(transfer.conto());
            money.bonifici.append(transfer);
        });
        forEachDetail(m_cheques, journal, date,
            [](const Row&, RegistrazioneGiornale& registration) { ++registration.denaro.numeroAssegni; });
    }

    Source& m_source;
    Statement m_agency {};
    Statement m_headers {};
    Statement m_columnNames {};
    Statement m_reason {};
    Statement m_agent {};
    Statement m_columns {};
    Statement m_accounts {};
    Statement m_money {};
    Statement m_cheques {};
    // Registration number to index in journal.registrazioni, valid for the read in progress only.
    QHash<int, qsizetype> m_places;
    // Column code to name, filled by readNames; a later read replaces the names of codes it meets
    // again.
    QMap<QString, QString> m_columnName;
};

} // namespace orvane::bench
