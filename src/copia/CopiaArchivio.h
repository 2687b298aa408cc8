#pragma once

#include <QDateTime>
#include <QString>

namespace orvane {

class Session;

// Copies the archive and, when configured, the historical archive of the
// session into a new folder CARTELLA/orvane-AAAAMMGG-HHMMSS: one SQLite
// archive per alias whatever the engine, and the manifest (Manifesto). Each
// alias is read in one read-only snapshot, so desks may post meanwhile, and
// its rows are streamed, never all held in memory. The copy is written under
// a hidden temporary name, renamed only when whole; on failure nothing of it
// is left. Returns the copy's folder; a failure raises ErroreCopia or the
// storage error.
QString copiaArchivio(Session& origine, const QString& cartella, const QDateTime& momento);

} // namespace orvane
