/*
 * Copies the archives of a session into a new folder, with a manifest of the row counts and
 * checksums. copiaArchivio checks the target folder, then works under a temporary name;
 * copiaArchivi opens a second session on that folder and hands both sessions to copiaAlias, one
 * alias at a time. There a read snapshot and a write transaction span all the tables of the alias,
 * while copiaTabella passes rows from reader to writer one by one. The manifest is written after
 * the copy's session has closed, and the rename comes last.
 */
#include "CopiaArchivio.h"

#include "ErroreCopia.h"
#include "ImprontaRighe.h"
#include "Manifesto.h"
#include "RigheTabella.h"

#include "archive/Aliases.h"
#include "archive/BulkAppend.h"
#include "archive/Database.h"
#include "archive/Session.h"
#include "archive/Transaction.h"

#include <QDir>
#include <QFileInfo>

namespace orvane {

namespace {

void controllaCartella(const QString& cartella)
{
    const QFileInfo info(cartella);
    if (!info.isDir())
        throw ErroreCopia(ErroreCopia::Tipo::Cartella, QStringLiteral("La cartella %1 non esiste").arg(cartella));
    if (!info.isWritable())
        throw ErroreCopia(
            ErroreCopia::Tipo::Cartella, QStringLiteral("Nella cartella %1 non si può scrivere").arg(cartella));
}

QStringList aliasDaCopiare(const Session& origine)
{
    QStringList alias { aliasTelmar };
    if (origine.findAlias(aliasTelmarStorico))
        alias.append(aliasTelmarStorico);
    return alias;
}

// Copies one table, computing the checksum of the rows as they are read.
Manifesto::Tabella copiaTabella(Database& sorgente, Database& destinazione, const TableDefinition& definizione)
{
    destinazione.createTable(definizione);
    ImprontaRighe impronta;
    // A table the source lacks still gets an empty one in the copy, and a manifest entry with 0
    // rows and the untouched sum, 64 zeros.
    if (sorgente.tableExists(definizione.name)) {
        RigheTabella righe(sorgente, definizione);
        BulkAppend scrittura(destinazione, definizione);
        while (righe.prossima()) {
            impronta.aggiungi(definizione.fields, righe.valori());
            scrittura.add(righe.valori());
        }
        scrittura.flush();
    }
    return { definizione.name, impronta.righe(), impronta.esadecimale() };
}

Manifesto::Archivio copiaAlias(Session& origine, Session& copia, const QString& alias)
{
    Database& sorgente = origine.database(alias);
    Database& destinazione = copia.database(alias);
    // The folder recorded is the alias itself, because copiaArchivi sets PATH to that name inside
    // the copy; the two must change together.
    Manifesto::Archivio archivio { alias, alias, sorgente.description(), {} };
    // Held from the first table to the last, so that the tables agree with one another. It is not
    // committed: its destructor ends it with a rollback, which loses nothing because it was used
    // just to read.
    Transaction istantanea(sorgente, Transaction::Kind::ReadSnapshot);
    Transaction scrittura(destinazione);
    // The dereference relies on aliasDaCopiare, which yields just the two aliases that luogo
    // knows.
    for (const TableDefinition* definizione : Manifesto::tabelleDi(*Manifesto::luogo(alias)))
        archivio.tabelle.append(copiaTabella(sorgente, destinazione, *definizione));
    scrittura.commit();
    return archivio;
}

// The copy's archives are closed when this returns, so that their files are
// whole (no journal left beside them) before the folder gets its name.
Manifesto copiaArchivi(Session& origine, const QString& cartellaCopia, const QDateTime& momento)
{
    Session copia { ArchiveConfiguration() };
    copia.setConfigMode(AliasSource::Session);
    copia.setCreateMissing(true);
    Manifesto manifesto;
    manifesto.creata = momento;
    for (const QString& alias : aliasDaCopiare(origine)) {
        copia.addSessionAlias(alias,
            { { QStringLiteral("DRIVER"), QStringLiteral("SQLITE") },
                { QStringLiteral("PATH"), QDir(cartellaCopia).filePath(alias) } });
        manifesto.archivi.append(copiaAlias(origine, copia, alias));
    }
    return manifesto;
}

} // namespace

QString copiaArchivio(Session& origine, const QString& cartella, const QDateTime& momento)
{
    controllaCartella(cartella);
    const QDir dir(cartella);
    const QString nome = QStringLiteral("orvane-") + momento.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString finale = dir.absoluteFilePath(nome);
    const QString temporanea = dir.absoluteFilePath(QLatin1Char('.') + nome + QStringLiteral(".parziale"));
    // These refusals stay outside the try block, whose handler deletes the temporary folder: one
    // that was already there must not be removed. Names go by the second, so two copies begun in
    // the same second collide here.
    if (QFileInfo::exists(finale) || QFileInfo::exists(temporanea))
        throw ErroreCopia(ErroreCopia::Tipo::Cartella, QStringLiteral("La cartella %1 esiste già").arg(finale));
    if (!QDir().mkdir(temporanea))
        throw ErroreCopia(ErroreCopia::Tipo::Cartella, QStringLiteral("Impossibile creare %1").arg(temporanea));
    try {
        copiaArchivi(origine, temporanea, momento).scrivi(temporanea);
        if (!QDir().rename(temporanea, finale))
            throw ErroreCopia(
                ErroreCopia::Tipo::Cartella, QStringLiteral("Impossibile rinominare %1 in %2").arg(temporanea, finale));
    } catch (...) {
        // The copy's session was destroyed as the exception left copiaArchivi, so its archives are
        // closed before their files are deleted.
        QDir(temporanea).removeRecursively();
        throw;
    }
    return finale;
}

} // namespace orvane
