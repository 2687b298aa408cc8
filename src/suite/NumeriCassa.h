#pragma once

#include <QDate>

namespace orvane {

class Table;

// The registration counter and the working date of a cash desk, kept in the
// one record of the agency table. Each routine opens the table it is given,
// works on its record and closes it again.

// The next registration number of the desk: its counter plus one. Nothing is
// written. A desk without a counter field raises the missing-field error.
int LeggiNumRegCassa(Table& agenzia, int cassa);

// The working date of the desk: DataCassa4 for desk 4, DataCassa9 for desk 9,
// DataDiLavoro for every other desk.
QDate DataDiCassa(Table& agenzia, int cassa);

// Both of them from one reading of the record, for a new registration's
// header.
struct NumeroEDataDiCassa {
    int numero = 0;
    QDate data;
};
NumeroEDataDiCassa LeggiNumeroEDataDiCassa(Table& agenzia, int cassa);

// Name of the counter field of a desk, "NumRegCassa" followed by its number.
QString campoNumRegCassa(int cassa);

// Whether the agency table has a counter field for the desk: the desks the
// agency has are those, and only they post and have a journal.
bool cassaConContatore(int cassa);

// Those desks as the messages name them: "1, 2, 3, 4 e 9".
QString elencoCasseConContatore();

} // namespace orvane
