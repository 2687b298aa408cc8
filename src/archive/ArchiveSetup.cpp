/*
 * Brings the tables of a session's locations in line with tableDefinitions().
 * createMissingTables() skips tables that exist and updateExistingTables() skips those that do
 * not, so together they cover both cases. Creation keeps the transactions of all locations open
 * until every table is made, whereas updating finishes one location before it starts the next.
 */
#include "ArchiveSetup.h"

#include "Aliases.h"
#include "Database.h"
#include "Session.h"
#include "TableDefinition.h"
#include "Transaction.h"

#include <list>

namespace orvane {

namespace {

QList<Location> sessionLocations(const Session& session)
{
    QList<Location> locations { Location::Archive, Location::Local };
    if (session.findAlias(aliasTelmarStorico))
        locations.append(Location::Historical);
    return locations;
}

} // namespace

QStringList createMissingTables(Session& session)
{
    const QList<Location> locations = sessionLocations(session);

    // Every location is checked, then reached, before anything is created,
    // so that an unusable one leaves the others untouched: no folder, file
    // or schema of an earlier location is made. Aliases sharing a location
    // share one connection, hence one transaction.
    for (Location location : locations)
        session.checkLocation(aliasOf(location));
    QList<Database*> databases;
    for (Location location : locations)
        databases.append(&session.database(aliasOf(location)));
    // A list never moves its elements as it grows, so each open transaction stays where it was
    // built.
    std::list<Transaction> transactions;
    QList<Database*> inTransaction;
    for (Database* database : databases) {
        // A Database refuses a second transaction while one is open, so a shared connection enters
        // only once.
        if (!inTransaction.contains(database)) {
            transactions.emplace_back(*database);
            inTransaction.append(database);
            for (const QString& statement : database->driver().createLocationSql())
                database->execute(statement);
        }
    }
    QStringList created;
    for (int i = 0; i < locations.size(); ++i) {
        for (const TableDefinition& definition : tableDefinitions()) {
            // databases[i] belongs to locations[i]. With a shared connection, a table just made
            // for one alias already exists for the next, so it is created and reported once.
            if (!definition.locations.contains(locations[i]) || databases[i]->tableExists(definition.name))
                continue;
            databases[i]->createTable(definition);
            created.append(aliasOf(locations[i]) + QStringLiteral(": ") + definition.name);
        }
    }
    // Reached only when every location has all its tables; an earlier error leaves all the
    // transactions uncommitted.
    for (Transaction& transaction : transactions)
        transaction.commit();
    return created;
}

QStringList updateExistingTables(Session& session)
{
    QStringList changed;
    for (Location location : sessionLocations(session)) {
        Database& database = session.database(aliasOf(location));
        // One transaction per location: if a later location fails, the changes already committed
        // in earlier ones remain.
        Transaction transaction(database);
        for (const TableDefinition& definition : tableDefinitions()) {
            if (!definition.locations.contains(location) || !database.tableExists(definition.name))
                continue;
            for (const QString& change : database.updateTable(definition))
                changed.append(QStringLiteral("%1: %2: %3").arg(aliasOf(location), definition.name, change));
        }
        transaction.commit();
    }
    return changed;
}

} // namespace orvane
