#pragma once

#include "archive/TableDefinition.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace orvane {

// What a copy of the archive holds: for each alias copied, the folder of its
// SQLite archive inside the copy and, per table, the rows and their checksum
// (ImprontaRighe). Kept as manifesto.json in the copy's folder.
struct Manifesto {
    struct Tabella {
        QString nome;
        qint64 righe = 0;
        QString impronta;
    };
    struct Archivio {
        QString alias;
        QString cartella; // relative to the copy's folder
        QString origine; // the archive copied, as its driver describes it
        QList<Tabella> tabelle;

        const Tabella* tabella(const QString& nome) const;
    };

    static const QString nomeFile;

    // The aliases a copy holds, and the tables of each: the archive and the
    // historical archive; the work tables of a workstation are not copied.
    static std::optional<Location> luogo(const QString& alias);
    static QList<const TableDefinition*> tabelleDi(Location luogo);

    QDateTime creata;
    QList<Archivio> archivi;

    const Archivio* archivio(const QString& alias) const;

    // Writes the manifest into the copy's folder; a failure raises ErroreCopia.
    void scrivi(const QString& cartellaCopia) const;
    // Reads it; a missing or unreadable manifest raises ErroreCopia.
    static Manifesto leggi(const QString& cartellaCopia);
};

} // namespace orvane
