/*
 * Startup checks that decide whether a program can work on its archives. The configuration file
 * gives a session; on that session the tables and columns wanted at each requested location are
 * compared with the table definitions, and then the agency row is read and, when it is obligatory,
 * validated. The internal helpers report a problem by throwing StorageError, which stops the
 * checks at the first one found. The two public functions catch it, show its message through
 * ErroreApertura and return an empty result, so a caller has only to test that result and need not
 * show the error again.
 */
#include "suite/ControlliArchivio.h"

#include "archive/Aliases.h"
#include "archive/ArchiveConfiguration.h"
#include "archive/Database.h"
#include "archive/Field.h"
#include "archive/Session.h"
#include "archive/SqlDriver.h"
#include "archive/StorageError.h"
#include "archive/Table.h"
#include "suite/Messaggi.h"
#include "suite/NumeriCassa.h"

#include <QLocale>

namespace orvane {

namespace {

// Created by the data modules at start and deleted at exit: between two runs
// they do not exist.
const QStringList tabelleCreateDaiModuli { QStringLiteral("CassettoTmp"), QStringLiteral("Vellor") };

const QString tabellaAgenzia = QStringLiteral("IntestazioneAgenzia");
const QString valoreEuroNonValido = QStringLiteral(
    "Il valore dell'euro (ValoreEuro) dell'agenzia è %1: indicare nella tabella IntestazioneAgenzia quante lire "
    "vale un euro, un numero maggiore di zero");

// The historical archive is optional: without its alias in the session its location is dropped and
// its tables go unchecked. The other requested locations stay, in the caller's order.
QList<Location> luoghiDaControllare(Session& session, const QList<Location>& richiesti)
{
    QList<Location> luoghi = richiesti;
    if (!session.findAlias(aliasTelmarStorico))
        luoghi.removeAll(Location::Historical);
    return luoghi;
}

// "Telmar (SQLite, /srv/orvane/archivio)": where the operator looks for the table.
QString descrizioneArchivio(Session& session, const QString& alias)
{
    // The alias must exist in the session, because the result of findAlias is dereferenced without
    // a test.
    return SqlDriver::forAlias(alias, *session.findAlias(alias))->description();
}

// An empty list selects every table defined for the location. The tables made by the modules are
// left out even when the caller names them.
bool daControllare(const TableDefinition& definizione, Location luogo, const QStringList& tabelle)
{
    return definizione.locations.contains(luogo) && !tabelleCreateDaiModuli.contains(definizione.name)
        && (tabelle.isEmpty() || tabelle.contains(definizione.name, Qt::CaseInsensitive));
}

// A table made by an earlier version may lack a column the programs write:
// the posting would fail on it, after the operator has typed a whole
// registration.
QString colonnaMancante(Database& archivio, const TableDefinition& definizione)
{
    const QStringList colonne = archivio.columnNames(definizione.name);
    // The first missing column in definition order is returned, and an empty string means none is
    // missing. Columns that exist only in the archive are ignored.
    for (const FieldDefinition& campo : definizione.fields)
        if (!colonne.contains(campo.name, Qt::CaseInsensitive))
            return campo.name;
    return {};
}

void controllaTabelle(Session& session, Location luogo, const QStringList& tabelle)
{
    const QString alias = aliasOf(luogo);
    Database& archivio = session.database(alias);
    for (const TableDefinition& definizione : tableDefinitions()) {
        if (!daControllare(definizione, luogo, tabelle))
            continue;
        // Existence comes before the columns, so an absent table is reported as such and not as
        // one lacking a column.
        if (!archivio.tableExists(definizione.name))
            throw StorageError(StorageError::Kind::MissingTable,
                QStringLiteral("Tabella %1 non trovata nell'archivio %2: eseguire orvane-admin init")
                    .arg(definizione.name, descrizioneArchivio(session, alias)));
        if (const QString colonna = colonnaMancante(archivio, definizione); !colonna.isEmpty())
            throw StorageError(StorageError::Kind::MissingTable,
                QStringLiteral("Nella tabella %1 dell'archivio %2 manca la colonna %3: eseguire orvane-admin init")
                    .arg(definizione.name, descrizioneArchivio(session, alias), colonna));
    }
}

// Serves the error message only: desk 4 gives DataCassa4, desk 9 DataCassa9, and desk 1, like the
// rest, DataDiLavoro.
QString campoDataCassa(int cassa)
{
    return cassa == 4 || cassa == 9 ? QStringLiteral("DataCassa%1").arg(cassa) : QStringLiteral("DataDiLavoro");
}

// The lire of one euro divide every lire amount: a missing, zero or negative
// value would make every squaring wrong.
void controllaValoreEuro(Table& agenzia)
{
    agenzia.open();
    const Field& campo = agenzia.fieldByName(QStringLiteral("ValoreEuro"));
    // Null is kept apart from the number so that the message can say "vuoto" instead of showing a
    // value. Both are read before the table is closed.
    const bool mancante = campo.isNull();
    const double valore = campo.asFloat();
    agenzia.close();
    if (!mancante && valore > 0)
        return;
    const QString contenuto = mancante ? QStringLiteral("vuoto") : QLocale().toString(valore);
    throw StorageError(StorageError::Kind::Configuration, valoreEuroNonValido.arg(contenuto));
}

void controllaAgenzia(const DatiAgenzia& agenzia)
{
    if (!agenzia.dataCassa.isValid())
        throw StorageError(StorageError::Kind::Configuration,
            QStringLiteral("La data di lavoro della cassa %1 non è impostata: indicarla nel campo %2 della tabella "
                           "IntestazioneAgenzia")
                .arg(agenzia.cassa)
                .arg(campoDataCassa(agenzia.cassa)));
    if (!cassaConContatore(agenzia.cassa))
        throw StorageError(StorageError::Kind::Configuration,
            QStringLiteral("La cassa operativa (CassaOperativa) dell'agenzia è %1: le casse con un "
                           "numeratore delle registrazioni sono %2")
                .arg(agenzia.cassa)
                .arg(elencoCasseConContatore()));
}

// When the row is not obligatory, a missing one gives a default DatiAgenzia and an existing one is
// returned unvalidated: its date, desk and euro value may be unusable.
DatiAgenzia leggiAgenzia(Session& session, bool obbligatoria)
{
    Table agenzia(session, aliasTelmar, tabellaAgenzia);
    const std::optional<DatiAgenzia> dati = LeggiDatiAgenzia(agenzia);
    if (!obbligatoria)
        return dati.value_or(DatiAgenzia {});
    if (!dati)
        throw StorageError(StorageError::Kind::State,
            QStringLiteral("Manca il record dell'agenzia nella tabella IntestazioneAgenzia"));
    controllaValoreEuro(agenzia);
    controllaAgenzia(*dati);
    return *dati;
}

} // namespace

std::unique_ptr<Session> SessioneInstallata()
{
    const QString file = ArchiveConfiguration::locateFile();
    if (file.isEmpty()) {
        ErroreApertura(QStringLiteral("Manca la configurazione degli archivi (%1): eseguire orvane-admin init")
                           .arg(ArchiveConfiguration::userFilePath()));
        return nullptr;
    }
    try {
        return std::make_unique<Session>(ArchiveConfiguration::load(file));
    } catch (const StorageError& errore) {
        ErroreApertura(errore.message());
        return nullptr;
    }
}

// An empty result means that a check failed. A missing agency row that is not obligatory still
// gives a filled optional, holding default data.
std::optional<DatiAgenzia> ArchivioPronto(Session& session, const RequisitiArchivio& requisiti)
{
    try {
        for (const Location luogo : luoghiDaControllare(session, requisiti.luoghi))
            controllaTabelle(session, luogo, requisiti.tabelle);
        return leggiAgenzia(session, requisiti.agenziaObbligatoria);
    } catch (const StorageError& errore) {
        ErroreApertura(errore.message());
    }
    return std::nullopt;
}

} // namespace orvane
