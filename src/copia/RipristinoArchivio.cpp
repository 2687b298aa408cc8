/*
 * Checks a copy of the archive and then loads it into the configured one. The calls build on each
 * other: Controlla reads the manifest that the later steps walk, ArchivioConDati records which
 * aliases already hold rows, and Carica uses that record to refuse or to set archives aside.
 * Without the first there is nothing to load, and without the second nothing is refused or set
 * aside. Rows then stream from the copy's session to the configured one, one transaction for each
 * distinct database.
 */
#include "RipristinoArchivio.h"

#include "ErroreCopia.h"
#include "ImpronteTabelle.h"
#include "RigheTabella.h"
#include "SessioneCopia.h"

#include "archive/BulkAppend.h"
#include "archive/Database.h"
#include "archive/Session.h"
#include "archive/SqlStatement.h"
#include "archive/StorageError.h"
#include "archive/Transaction.h"
#include "suite/Plurale.h"
#include "suite/ProgramRegistry.h"
#include "verifica/VerificaArchivio.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QSet>

#include <memory>
#include <vector>

namespace orvane {

namespace {

// The texts hold accented letters in UTF-8, so they go through QString::fromUtf8 before their
// numbered places are filled.
const char* testoProgrammi = "Ripristino non eseguito: sono in esecuzione %1. Chiuderli e ripetere";
const char* testoAliasIgnoto = "La copia contiene l'archivio %1, che non è un archivio da ripristinare";
const char* testoAliasNonConfigurato = "La copia contiene l'archivio %1, che la configurazione non definisce";
const char* testoFileMancante = "Manca il file %1 della copia";
const char* testoTabellaNonElencata = "Il manifesto non elenca la tabella %1 di %2";
const char* testoTabellaMancante = "Manca la tabella %1 di %2 nella copia";
const char* testoRighe = "La tabella %1 di %2 ha %3 nella copia, il manifesto ne indica %4";
const char* testoImpronta = "Le righe della tabella %1 di %2 non corrispondono all'impronta del manifesto";
const char* testoIllegibile = "La copia non si può leggere: %1";
const char* testoNonSpostato = "Impossibile mettere da parte l'archivio %1 in %2";
const char* testoInterrotto = "Ripristino interrotto: %1 ripristinato, il resto no: %2";
const char* testoMessoDaParte = "L'archivio precedente di %1 è stato messo da parte in %2";

QString fileArchivio(const QString& cartellaCopia, const Manifesto::Archivio& archivio)
{
    return QDir(QDir(cartellaCopia).filePath(archivio.cartella)).filePath(QStringLiteral("tabelle.sqlite"));
}

// The copy's archives, opened as SQLite archives; nothing is created.
std::unique_ptr<Session> sessioneDelManifesto(const QString& cartellaCopia, const Manifesto& manifesto)
{
    QList<QPair<QString, QString>> archivi;
    for (const Manifesto::Archivio& archivio : manifesto.archivi)
        archivi.append({ archivio.alias, QDir(cartellaCopia).filePath(archivio.cartella) });
    return sessioneCopia(archivi);
}

// A missing table counts as empty. One fetched row is enough to answer, so a large table is not
// counted.
bool tabellaConRighe(Database& database, const TableDefinition& definizione)
{
    if (!database.tableExists(definizione.name))
        return false;
    std::unique_ptr<SqlStatement> prima
        = database.prepare(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(checkedIdentifier(definizione.name)));
    if (!prima->exec())
        database.fail(prima->error(), definizione.name);
    const bool righe = prima->next();
    prima->finish();
    return righe;
}

// Both ends take their fields from the same definition, so the values pass across by position. The
// closing flush writes the rows still waiting in the bulk append.
void copiaRighe(Database& sorgente, Database& destinazione, const TableDefinition& definizione)
{
    RigheTabella righe(sorgente, definizione);
    BulkAppend scrittura(destinazione, definizione);
    while (righe.prossima())
        scrittura.add(righe.valori());
    scrittura.flush();
}

} // namespace

RipristinoArchivio::RipristinoArchivio(ArchiveConfiguration configurazione, QString cartellaCopia)
    : m_configurazione(std::move(configurazione))
    , m_cartellaCopia(std::move(cartellaCopia))
{
}

// Failing to find out which programs run is refused in the same way as finding some.
void RipristinoArchivio::controllaProgrammi()
{
    const RunningPrograms programmi = findRunningPrograms();
    if (!programmi.error.isEmpty())
        throw ErroreCopia(ErroreCopia::Tipo::ProgrammiInEsecuzione, programmi.error);
    if (!programmi.titles.isEmpty())
        throw ErroreCopia(ErroreCopia::Tipo::ProgrammiInEsecuzione,
            QString::fromUtf8(testoProgrammi).arg(programmi.titles.join(QStringLiteral(", "))));
}

// Goes from cheap checks to costly ones, and stops where the next stage would rest on something
// already found wrong: manifest, then aliases and files, then rows and checksums, then the
// archive's own checks.
QStringList RipristinoArchivio::Controlla()
{
    try {
        m_manifesto = Manifesto::leggi(m_cartellaCopia);
    } catch (const ErroreCopia& errore) {
        return { errore.messaggio() };
    }
    QStringList problemi;
    for (const Manifesto::Archivio& archivio : m_manifesto.archivi) {
        // Must come first: controllaTabelle, ArchivioConDati and Carica dereference the result of
        // luogo for these aliases without testing it again.
        if (!Manifesto::luogo(archivio.alias))
            problemi.append(QString::fromUtf8(testoAliasIgnoto).arg(archivio.alias));
        else if (!m_configurazione.hasAlias(archivio.alias))
            problemi.append(QString::fromUtf8(testoAliasNonConfigurato).arg(archivio.alias));
        else if (!QFileInfo(fileArchivio(m_cartellaCopia, archivio)).isFile())
            problemi.append(QString::fromUtf8(testoFileMancante).arg(fileArchivio(m_cartellaCopia, archivio)));
    }
    // With an unknown alias or a missing file the copy is not opened at all; the problems found so
    // far are the answer.
    if (!problemi.isEmpty())
        return problemi;
    try {
        std::unique_ptr<Session> copia = sessioneDelManifesto(m_cartellaCopia, m_manifesto);
        for (const Manifesto::Archivio& archivio : m_manifesto.archivi)
            controllaTabelle(*copia, archivio, problemi);
        // The archive checks run only on tables whose rows and checksums match the manifest, so
        // they don't add lines that follow from a difference already reported.
        if (problemi.isEmpty())
            problemi = VerificaArchivio(*copia).Esegui();
    } catch (const StorageError& errore) {
        // A read that fails midway becomes one more line after those already collected, rather
        // than an exception for the caller.
        problemi.append(QString::fromUtf8(testoIllegibile).arg(errore.message()));
    }
    return problemi;
}

void RipristinoArchivio::controllaTabelle(Session& copia, const Manifesto::Archivio& archivio, QStringList& problemi)
{
    Database& database = copia.database(archivio.alias);
    // Only tables both listed and existing are read, since impronteTabelle needs each table to
    // exist; the others have their problem line already.
    QList<const TableDefinition*> presenti;
    for (const TableDefinition* definizione : Manifesto::tabelleDi(*Manifesto::luogo(archivio.alias))) {
        if (!archivio.tabella(definizione->name))
            problemi.append(QString::fromUtf8(testoTabellaNonElencata).arg(definizione->name, archivio.alias));
        else if (!database.tableExists(definizione->name))
            problemi.append(QString::fromUtf8(testoTabellaMancante).arg(definizione->name, archivio.alias));
        else
            presenti.append(definizione);
    }
    const QString cartella = QDir(m_cartellaCopia).filePath(archivio.cartella);
    for (const Manifesto::Tabella& letta : impronteTabelle(archivio.alias, cartella, presenti)) {
        // Never null: the names come back from the definitions in presenti, each of which was
        // found in the manifest above.
        const Manifesto::Tabella& attesa = *archivio.tabella(letta.nome);
        // At most one line per table: when the counts differ, the checksum is not compared. The
        // first arg call fills %1 to %3 and the second fills the %4 that remains.
        if (letta.righe != attesa.righe)
            problemi.append(QString::fromUtf8(testoRighe)
                                .arg(letta.nome, archivio.alias, Plurale(letta.righe, "%1 riga", "%1 righe"))
                                .arg(attesa.righe));
        else if (letta.impronta != attesa.impronta)
            problemi.append(QString::fromUtf8(testoImpronta).arg(letta.nome, archivio.alias));
    }
}

// A location that does not exist yet holds nothing: it is opened as the
// restore will open it, which makes an SQLite folder but no PostgreSQL schema.
QStringList RipristinoArchivio::ArchivioConDati()
{
    Session archivio(m_configurazione);
    archivio.setCreateMissing(true);
    // Starts afresh, so a repeated call does not keep aliases from the one before.
    m_aliasConDati.clear();
    QStringList descrizioni;
    for (const Manifesto::Archivio& copiato : m_manifesto.archivi) {
        Database& database = archivio.database(copiato.alias);
        for (const TableDefinition* definizione : Manifesto::tabelleDi(*Manifesto::luogo(copiato.alias))) {
            // The first table with rows settles the alias; the break keeps it from being listed
            // once per table. The alias is kept for Carica, the description goes to the caller.
            if (tabellaConRighe(database, *definizione)) {
                m_aliasConDati.append(copiato.alias);
                descrizioni.append(database.description());
                break;
            }
        }
    }
    return descrizioni;
}

// SQLite folders are set aside before any connection opens them, and put
// back when their alias's load fails; PostgreSQL schemas are renamed inside
// the load's own transaction, which undoes the rename by itself. Each alias
// is one transaction: when a later one fails, those already loaded stay, and
// the error says which.
QStringList RipristinoArchivio::Carica(bool sostituisci, const QDateTime& momento)
{
    if (!m_aliasConDati.isEmpty() && !sostituisci)
        throw ErroreCopia(ErroreCopia::Tipo::ArchivioConDati,
            QStringLiteral("L'archivio %1 contiene già dati").arg(m_aliasConDati.join(QStringLiteral(", "))));
    // Made once, because the same text must name the place where a folder goes, the place it is
    // brought back from and the schema renamed in the load.
    const QString data = momento.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QMap<QString, QString> messi; // by alias, where its archive was set aside
    std::vector<std::pair<QString, std::unique_ptr<SqlDriver>>> cartelleSpostate;
    QSet<QString> luoghi;
    for (const QString& alias : std::as_const(m_aliasConDati)) {
        std::unique_ptr<SqlDriver> driver = SqlDriver::forAlias(alias, m_configurazione.params(alias));
        // Aliases with the same connection key share one location, which must be moved only once;
        // a second move would find it already gone. The line for the user then names the first
        // alias alone.
        if (luoghi.contains(driver->connectionKey()))
            continue;
        luoghi.insert(driver->connectionKey());
        messi.insert(alias, QString::fromUtf8(testoMessoDaParte).arg(alias, driver->asideLocation(data)));
        // A driver that gives SQL for this has its rename done later by caricaDatabase; only the
        // others are moved here.
        if (!driver->setAsideSql(data).isEmpty())
            continue;
        if (!driver->setLocationAside(data, false))
            throw ErroreCopia(ErroreCopia::Tipo::Cartella,
                QString::fromUtf8(testoNonSpostato).arg(alias, driver->asideLocation(data)));
        // The driver is kept with its alias because the same object undoes the move if the load
        // fails.
        cartelleSpostate.emplace_back(alias, std::move(driver));
    }
    QStringList caricati;
    // Brings back only the folders of aliases not loaded; a loaded alias keeps its new archive,
    // and its old one stays aside.
    const auto rimettiAlPosto = [&] {
        for (const auto& [alias, driver] : cartelleSpostate) {
            if (!caricati.contains(alias))
                driver->setLocationAside(data, true);
        }
    };
    try {
        // Both sessions live inside the try block, so they are destroyed before a handler runs and
        // their connections no longer hold the folders that rimettiAlPosto moves.
        std::unique_ptr<Session> copia = sessioneDelManifesto(m_cartellaCopia, m_manifesto);
        Session archivio(m_configurazione);
        archivio.setCreateMissing(true);
        QList<Database*> databases;
        QList<QStringList> gruppi;
        for (const Manifesto::Archivio& copiato : m_manifesto.archivi) {
            Database* database = &archivio.database(copiato.alias);
            // Aliases that resolve to the same Database object are loaded together. If A and B
            // give one database and C another, gruppi becomes {A, B} and {C}, at the same indexes
            // as databases.
            if (!databases.contains(database)) {
                databases.append(database);
                gruppi.append(QStringList());
            }
            gruppi[databases.indexOf(database)].append(copiato.alias);
        }
        for (qsizetype i = 0; i < databases.size(); ++i) {
            bool accantona = false;
            // One alias with rows is enough to set the whole group aside, since its aliases share
            // the location.
            for (const QString& alias : std::as_const(gruppi[i]))
                accantona = accantona || m_aliasConDati.contains(alias);
            caricaDatabase(*databases[i], gruppi[i], *copia, accantona, data);
            // Reached only after the group's commit, so caricati lists exactly what a later
            // failure leaves in place.
            caricati += gruppi[i];
        }
    } catch (const StorageError& errore) {
        rimettiAlPosto();
        // Nothing was loaded, so the storage error goes on unchanged; otherwise the new error also
        // says where the replaced archives of the loaded aliases went.
        if (caricati.isEmpty())
            throw;
        QStringList fatto {
            QString::fromUtf8(testoInterrotto).arg(caricati.join(QStringLiteral(", ")), errore.message())
        };
        for (const QString& alias : std::as_const(caricati)) {
            if (messi.contains(alias))
                fatto.append(messi.value(alias));
        }
        throw ErroreCopia(ErroreCopia::Tipo::Cartella, fatto.join(QStringLiteral("; ")));
    } catch (...) {
        rimettiAlPosto();
        throw;
    }
    return messi.values();
}

// Aliases sharing one location share its tables: each is filled once.
void RipristinoArchivio::caricaDatabase(
    Database& database, const QStringList& alias, Session& copia, bool accantona, const QString& momento)
{
    // The rename, the new location, the tables and their rows all belong to this transaction; an
    // exception before the commit leaves none of them behind.
    Transaction scrittura(database);
    if (accantona) {
        for (const QString& sql : database.driver().setAsideSql(momento))
            database.execute(sql);
    }
    // Comes after the rename, which has just taken the old location away, and before the tables
    // that need it.
    for (const QString& sql : database.driver().createLocationSql())
        database.execute(sql);
    QSet<QString> caricate;
    for (const QString& nome : alias) {
        Database& sorgente = copia.database(nome);
        Transaction lettura(sorgente, Transaction::Kind::ReadSnapshot);
        for (const TableDefinition* definizione : Manifesto::tabelleDi(*Manifesto::luogo(nome))) {
            // Names are compared without regard to case, so "Righe" and "righe" count as one table
            // and its rows are not appended twice.
            if (caricate.contains(definizione->name.toLower()))
                continue;
            caricate.insert(definizione->name.toLower());
            // A table already there is filled as it stands; the rows go in beside whatever it
            // holds, which is why ArchivioConDati has to come first.
            if (!database.tableExists(definizione->name))
                database.createTable(*definizione);
            copiaRighe(sorgente, database, *definizione);
        }
    }
    scrittura.commit();
}

} // namespace orvane
