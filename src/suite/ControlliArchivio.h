#pragma once

#include "archive/TableDefinition.h"
#include "suite/DatiAgenzia.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

namespace orvane {

class Session;

// What a program needs of the archive before its data module is created.
struct RequisitiArchivio {
    // The locations the program works on; the historical archive is checked
    // only when its alias is defined, since it is optional.
    QList<Location> luoghi;
    // The cash-desk programs need the agency record, with a euro value to
    // divide the lire by and a cash desk that has a registration counter.
    bool agenziaObbligatoria = false;
    // The tables the program uses: each must exist in every one of its
    // locations that is checked. Empty: every table of those locations.
    QStringList tabelle;
};

// The session over the archive configuration installed on this machine; null,
// with the start-up error box shown, when there is no configuration file or
// it cannot be read.
std::unique_ptr<Session> SessioneInstallata();

// Checks that the program can work on the session's archive: every alias it
// uses is defined and reachable, every table it needs exists (except the work
// tables that the data modules create at start and delete at exit) and the
// agency record is as it must be. On the first failure shows the start-up
// error box naming what is missing and returns none; otherwise returns the
// agency's values, empty when the record is optional and missing.
std::optional<DatiAgenzia> ArchivioPronto(Session& session, const RequisitiArchivio& requisiti);

} // namespace orvane
