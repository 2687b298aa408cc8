#include "NumeriCassa.h"

#include "archive/StorageError.h"
#include "archive/Table.h"

namespace orvane {

namespace {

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
    return QStringLiteral("NumRegCassa%1").arg(cassa);
}

int LeggiNumRegCassa(Table& agenzia, int cassa)
{
    OpenRecord record(agenzia);
    return agenzia.fieldByName(campoNumRegCassa(cassa)).asInteger() + 1;
}

QDate DataDiCassa(Table& agenzia, int cassa)
{
    OpenRecord record(agenzia);
    switch (cassa) {
    case 4:
        return agenzia.fieldByName(QStringLiteral("DataCassa4")).asDate();
    case 9:
        return agenzia.fieldByName(QStringLiteral("DataCassa9")).asDate();
    default:
        return agenzia.fieldByName(QStringLiteral("DataDiLavoro")).asDate();
    }
}

} // namespace orvane
