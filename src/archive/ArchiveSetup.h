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

// Brings the existing tables made by earlier versions to the suite's
// definitions: missing columns added, and on a server text columns as wide
// as defined and compared byte by byte, so that they sort as on SQLite.
// Data stays as it is; each location changes in one transaction. Returns
// "alias: table: change" for each change.
QStringList updateExistingTables(Session& session);

} // namespace orvane
