#include "CopiaArchivio.h"

#include "ErroreCopia.h"
#include "ImprontaRighe.h"
#include "ImpronteTabelle.h"
#include "Manifesto.h"
#include "RigheTabella.h"
#include "SessioneCopia.h"

#include "archive/Aliases.h"
#include "archive/BulkAppend.h"
#include "archive/Database.h"
#include "archive/Session.h"
#include "archive/Transaction.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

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

// Copies one table row by row, computing the checksum of the rows as they are
// read.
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

// The tables of other aliases that share the location copied page by page.
bool togliAltreTabelle(Database& copia, const QList<const TableDefinition*>& definizioni)
{
    bool tolte = false;
    for (const QString& tabella : copia.tableNames()) {
        const bool definita = std::any_of(definizioni.cbegin(), definizioni.cend(),
            [&](const TableDefinition* d) { return d->name.compare(tabella, Qt::CaseInsensitive) == 0; });
        if (!definita) {
            copia.dropTable(tabella);
            tolte = true;
        }
    }
    return tolte;
}

// Copies one table row by row into the copy, computing the checksum of the
// rows as they are read.
void copiaRigaPerRiga(Database& sorgente, Database& destinazione, const TableDefinition& definizione,
    QHash<QString, Manifesto::Tabella>& copiate)
{
    if (destinazione.tableExists(definizione.name))
        destinazione.dropTable(definizione.name);
    copiate.insert(definizione.name, copiaTabella(sorgente, destinazione, definizione));
}

// The tables of the location that are as their definitions make them: a
// page copy holds them as they are.
QList<const TableDefinition*> tabelleComeDefinite(Database& sorgente, const QList<const TableDefinition*>& definizioni)
{
    QList<const TableDefinition*> come;
    for (const TableDefinition* definizione : definizioni) {
        if (sorgente.tableAsDefined(*definizione))
            come.append(definizione);
    }
    return come;
}

// Copies the alias's location into the folder from one read snapshot, the
// checksums of its tables into copiate. Where the engine copies it page by
// page (SQLite), the checksums of the tables that are as defined are read
// from the snapshot while the pages are copied, by readers whose snapshots
// begin while a writing transaction holds the desks' commits back for that
// moment; the tables of other aliases are then dropped from the copy, and a
// table that is not as its definition makes it (an archive left behind by
// an older version) is made afresh and copied row by row. Where the engine
// cannot, every table is copied row by row.
void copiaLuogo(Session& origine, const QString& alias, const QString& cartella,
    const QList<const TableDefinition*>& definizioni, QHash<QString, Manifesto::Tabella>& copiate)
{
    Database& sorgente = origine.database(alias);
    const AliasParams parametri = *origine.findAlias(alias);
    const auto apri = [&] { return sessioneDellAlias(alias, parametri); };
    Transaction istantanea(sorgente, Transaction::Kind::ReadSnapshot);
    const bool pagine = sorgente.driver().copiesLocation();
    QList<const TableDefinition*> comeDefinite;
    std::unique_ptr<LetturaImpronte> lettura;
    if (pagine) {
        const std::unique_ptr<Session> guardia = apri();
        Transaction fermo(guardia->database(alias));
        comeDefinite = tabelleComeDefinite(sorgente, definizioni);
        lettura = std::make_unique<LetturaImpronte>(alias, comeDefinite, apri);
        lettura->avvia(sorgente);
    }
    sorgente.copyLocation(cartella);
    if (lettura) {
        for (const Manifesto::Tabella& letta : lettura->concludi(sorgente))
            copiate.insert(letta.nome, letta);
    }
    std::unique_ptr<Session> copia = sessioneCopia({ { alias, cartella } });
    copia->setCreateMissing(true);
    Database& destinazione = copia->database(alias);
    Transaction scrittura(destinazione);
    const bool tolte = pagine && togliAltreTabelle(destinazione, definizioni);
    for (const TableDefinition* definizione : definizioni) {
        if (!comeDefinite.contains(definizione))
            copiaRigaPerRiga(sorgente, destinazione, *definizione, copiate);
    }
    scrittura.commit();
    if (tolte)
        destinazione.reclaimSpace();
}

Manifesto::Archivio copiaAlias(Session& origine, const QString& cartellaCopia, const QString& alias)
{
    const QString cartella = QDir(cartellaCopia).filePath(alias);
    const QList<const TableDefinition*> definizioni = Manifesto::tabelleDi(*Manifesto::luogo(alias));
    QHash<QString, Manifesto::Tabella> copiate;
    copiaLuogo(origine, alias, cartella, definizioni, copiate);
    Manifesto::Archivio archivio { alias, alias, origine.database(alias).description(), {} };
    for (const TableDefinition* definizione : definizioni)
        archivio.tabelle.append(copiate.value(definizione->name));
    return archivio;
}

// Each alias's folder holds its archive's file alone: no journal is left
// beside it that a reader of the copy would need.
void controllaFileInteri(const QString& cartellaCopia, const Manifesto& manifesto)
{
    for (const Manifesto::Archivio& archivio : manifesto.archivi) {
        const QDir cartella(QDir(cartellaCopia).filePath(archivio.cartella));
        const QStringList file = cartella.entryList(QDir::Files | QDir::Hidden);
        if (file != QStringList { QStringLiteral("tabelle.sqlite") })
            throw ErroreCopia(ErroreCopia::Tipo::Cartella,
                QStringLiteral("La copia di %1 in %2 non è completa: %3")
                    .arg(archivio.alias, cartella.path(), file.join(QStringLiteral(", "))));
    }
}

Manifesto copiaArchivi(Session& origine, const QString& cartellaCopia, const QDateTime& momento)
{
    Manifesto manifesto;
    manifesto.creata = momento;
    for (const QString& alias : aliasDaCopiare(origine))
        manifesto.archivi.append(copiaAlias(origine, cartellaCopia, alias));
    controllaFileInteri(cartellaCopia, manifesto);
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
