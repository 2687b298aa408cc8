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

} // namespace orvane
