/*
 * Reads a cash desk's next registration number and working date from the agency record, and works
 * out from the table definition alone which desks have a counter. Each reading holds a guard that
 * opens the table and leaves it closed, so a caller that had it open must reopen it.
 */
#include "NumeriCassa.h"

#include "archive/StorageError.h"
#include "archive/Table.h"
#include "archive/TableDefinition.h"

namespace orvane {

namespace {

const QString tabellaAgenzia = QStringLiteral("IntestazioneAgenzia");
const QString prefissoContatore = QStringLiteral("NumRegCassa");

// Opens the table on its only record and closes it on the way out, whatever
// happens in between. A table without the record is an error.
class OpenRecord {
public:
    explicit OpenRecord(Table& table)
        : m_table(table)
    {
        m_table.close();
        m_table.open();
        if (m_table.isEmpty()) {
            // A constructor that throws gets no destructor call, so the table is closed here
            // first.
            m_table.close();
            throw StorageError(StorageError::Kind::State,
                QStringLiteral("La tabella %1 non contiene il record dell'agenzia").arg(m_table.tableName()));
        }
    }
    ~OpenRecord() { m_table.close(); }
    OpenRecord(const OpenRecord&) = delete;
    OpenRecord& operator=(const OpenRecord&) = delete;

private:
    Table& m_table;
};

} // namespace

QString campoNumRegCassa(int cassa)
{
    return prefissoContatore + QString::number(cassa);
}

bool cassaConContatore(int cassa)
{
    return findTableDefinition(tabellaAgenzia)->findField(campoNumRegCassa(cassa)) != nullptr;
}

QString elencoCasseConContatore()
{
    QStringList casse;
    for (const FieldDefinition& campo : findTableDefinition(tabellaAgenzia)->fields) {
        if (campo.name.startsWith(prefissoContatore))
            casse.append(campo.name.mid(prefissoContatore.size()));
    }
    // The last desk is taken off to follow " e ": with 1, 2, 3, 4 and 9 the join gives "1, 2, 3,
    // 4" and 9 is added after it.
    const QString ultima = casse.takeLast();
    return casse.join(QStringLiteral(", ")) + QStringLiteral(" e ") + ultima;
}

namespace {

// The desk's next number and working date in the open record.
int numeroNelRecord(Table& agenzia, int cassa)
{
    // A counter at 41 gives 42, and gives it again until the stored counter changes.
    return agenzia.fieldByName(campoNumRegCassa(cassa)).asInteger() + 1;
}

QDate dataNelRecord(Table& agenzia, int cassa)
{
    switch (cassa) {
    case 4:
        return agenzia.fieldByName(QStringLiteral("DataCassa4")).asDate();
    case 9:
        return agenzia.fieldByName(QStringLiteral("DataCassa9")).asDate();
    default:
        // A desk without a counter gets this date too, with no error.
        return agenzia.fieldByName(QStringLiteral("DataDiLavoro")).asDate();
    }
}

} // namespace

int LeggiNumRegCassa(Table& agenzia, int cassa)
{
    OpenRecord record(agenzia);
    return numeroNelRecord(agenzia, cassa);
}

QDate DataDiCassa(Table& agenzia, int cassa)
{
    OpenRecord record(agenzia);
    return dataNelRecord(agenzia, cassa);
}

NumeroEDataDiCassa LeggiNumeroEDataDiCassa(Table& agenzia, int cassa)
{
    OpenRecord record(agenzia);
    // Read before the date, so a desk without a counter fails here.
    const int numero = numeroNelRecord(agenzia, cassa);
    return { numero, dataNelRecord(agenzia, cassa) };
}

} // namespace orvane
