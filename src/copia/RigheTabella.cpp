/*
 * Streams one table through a single select, run by the constructor and advanced by prossima,
 * which overwrites the same value buffer for each row, so a caller must use or copy the values
 * before asking for the next.
 */
#include "RigheTabella.h"

#include "archive/Database.h"
#include "archive/SqlStatement.h"

namespace orvane {

namespace {

QString selezione(const TableDefinition& definizione)
{
    return QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
        .arg(columnList(definizione.fields), checkedIdentifier(definizione.name), rowOrderColumn(definizione));
}

} // namespace

RigheTabella::RigheTabella(Database& database, const TableDefinition& definizione)
    : m_database(database)
    , m_definizione(definizione)
    , m_statement(database.prepare(selezione(definizione)))
{
    if (!m_statement->exec())
        m_database.fail(m_statement->error(), definizione.name);
    m_valori.resize(definizione.fields.size());
}

RigheTabella::~RigheTabella() = default;

bool RigheTabella::prossima()
{
    // A false next can mean the end or a failed read; check tells them apart before the end is
    // reported.
    if (!m_statement->next()) {
        m_database.check(*m_statement, m_definizione.name);
        m_statement->finish();
        return false;
    }
    const SqlDriver& driver = m_database.driver();
    for (qsizetype i = 0; i < m_definizione.fields.size(); ++i)
        m_valori[i] = driver.readValue(*m_statement, int(i), m_definizione.fields[i].type);
    return true;
}

} // namespace orvane
