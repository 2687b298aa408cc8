/*
 * Converts the manifest of a copy to and from JSON, and ties aliases to the tables they hold.
 * scrivi builds the document through comeOggetto and leggi takes it apart through archivioDa, so a
 * key changed in one must change in the other. leggi stops at the first check that fails, and a
 * manifest it returns lists at least one archive. luogo and tabelleDi tell the copying code which
 * tables belong to an alias.
 */
#include "Manifesto.h"

#include "ErroreCopia.h"

#include "archive/Aliases.h"
#include "archive/ErroreDiSistema.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace orvane {

const QString Manifesto::nomeFile = QStringLiteral("manifesto.json");

namespace {

// Written by scrivi and required by leggi: raising it makes leggi refuse the copies written with
// the former number.
constexpr int formato = 1;

ErroreCopia manifestoIllegibile(const QString& percorso, const QString& motivo)
{
    return ErroreCopia(ErroreCopia::Tipo::CopiaDanneggiata,
        QStringLiteral("Il manifesto %1 non si può leggere: %2").arg(percorso, motivo));
}

QJsonObject comeOggetto(const Manifesto::Archivio& archivio)
{
    QJsonArray tabelle;
    for (const Manifesto::Tabella& tabella : archivio.tabelle)
        tabelle.append(QJsonObject { { QStringLiteral("nome"), tabella.nome },
            { QStringLiteral("righe"), tabella.righe }, { QStringLiteral("impronta"), tabella.impronta } });
    return { { QStringLiteral("alias"), archivio.alias }, { QStringLiteral("cartella"), archivio.cartella },
        { QStringLiteral("origine"), archivio.origine }, { QStringLiteral("tabelle"), tabelle } };
}

Manifesto::Archivio archivioDa(const QJsonObject& oggetto)
{
    Manifesto::Archivio archivio;
    archivio.alias = oggetto.value(QStringLiteral("alias")).toString();
    archivio.cartella = oggetto.value(QStringLiteral("cartella")).toString();
    archivio.origine = oggetto.value(QStringLiteral("origine")).toString();
    for (const QJsonValue& valore : oggetto.value(QStringLiteral("tabelle")).toArray()) {
        const QJsonObject tabella = valore.toObject();
        // A count that is missing or not a number becomes -1, which no real row count equals.
        // Counts are read as doubles, exact up to 2^53.
        archivio.tabelle.append({ tabella.value(QStringLiteral("nome")).toString(),
            qint64(tabella.value(QStringLiteral("righe")).toDouble(-1)),
            tabella.value(QStringLiteral("impronta")).toString() });
    }
    return archivio;
}

// A folder name of the copy that stays inside it.
bool cartellaInterna(const QString& cartella)
{
    return !cartella.isEmpty() && !cartella.contains(QLatin1Char('/')) && cartella != QLatin1String(".")
        && cartella != QLatin1String("..");
}

} // namespace

std::optional<Location> Manifesto::luogo(const QString& alias)
{
    if (alias.compare(aliasTelmar, Qt::CaseInsensitive) == 0)
        return Location::Archive;
    if (alias.compare(aliasTelmarStorico, Qt::CaseInsensitive) == 0)
        return Location::Historical;
    // Other aliases have no place in a copy. A caller must test for this result unless, like
    // copiaAlias, it passes a known alias.
    return std::nullopt;
}

QList<const TableDefinition*> Manifesto::tabelleDi(Location luogo)
{
    QList<const TableDefinition*> tabelle;
    for (const TableDefinition& definizione : tableDefinitions()) {
        // The pointers lead into the list of tableDefinitions, so the caller does not own them. A
        // table with both locations turns up for both.
        if (definizione.locations.contains(luogo))
            tabelle.append(&definizione);
    }
    return tabelle;
}

const Manifesto::Tabella* Manifesto::Archivio::tabella(const QString& nome) const
{
    // The first match wins, letter case ignored. The pointer leads into tabelle and must not be
    // used after that list is changed.
    for (const Tabella& t : tabelle) {
        if (t.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

const Manifesto::Archivio* Manifesto::archivio(const QString& alias) const
{
    for (const Archivio& a : archivi) {
        if (a.alias.compare(alias, Qt::CaseInsensitive) == 0)
            return &a;
    }
    return nullptr;
}

void Manifesto::scrivi(const QString& cartellaCopia) const
{
    QJsonArray elenco;
    for (const Archivio& archivio : archivi)
        elenco.append(comeOggetto(archivio));
    // The time is stored in UTC, to the whole second: 15:30 in a zone two hours ahead is written
    // as 13:30 with a final Z, which leggi reads back as UTC.
    const QJsonObject radice { { QStringLiteral("formato"), formato },
        { QStringLiteral("creata"), creata.toUTC().toString(Qt::ISODate) }, { QStringLiteral("archivi"), elenco } };
    const QString percorso = QDir(cartellaCopia).filePath(nomeFile);
    QSaveFile file(percorso);
    // The chain stops at the first step that fails. QSaveFile gives the file its real name at
    // commit, so a failed write leaves no half-written manifest under that name.
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(radice).toJson()) < 0 || !file.commit())
        throw ErroreCopia(ErroreCopia::Tipo::Cartella,
            QStringLiteral("Impossibile scrivere %1: %2").arg(percorso, InItaliano(file.errorString())));
}

Manifesto Manifesto::leggi(const QString& cartellaCopia)
{
    const QString percorso = QDir(cartellaCopia).filePath(nomeFile);
    QFile file(percorso);
    if (!file.open(QIODevice::ReadOnly))
        throw manifestoIllegibile(percorso, InItaliano(file.errorString()));
    QJsonParseError errore;
    const QJsonDocument documento = QJsonDocument::fromJson(file.readAll(), &errore);
    if (errore.error != QJsonParseError::NoError || !documento.isObject())
        throw manifestoIllegibile(percorso, errore.errorString());
    const QJsonObject radice = documento.object();
    // A missing number reads as 0, so it is refused like an unknown one.
    if (radice.value(QStringLiteral("formato")).toInt() != formato)
        throw manifestoIllegibile(percorso, QStringLiteral("formato sconosciuto"));
    Manifesto manifesto;
    manifesto.creata = QDateTime::fromString(radice.value(QStringLiteral("creata")).toString(), Qt::ISODate);
    for (const QJsonValue& valore : radice.value(QStringLiteral("archivi")).toArray()) {
        Archivio archivio = archivioDa(valore.toObject());
        if (archivio.alias.isEmpty() || !cartellaInterna(archivio.cartella))
            throw manifestoIllegibile(percorso, QStringLiteral("un archivio senza alias o cartella valida"));
        manifesto.archivi.append(archivio);
    }
    // A missing archivi key also ends here, since toArray then gives an empty array.
    if (manifesto.archivi.isEmpty())
        throw manifestoIllegibile(percorso, QStringLiteral("nessun archivio elencato"));
    return manifesto;
}

} // namespace orvane
