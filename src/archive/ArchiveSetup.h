#pragma once

#include <QStringList>

namespace orvane {

class Session;

// Creates every table of the suite that is missing in the session's
// locations (the historical archive only when its alias is defined). It never
// drops or alters a table; within one location either every missing table is
// created or none is, and when one location cannot be used nothing is made in
// any (no folder, database file or schema). Returns "alias: table" for each
// table it created.
QStringList createMissingTables(Session& session);

// Makes the text columns of the existing tables compare byte by byte where
// they follow the database's collation instead (server archives made by
// earlier versions), so that they sort as on SQLite; data stays as it is.
// Each location changes in one transaction. Returns "alias: table (columns)"
// for each table changed.
QStringList alignTextOrder(Session& session);

} // namespace orvane
