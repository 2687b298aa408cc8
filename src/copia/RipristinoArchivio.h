#pragma once

#include "Manifesto.h"

#include "archive/ArchiveConfiguration.h"

#include <QDateTime>
#include <QStringList>

namespace orvane {

class Database;
class Session;

// Loads a copy made by copiaArchivio into the configured archive, SQLite or
// PostgreSQL. The copy is checked whole first (Controlla); the archive it
// goes into must hold no rows in the tables the copy fills (ArchivioConDati),
// or be set aside first (Carica with sostituisci). Each alias is loaded in
// one transaction, rows streamed from the copy: a failure leaves it as it was.
class RipristinoArchivio {
public:
    RipristinoArchivio(ArchiveConfiguration configurazione, QString cartellaCopia);

    // The problems of the copy, one Italian line each; empty when it can be
    // loaded: its manifest, the rows and checksum of each table, the checks
    // of VerificaArchivio, and an alias for each archive it holds. Reads,
    // never writes, the configured archive.
    QStringList Controlla();
    // The configured aliases that the copy would fill and that already hold
    // rows, as their drivers describe them.
    QStringList ArchivioConDati();
    // Loads the checked copy. With sostituisci, the archives that hold rows
    // are first set aside under their name followed by the date and time;
    // the lines returned say where each went.
    QStringList Carica(bool sostituisci, const QDateTime& momento);

    // The programs of the suite running now; refused with ErroreCopia.
    static void controllaProgrammi();

private:
    void controllaTabelle(Session& copia, const Manifesto::Archivio& archivio, QStringList& problemi);
    void caricaDatabase(
        Database& database, const QStringList& alias, Session& copia, bool accantona, const QString& momento);

    ArchiveConfiguration m_configurazione;
    QString m_cartellaCopia;
    Manifesto m_manifesto;
    QStringList m_aliasConDati;
};

} // namespace orvane
