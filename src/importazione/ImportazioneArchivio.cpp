/*
 * Loads a folder of Paradox files into the tables of one alias, as a real import or as a trial.
 * esegui first checks the folder, the running programs, the files with their field matches and the
 * emptiness of the targets, then takes the tables one by one inside a single Transaction. A trial
 * reads and converts in the same way but fills a scratch database and does not commit. What stops
 * the whole import leaves as an exception; refused rows are only counted and reported, and
 * together with saltaErrori they decide whether the commit takes place.
 */
#include "ImportazioneArchivio.h"

#include "CorrispondenzaCampi.h"
#include "ErroreImportazione.h"
#include "TabellaParadox.h"

#include "archive/Aliases.h"
#include "archive/BulkAppend.h"
#include "archive/Database.h"
#include "archive/ErroreDiSistema.h"
#include "archive/Session.h"
#include "archive/StorageError.h"
#include "archive/Table.h"
#include "archive/Transaction.h"
#include "suite/ProgramRegistry.h"

#include <QDate>
#include <QDir>
#include <QLocale>
#include <QMap>
#include <QTime>

namespace orvane {

namespace {

const char* testoAliasSconosciuto = "L'archivio %1 non esiste: gli archivi sono Telmar, TelmarLocale e TelmarStorico";
const char* testoCartellaMancante = "La cartella %1 non esiste";
const char* testoProgrammi
    = "Importazione non eseguita: sono in esecuzione %1. Chiuderli e ripetere (la prova con --prova non lo richiede)";
const char* testoTabellaNonVuota = "La tabella %1 di %2 contiene già dati: importazione non eseguita";
const char* testoRigaRifiutata = "%1 riga %2 rifiutata: %3. Valori: %4";
const char* testoChiaveDuplicata = "chiave duplicata (%1)";

// The scratch location of a trial; its name cannot clash with the suite's.
const QString aliasProva = QStringLiteral("OrvaneImportazioneProva");

Location locationOf(const QString& alias)
{
    for (Location location : { Location::Archive, Location::Local, Location::Historical }) {
        if (aliasOf(location).compare(alias, Qt::CaseInsensitive) == 0)
            return location;
    }
    throw ErroreImportazione(ErroreImportazione::Tipo::Cartella, QString::fromUtf8(testoAliasSconosciuto).arg(alias));
}

QString testoValore(const QVariant& valore)
{
    // Null gets a word of its own so that it can be told from an empty text, which shows as two
    // quotes.
    if (valore.isNull())
        return QStringLiteral("(vuoto)");
    switch (valore.typeId()) {
    case QMetaType::QString:
        return QLatin1Char('\'') + valore.toString() + QLatin1Char('\'');
    case QMetaType::QDate:
        return valore.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QTime:
        return valore.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime:
        return valore.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case QMetaType::Double: {
        // 1234.5 is shown as 1234,5, with the decimal comma and no thousands separator.
        QLocale italiano(QLocale::Italian, QLocale::Italy);
        italiano.setNumberOptions(QLocale::OmitGroupSeparator);
        return italiano.toString(valore.toDouble(), 'g', 15);
    }
    case QMetaType::Bool:
        return valore.toBool() ? QStringLiteral("sì") : QStringLiteral("no");
    default:
        return valore.toString();
    }
}

QString testoValori(const QStringList& nomi, const QVector<QVariant>& valori)
{
    QStringList coppie;
    // The shorter list ends the text, so a row with fewer values than names can still be shown.
    for (int i = 0; i < nomi.size() && i < valori.size(); ++i)
        coppie.append(nomi[i] + QLatin1Char('=') + testoValore(valori[i]));
    return coppie.join(QStringLiteral(", "));
}

QString rigaRifiutata(const EsitoTabella& esito, qint64 riga, const QString& motivo, const QString& valori)
{
    // Rows are counted from 0 inside and from 1 in the message. The reason and the values are
    // filled in by one call, so a "%1" inside a value is not taken for a placeholder.
    return QString::fromUtf8(testoRigaRifiutata).arg(esito.file).arg(riga + 1).arg(motivo, valori);
}

QString motivoArchivio(const TableDefinition& definizione, const StorageError& errore)
{
    if (errore.kind() == StorageError::Kind::KeyViolation)
        return QString::fromUtf8(testoChiaveDuplicata).arg(definizione.primaryKey.join(QStringLiteral(", ")));
    return errore.message();
}

} // namespace

// One file ready to be read. definizione points into the list of tableDefinitions() and is not
// owned; corrispondenza keeps a reference to the same definition.
struct ImportazioneArchivio::Sorgente {
    const TableDefinition* definizione;
    std::unique_ptr<TabellaParadox> tabella;
    std::unique_ptr<CorrispondenzaCampi> corrispondenza;
};

ImportazioneArchivio::ImportazioneArchivio(
    Session& session, const QString& alias, QString cartella, OpzioniImportazione opzioni)
    : m_session(session)
    , m_location(locationOf(alias))
    , m_cartella(std::move(cartella))
    , m_opzioni(opzioni)
{
    // The caller may write the alias in another case; from here on the suite's own spelling is
    // used.
    m_alias = aliasOf(m_location);
}

ImportazioneArchivio::~ImportazioneArchivio() = default;

EsitoImportazione ImportazioneArchivio::esegui()
{
    if (!QFileInfo(m_cartella).isDir())
        throw ErroreImportazione(
            ErroreImportazione::Tipo::Cartella, QString::fromUtf8(testoCartellaMancante).arg(m_cartella));
    if (!m_opzioni.prova)
        controllaProgrammi();
    EsitoImportazione esito;
    esito.alias = m_alias;
    const std::vector<std::unique_ptr<Sorgente>> sorgenti = apriFile(esito);
    if (destinazionePronta(esito))
        controllaDestinazioniVuote(sorgenti);

    // The destination is asked for only after the checks, so a trial they refuse creates no
    // temporary folder.
    Database& database = destinazione();
    Transaction transazione(database);
    for (const std::unique_ptr<Sorgente>& sorgente : sorgenti) {
        EsitoTabella tabella;
        tabella.tabella = sorgente->definizione->name;
        tabella.file = sorgente->tabella->nomeFile();
        tabella.campiIgnorati = sorgente->corrispondenza->campiIgnorati();
        importa(database, *sorgente, tabella);
        esito.tabelle.append(tabella);
    }
    // One refused row in one table holds back the rows of all of them unless saltaErrori is set.
    // With 1000 rows accepted and 1 refused, nothing is committed without it and the 1000 are with
    // it. accettate can therefore be above zero while scritto is false.
    if (!m_opzioni.prova && (esito.rifiutate() == 0 || m_opzioni.saltaErrori)) {
        transazione.commit();
        esito.scritto = true;
    }
    return esito;
}

void ImportazioneArchivio::controllaProgrammi() const
{
    const RunningPrograms programmi = findRunningPrograms();
    // When the search for running programs itself fails, the import stops as if one were running.
    if (!programmi.error.isEmpty())
        throw ErroreImportazione(ErroreImportazione::Tipo::ProgrammiInEsecuzione, programmi.error);
    if (!programmi.titles.isEmpty())
        throw ErroreImportazione(ErroreImportazione::Tipo::ProgrammiInEsecuzione,
            QString::fromUtf8(testoProgrammi).arg(programmi.titles.join(QStringLiteral(", "))));
}

// Every file is opened and its fields matched before a row is read, so that
// a file that cannot be taken stops the import before anything is written.
std::vector<std::unique_ptr<ImportazioneArchivio::Sorgente>> ImportazioneArchivio::apriFile(EsitoImportazione& esito)
{
    QHash<QString, QString> percorsi; // by lower-case table name
    const QDir cartella(m_cartella);
    // QDir matches the filter without regard to case, so .DB files are found too. Where the file
    // system allows two names differing only in case, the first in name order is read and the
    // other is listed as ignored.
    for (const QString& nome : cartella.entryList({ QStringLiteral("*.db") }, QDir::Files, QDir::Name)) {
        const QString tabella = QFileInfo(nome).completeBaseName();
        const TableDefinition* definizione = findTableDefinition(tabella);
        if (definizione && definizione->locations.contains(m_location) && !percorsi.contains(tabella.toLower()))
            percorsi.insert(tabella.toLower(), cartella.filePath(nome));
        else
            esito.fileIgnorati.append(nome);
    }
    std::vector<std::unique_ptr<Sorgente>> sorgenti;
    // The tables follow the order of the definitions, not that of the folder; the hash serves only
    // for the lookup.
    for (const TableDefinition& definizione : tableDefinitions()) {
        const QString percorso = percorsi.value(definizione.name.toLower());
        if (!definizione.locations.contains(m_location) || percorso.isEmpty())
            continue;
        auto sorgente = std::make_unique<Sorgente>();
        sorgente->definizione = &definizione;
        sorgente->tabella = std::make_unique<TabellaParadox>(percorso);
        sorgente->corrispondenza = std::make_unique<CorrispondenzaCampi>(definizione, *sorgente->tabella);
        sorgenti.push_back(std::move(sorgente));
    }
    return sorgenti;
}

// A trial on a machine whose location is not made yet: its tables count as
// empty, and the result says why the location could not be read.
bool ImportazioneArchivio::destinazionePronta(EsitoImportazione& esito) const
{
    if (!m_opzioni.prova)
        return true;
    try {
        m_session.checkLocation(m_alias);
        return true;
    } catch (const StorageError& errore) {
        esito.destinazioneIllegibile = errore.message();
        return false;
    }
}

void ImportazioneArchivio::controllaDestinazioniVuote(const std::vector<std::unique_ptr<Sorgente>>& sorgenti)
{
    // Only tables that have a file to import are checked, so others of the alias may hold rows. A
    // table that does not exist counts as empty and is created in importa. A trial looks at the
    // real location too, although its rows go elsewhere, and so reports the same refusal.
    for (const std::unique_ptr<Sorgente>& sorgente : sorgenti) {
        Table tabella(m_session, m_alias, sorgente->definizione->name);
        if (!tabella.exists())
            continue;
        tabella.open();
        if (!tabella.isEmpty())
            throw ErroreImportazione(ErroreImportazione::Tipo::TabellaNonVuota,
                QString::fromUtf8(testoTabellaNonVuota).arg(sorgente->definizione->name, m_alias));
    }
}

// The alias's own location, or for a trial a scratch archive in a
// temporary folder, so that the running programs are never held up.
Database& ImportazioneArchivio::destinazione()
{
    if (!m_opzioni.prova)
        return m_session.database(m_alias);
    // The folder is kept in a member because QTemporaryDir deletes it when destroyed, and the
    // scratch database must last beyond this call.
    m_prova = std::make_unique<QTemporaryDir>();
    if (!m_prova->isValid())
        throw ErroreImportazione(ErroreImportazione::Tipo::Cartella,
            QStringLiteral("Impossibile creare una cartella temporanea per la prova: %1").arg(InItaliano(m_prova->errorString())));
    m_session.addSessionAlias(aliasProva,
        { { QStringLiteral("DRIVER"), QStringLiteral("SQLITE") }, { QStringLiteral("PATH"), m_prova->path() } });
    // The setting belongs to the whole session, so it is switched off again on success and on
    // failure alike; left on, it would still apply to whatever the session opens next.
    m_session.setCreateMissing(true);
    try {
        Database& database = m_session.database(aliasProva);
        m_session.setCreateMissing(false);
        return database;
    } catch (...) {
        m_session.setCreateMissing(false);
        throw;
    }
}

void ImportazioneArchivio::importa(Database& database, Sorgente& sorgente, EsitoTabella& esito)
{
    const TableDefinition& definizione = *sorgente.definizione;
    // In a trial the scratch database starts without tables, so this creates each one from its
    // definition.
    if (!database.tableExists(definizione.name))
        database.createTable(definizione);
    // Two lists of names are needed: a row refused while read or converted is shown with the
    // file's fields and values, one refused by the archive with ours, already converted.
    QStringList nostriCampi;
    for (const FieldDefinition& campo : definizione.fields)
        nostriCampi.append(campo.name);
    QStringList campiFile;
    for (const CampoParadox& campo : sorgente.tabella->campi())
        campiFile.append(campo.nome);

    // The archive refuses a row only when its batch is written, after later
    // rows were read: the refusals are listed once the file is read, in its order.
    QMap<qint64, QString> rifiutate;
    BulkAppend scrittura(database, definizione);
    // riga is the number given to add, which ties a late refusal to its row in the file. The
    // callback holds the locals by reference, so they must stay declared before scrittura.
    scrittura.setOnRefused([&](qint64 riga, const QVector<QVariant>& valori, const StorageError& errore) {
        rifiutate.insert(riga, rigaRifiutata(esito, riga, motivoArchivio(definizione, errore), testoValori(nostriCampi, valori)));
    });
    QVector<QVariant> valoriFile;
    QVector<QVariant> riga;
    const int righe = sorgente.tabella->righe();
    for (int r = 0; r < righe; ++r) {
        QString motivo = sorgente.tabella->leggi(r, valoriFile);
        // Refused rows count as read too.
        ++esito.lette;
        if (motivo.isEmpty())
            motivo = sorgente.corrispondenza->converti(valoriFile, riga);
        if (!motivo.isEmpty())
            rifiutate.insert(r, rigaRifiutata(esito, r, motivo, testoValori(campiFile, valoriFile)));
        else
            scrittura.add(riga, r);
    }
    // The last batch is written only here, so the counts and the list must wait for it. With 2
    // rows refused in conversion and 1 duplicate key in the last batch, counting earlier would
    // give 2 refusals instead of 3.
    scrittura.flush();
    esito.accettate = scrittura.written();
    esito.rifiutate = rifiutate.size();
    // The report is optional; without it the refusals still count in the result.
    if (m_rapporto) {
        for (const QString& testo : std::as_const(rifiutate))
            m_rapporto(testo);
    }
}

} // namespace orvane
