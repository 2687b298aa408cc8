#pragma once

#include "posting/TestataRegistrazione.h"

#include <optional>

namespace orvane {

class Table;

// The archive rows that every registration writes from the work tables. Each
// row is appended and stored at once; the caller holds the transaction.

// The registration key of the stored Movimenti row into a row being added.
void ScriviChiaveRegistrazione(Table& riga, const TestataRegistrazione& testata);

// The desk's counter plus one, read with the agency record locked against
// other workstations until the transaction ends; the table stays open on it.
int NumeroRegistrazioneBloccato(Table& agenzia, int cassa);

// The desk's counter, still locked since it was read, takes the number
// booked; the table is closed.
void AvanzaNumeroRegistrazione(Table& agenzia, int cassa, int numero);

// The Movimenti row from the header work row, under the given number.
TestataRegistrazione ScriviMovimento(Table& movimentiTmp, Table& movimenti, int numero, double totale);

// The registration key, reason and agent of the current Movimenti row.
TestataRegistrazione LeggiTestata(Table& movimenti);

// The posting's token beside the registration it books, in its transaction.
void ScriviToken(Table& token, const QString& valore, const TestataRegistrazione& testata);

// The registration booked under the token, if one was.
std::optional<TestataRegistrazione> RegistrazioneDelToken(Table& token, Table& movimenti, const QString& valore);

// The rows of Finanziario in one insert: the cash drawer's, only when it
// holds an amount, then one per bank transfer.
void ScriviFinanziario(
    Table& cassettoTmp, Table& finanziarioTmp, Table& finanziario, const TestataRegistrazione& testata);

// One Assegni row per cheque.
void ScriviAssegni(Table& assegniTmp, Table& assegni, const TestataRegistrazione& testata);

} // namespace orvane
