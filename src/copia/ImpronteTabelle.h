#pragma once

#include "Manifesto.h"

#include <QList>
#include <QString>

namespace orvane {

// The rows and checksum (ImprontaRighe) of tables of the SQLite archive in
// cartella, opened as alias, which nothing writes meanwhile (a copy's). A few
// connections read at once, each table's rows split among them by their row
// order, so that a large table costs a part of its reading. Each table must
// exist; a failed read raises the storage error.
QList<Manifesto::Tabella> impronteTabelle(
    const QString& alias, const QString& cartella, const QList<const TableDefinition*>& tabelle);

} // namespace orvane
