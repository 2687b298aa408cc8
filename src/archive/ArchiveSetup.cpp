#include "ArchiveSetup.h"

#include "Aliases.h"
#include "Database.h"
#include "Session.h"
#include "TableDefinition.h"
#include "Transaction.h"

#include <list>

namespace orvane {

QStringList createMissingTables(Session& session)
{
    QList<Location> locations {Location::Archive, Location::Local};
    if (session.findAlias(aliasTelmarStorico))
        locations.append(Location::Historical);

    // Aliases sharing a location share one connection, hence one transaction.
    std::list<Transaction> transactions;
    QList<Database*> inTransaction;
    QStringList created;
    for (Location location : locations) {
        const QString alias = aliasOf(location);
        Database& database = session.database(alias);
        if (!inTransaction.contains(&database)) {
            transactions.emplace_back(database);
            inTransaction.append(&database);
        }
        for (const TableDefinition& definition : tableDefinitions()) {
            if (!definition.locations.contains(location) || database.tableExists(definition.name))
                continue;
            database.createTable(definition);
            created.append(alias + QStringLiteral(": ") + definition.name);
        }
    }
    for (Transaction& transaction : transactions)
        transaction.commit();
    return created;
}

} // namespace orvane
