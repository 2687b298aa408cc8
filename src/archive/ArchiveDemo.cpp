/*
 * Writes a small set of linked sample rows and can tell whether the archive already has data.
 * fillDemoArchive() opens the transactions, while fillArchive() and fillHistorical() supply the
 * rows as plain value lists that appendRows() matches to field names by position. Dates are
 * counted back from today, so the sample looks recent whenever it is made. The rows refer to each
 * other by repeated codes and numbers, so a value changed in one table may need the same change in
 * another. fillDemoArchive() does not look for existing rows itself; a caller that cares asks
 * archiveHoldsData() first.
 */
#include "ArchiveDemo.h"

#include "Aliases.h"
#include "Database.h"
#include "Session.h"
#include "Table.h"
#include "Transaction.h"

#include <QDate>

namespace orvane {

namespace {

using Rows = QList<QVariantList>;

// Appends one row per list of values, given in the order of the names.
int appendRows(
    Session& session, const QString& alias, const QString& table, const QStringList& fields, const Rows& rows)
{
    Table target(session, alias, table);
    target.open();
    for (const QVariantList& values : rows) {
        target.append();
        // The loop follows the field names, not the values: a row that is too short gives invalid
        // variants for its last fields, and surplus values are ignored.
        for (int i = 0; i < fields.size(); ++i)
            target.fieldByName(fields[i]).setValue(values.value(i));
        target.post();
    }
    return int(rows.size());
}

// Three rows in Zone read as "Zone", the alias in brackets, then "3 righe"; a single row reads "1
// riga".
QString describeFill(const QString& alias, const QString& table, int rows)
{
    return QStringLiteral("%1 (%2): %3 %4").arg(table, alias).arg(rows).arg(rows == 1 ? "riga" : "righe");
}

// The fifteen values stand in the order of receiptFields. Every receipt belongs to Cassa 1, has
// its Scadenza 20 days before the registration and is collected on the registration day itself;
// NumeroIP and R23 are left as empty text.
QVariantList receipt(int numero, const QDate& data, const char* polizza, const char* quietanza, const char* ramo,
    const char* zona, double premio, double mora, const char* cognome, const char* esito)
{
    return { 1, numero, data, polizza, quietanza, ramo, data.addDays(-20), zona, data, premio, mora, "", cognome, "",
        esito };
}

// Paired by position with the list built by receipt(): a name added or moved here needs the same
// change there, or values land in the wrong fields.
const QStringList receiptFields { "Cassa", "NumeroRegistrazione", "DataRegistrazione", "Polizza", "Quietanza", "Ramo",
    "Scadenza", "Zona", "DataIncasso", "Premio", "Mora", "NumeroIP", "Cognome", "R23", "Esito" };

QStringList fillArchive(Session& session)
{
    const QDate today = QDate::currentDate();
    // Receipts are registered from 30 to 22 days ago, the latest at earlier plus 8.
    const QDate earlier = today.addDays(-30);
    QStringList made;
    // Writes to the main archive and notes the result, so the returned lines follow the order of
    // the calls below.
    auto fill = [&](const QString& table, const QStringList& fields, const Rows& rows) {
        made.append(describeFill(aliasTelmar, table, appendRows(session, aliasTelmar, table, fields, rows)));
    };

    // NumRegCassa1 is 120 because the Movimenti row further down uses number 120 on Cassa 1; the
    // two must change together.
    fill("IntestazioneAgenzia",
        { "MastroContoAgenti", "AnnoDiLavoro", "CassaOperativa", "CodiceAgente", "DescrizioneAG", "Indirizzo", "Citta",
            "CAP", "Provincia", "CodFisc", "PIva", "FlagLettore", "PortaCom", "FlagCoge", "NumRegCassa1",
            "NumRegCassa2", "NumRegCassa3", "NumRegCassa4", "NumRegCassa9", "DataCassa4", "DataCassa9", "DataDiLavoro",
            "ValoreEuro" },
        { { "2005", QString::number(today.year()), 1, "0123", "AGENZIA ORVANE DI PROVA", "VIA DEI MILLE 12", "BOLOGNA",
            "40121", "BO", "00000000000000AA", "00000000000", "NO", 1, "SI", 120, 45, 0, 0, 0, today, today, today,
            1936.27 } });

    // The code AGEN is the one that the Colonne row below refers to.
    fill("DsColonne", { "Visualizzazione", "Colonna", "Descrizione" },
        { { 1, "AGEN", "CONTO AGENTI" }, { 2, "PREM", "PREMI INCASSATI" }, { 3, "SINI", "SINISTRI PAGATI" },
            { 4, "SPES", "SPESE DI AGENZIA" }, { 5, "DIRI", "DIRITTI DI POLIZZA" } });

    fill("Zone", { "CodiceZona", "Descrizione", "CodiceProduttore", "NominativoProduttore" },
        { { "0001", "BOLOGNA CENTRO", "0010", "ROSSI MARIO" }, { "0002", "BOLOGNA NORD", "0011", "BIANCHI LUCIA" },
            { "0003", "IMOLA", "0012", "VERDI PAOLO" } });

    // Codice is a number here, while Zone holds the same producer as four-digit text: 10 goes with
    // "0010", and the names agree.
    fill("Produttori", { "Codice", "Nominativo", "Citta", "Ritenuta" },
        { { 10, "ROSSI MARIO", "BOLOGNA", 50.0 }, { 11, "BIANCHI LUCIA", "BOLOGNA", 50.0 },
            { 12, "VERDI PAOLO", "IMOLA", 20.0 } });

    // MO34 must stay in this list, as the three settlement rows at the end carry it.
    fill("CausaliMastrino", { "Causale", "Descrizione" },
        { { "MO01", "RIPORTO SALDI" }, { "MO02", "INCASSO RENDICONTO AGENTE" }, { "MO10", "PAGAMENTO SINISTRI" },
            { "MO25", "SISTEMAZIONE ANTICIPI" }, { "MO34", "RECUPERO ANTICIPI DA AGENTI" } });

    // The row with CAB "00000" names the bank itself, the others its branches.
    fill("Abi", { "ABI", "CAB", "Banca", "Filiale" },
        { { "0901", "00000", "BANCA DEL RENO", "DIREZIONE GENERALE" },
            { "0901", "02400", "BANCA DEL RENO", "BOLOGNA SEDE" }, { "0901", "36750", "BANCA DEL RENO", "IMOLA" },
            { "0902", "00000", "CASSA DI RISPARMIO DEL SANTERNO", "DIREZIONE GENERALE" },
            { "0902", "02401", "CASSA DI RISPARMIO DEL SANTERNO", "BOLOGNA AG. 1" } });

    // Each ABI and CAB pair repeats a branch listed in Abi, such as 0901 with 02400 for the
    // Bologna office.
    fill("ContiCorrentiBancari", { "NumeroCC", "ABI", "CAB", "Descrizione", "Ragioneria" },
        { { "000000012345", "0901", "02400", "C/C ORDINARIO BANCA DEL RENO", 1 },
            { "000000067890", "0902", "02401", "C/C PREMI CR SANTERNO", 1 } });

    fill("PianoConti", { "Mastro", "Conto", "Descrizione", "Tipo" },
        { { "10", "010001", "CASSA CONTANTI", "P" }, { "10", "020001", "BANCA DEL RENO C/C", "P" },
            { "10", "020002", "CR SANTERNO C/C", "P" }, { "20", "050010", "AGENTE ROSSI MARIO", "P" },
            { "20", "050011", "AGENTE BIANCHI LUCIA", "P" }, { "20", "050012", "AGENTE VERDI PAOLO", "P" },
            { "40", "010001", "PROVVIGIONI PASSIVE", "E" }, { "50", "010001", "PREMI INCASSATI", "R" } });

    // An account here is Mastro followed by Conto from PianoConti: "10010001" is "10" plus
    // "010001", the cash account. Each reason has one side marked "d" and the other "a".
    fill("CausaliCoge", { "Codice", "Classe", "Descrizione", "DaAv1", "Conto1", "DaAv2", "Conto2" },
        { { "001", "AG", "VERSAMENTO DA AGENTE", "a", "20050000", "d", "10010001" },
            { "002", "AG", "ANTICIPO AD AGENTE", "d", "20050000", "a", "10010001" },
            { "010", "GC", "VERSAMENTO IN BANCA", "d", "10020001", "a", "10010001" },
            { "020", "PR", "PREMI INCASSATI", "d", "10010001", "a", "50010001" } });

    // Six receipts over four registrations: 101 and 103 hold two each, told apart by Quietanza.
    // Only the second receipt of 103 has Esito "I", and the rows that follow settle it.
    fill("Titoli", receiptFields,
        { receipt(101, earlier, "00012345", "0000000001", "30", "0001", 250.00, 0, "FERRARI GIOVANNI", "A"),
            receipt(101, earlier, "00012345", "0000000002", "30", "0001", 250.00, 5.20, "FERRARI GIOVANNI", "A"),
            receipt(102, earlier.addDays(3), "00023456", "0000000001", "10", "0002", 480.50, 0, "ESPOSITO ANNA", "A"),
            receipt(
                103, earlier.addDays(5), "00034567", "0000000001", "31", "0003", 1210.00, 12.10, "RUSSO LUIGI", "A"),
            receipt(103, earlier.addDays(5), "00034567", "0000000002", "31", "0003", 1210.00, 0, "RUSSO LUIGI", "I"),
            receipt(104, earlier.addDays(8), "00045678", "0000000001", "30", "0001", 96.00, 0, "COLOMBO SARA", "A") });

    // The registration that settled the receipt at "I", in cash: the last
    // number of desk 1.
    const QDate settled = earlier.addDays(6);
    // The total of 1210.00 is the premium of the receipt at "I", which has no Mora. The date falls
    // one day after that receipt was registered.
    fill("Movimenti",
        { "Cassa", "NumeroRegistrazione", "DataRegistrazione", "CausaleMastrino", "TotaleOperazione", "DataOperazione",
            "DescrizioneOperazione", "Storno", "Stornato" },
        { { 1, 120, settled, "MO34", 1210.00, settled, "SALDO ANTICIPO RUSSO", false, false } });
    // Polizza and Quietanza point back to the settled receipt, while Cassa, number and date tie
    // this row to the Movimenti one.
    fill("Colonne",
        { "Cassa", "NumeroRegistrazione", "DataRegistrazione", "Colonna", "Polizza", "Quietanza",
            "DescrizioneOperazione", "ColonnaEntrata", "CausaleMastrino" },
        { { 1, 120, settled, "AGEN", "00034567", "0000000002", "RUSSO LUIGI", 1210.00, "MO34" } });
    // The same 1210.00 appears once more, wholly under ContanteEuro, so the payment matches the
    // total of the registration.
    fill("Finanziario",
        { "Cassa", "NumeroRegistrazione", "DataRegistrazione", "ABICAB", "NumeroCC", "Ragioneria", "CausaleMastrino",
            "DataValuta", "DataEC", "ContanteLire", "ContanteEuro", "AssegnoLire", "AssegnoEuro" },
        { { 1, 120, settled, "000000001", "00000000000000000000", 1, "MO34", settled, settled, 0, 1210.00, 0, 0 } });
    return made;
}

// Policy 00012345 appears here a year earlier at 230.00 and in the main archive at 250.00, which
// gives one customer a history across both.
QStringList fillHistorical(Session& session)
{
    const QDate older = QDate::currentDate().addYears(-1);
    const int rows = appendRows(session, aliasTelmarStorico, "Titoli", receiptFields,
        { receipt(12, older, "00012345", "0000000001", "30", "0001", 230.00, 0, "FERRARI GIOVANNI", "A"),
            receipt(15, older.addDays(10), "00056789", "0000000001", "10", "0002", 310.75, 0, "GALLO MARCO", "A") });
    return { describeFill(aliasTelmarStorico, QStringLiteral("Titoli"), rows) };
}

} // namespace

// Stops at the first table with a row. Tables defined only for other locations are skipped, so
// local work data does not count.
bool archiveHoldsData(Session& session)
{
    for (const TableDefinition& definition : tableDefinitions()) {
        if (!definition.locations.contains(Location::Archive))
            continue;
        Table table(session, aliasTelmar, definition.name);
        table.open();
        if (!table.isEmpty())
            return true;
    }
    return false;
}

QStringList fillDemoArchive(Session& session)
{
    // Opened before the first row, so that all the tables of the main archive are committed
    // together.
    Transaction archive(session.database(aliasTelmar));
    QStringList made = fillArchive(session);
    if (session.findAlias(aliasTelmarStorico)) {
        Database& historical = session.database(aliasTelmarStorico);
        // Two aliases may lead to the same Database, and that object refuses to begin a
        // transaction while one is open. The addresses are compared so that the historical rows
        // then join the transaction already running.
        if (&historical == &session.database(aliasTelmar)) {
            made += fillHistorical(session);
        } else {
            Transaction transaction(historical);
            made += fillHistorical(session);
            transaction.commit();
        }
    }
    // Historical rows on a connection of their own are already committed by now; the two locations
    // do not succeed or fail as one.
    archive.commit();
    return made;
}

} // namespace orvane
