#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace orvane {

class Table;

// What the main screens read from the agency record when they start: the
// agency's description, the operative cash desk with its working date, the
// lire for one euro and the ledger switch.
struct DatiAgenzia {
    QString descrizione; // DescrizioneAG, status panel 0
    int cassa = 0; // CassaOperativa
    QDate dataCassa; // the desk's working date
    QString testoCassa; // "Cassa 1 - 07/03/2026", status panel 1
    double valoreEuro = 0; // ValoreEuro
    bool aggancioAbilitato = false; // FlagCoge is "SI"
};

// Reads the record of the agency table, which is opened and closed again;
// none when the table holds no record.
std::optional<DatiAgenzia> LeggiDatiAgenzia(Table& agenzia);

// "Cassa " + desk + " - " + the date in the short date format with the year
// in full.
QString TestoCassa(int cassa, const QDate& data);

} // namespace orvane
