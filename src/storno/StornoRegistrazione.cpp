/*
 * Reverses a booked registration by writing its mirror image under a new number and undoing what
 * the original had settled. Esegui drives it inside one transaction: Leggi gathers the original's
 * rows into a RegistrazioneArchiviata, MotivoRifiuto decides on that snapshot whether it may be
 * reversed, and the writing steps then work from the same snapshot. The header returned by
 * scriviMovimento gives the later copies their key, so the Movimenti row comes first. A business
 * refusal travels as a Rifiuto and ends in the returned EsitoStorno, while a storage failure
 * leaves as a StorageError. The historical archive is touched after the commit, and a failure
 * there becomes a warning.
 */
#include "storno/StornoRegistrazione.h"

#include "archive/Aliases.h"
#include "archive/ChiaveQuietanza.h"
#include "archive/Database.h"
#include "archive/Query.h"
#include "archive/Session.h"
#include "archive/StorageError.h"
#include "archive/Table.h"
#include "archive/TableDefinition.h"
#include "archive/Transaction.h"
#include "ledger/RegistroVariazioni.h"
#include "posting/AggiornamentoStorico.h"
#include "posting/ScritturaArchivio.h"
#include "posting/TestiTestata.h"
#include "suite/NumeriCassa.h"

#include <QDateTime>
#include <QMap>

namespace orvane {

namespace {

const char* const testoDescrizione = "STORNO REG. %1 DEL %2";
const char* const testoDomanda = "Confermi lo storno della registrazione %1 del %2?";
const char* const testoNonTrovata = "La registrazione %1 del %2 della cassa %3 non esiste in archivio.";
const char* const testoCassaSconosciuta = "La cassa %1 non esiste: le casse dell'agenzia sono %2.";
// %3 takes testoDalloStorno, filled in, or an empty string when the reversing registration is not
// named; testoDalloStorno therefore starts with its own space.
const char* const testoGiaStornata = "La registrazione %1 del %2 è già stata stornata%3.";
const char* const testoDalloStorno = " dalla registrazione %1 del %2";
const char* const testoEUnoStorno = "La registrazione %1 del %2 è a sua volta uno storno: non si può stornare.";
const char* const testoCogeTrasferita
    = "La riga contabile %1 (conto %2) della registrazione %3 del %4 è già stata trasferita: il contabile deve "
      "prima stornarla in contabilità generale.";
const char* const testoSaldataDiNuovo
    = "La quietanza %1 della polizza %2 è stata saldata di nuovo dalla registrazione %3 del %4 della cassa %5: "
      "stornare prima quella.";
const char* const testoQuietanzaCambiata
    = "La quietanza %1 della polizza %2 è cambiata nel frattempo in archivio: riprovare lo storno.";
const char* const testoNonEseguito = "Storno non eseguito: nulla è stato scritto in archivio.\n%1";
const char* const testoEsitoIgnoto
    = "Non è stato possibile sapere se lo storno è stato scritto: il collegamento con l'archivio si è interrotto "
      "durante la conferma (%1) e l'archivio non risponde (%2).\nMostrare di nuovo la registrazione: se risulta "
      "stornata lo storno è stato scritto, altrimenti ripeterlo.";
const char* const testoStoricoNonAggiornato = "Lo storno è stato registrato, ma l'archivio storico non è stato "
                                              "aggiornato: %1\nL'aggiornamento resta in sospeso e sarà ripetuto.";

// The Colonna value and the two placeholder policy numbers by which rigaDiQuietanza tells rows
// that settle a receipt from the others.
constexpr char colonnaAgenti[] = "AGEN";
constexpr char nessunaPolizza[] = "00000000";
constexpr char polizzaCompensazione[] = "99999999";
// One Coge row whose Flag has this value blocks the whole reversal; the rows copiaCoge writes
// start at 0.
constexpr int cogeTrasferita = 1;

// The key of a registration. The copying loops skip these fields because ScriviChiaveRegistrazione
// fills them with the key of the reversal; copying them would put the new rows under the original.
const QStringList campiRegistrazione { QStringLiteral("Cassa"), QStringLiteral("NumeroRegistrazione"),
    QStringLiteral("DataRegistrazione") };

// A refusal found inside the transaction: it is rolled back.
struct Rifiuto {
    // Shown to the user as it is: Esegui moves it into EsitoStorno::motivo.
    QString motivo;
};

// The messages contain accented letters, so the bytes are decoded as UTF-8 before any placeholder
// is filled.
QString testo(const char* modello)
{
    return QString::fromUtf8(modello);
}

QString dataItaliana(const QDate& data)
{
    // Day and month take two digits, so 5 March begins 05/03; an invalid date gives an empty
    // string.
    return data.toString(QStringLiteral("dd/MM/yyyy"));
}

// Throws for an unknown table, so callers can use the reference without a check.
const TableDefinition& definizione(const QString& tabella)
{
    const TableDefinition* trovata = findTableDefinition(tabella);
    if (!trovata)
        throw StorageError(StorageError::Kind::State, QStringLiteral("Tabella %1 sconosciuta").arg(tabella));
    return *trovata;
}

// The current row by the field names of the definition, whatever letter
// case the engine gives the columns.
QVariantMap valori(Table& tabella, const TableDefinition& definizione)
{
    // The keys are spelled as in the definition because QMap lookups are case-sensitive:
    // value("Cassa") would miss an entry stored as "CASSA" and quietly return an empty value.
    QVariantMap riga;
    for (const FieldDefinition& campo : definizione.fields)
        riga.insert(campo.name, tabella.fieldByName(campo.name).value());
    return riga;
}

// An amount with the opposite sign; a zero stays a plain zero and an amount
// never set stays unset.
QVariant negato(const QVariant& importo)
{
    if (importo.isNull())
        return importo;
    // The result is a double whatever type the field had: 12.50 gives -12.5, and -30 gives 30.
    // Negating 0 yields -0.0, which compares equal to 0 and is replaced by a plain 0.0 on the next
    // line.
    const double opposto = -importo.toDouble();
    return opposto == 0 ? 0.0 : opposto;
}

QString dareAvereScambiato(const QVariant& valore)
{
    const QString segno = valore.toString();
    if (segno == QLatin1String("D"))
        return QStringLiteral("A");
    if (segno == QLatin1String("A"))
        return QStringLiteral("D");
    // Any other value, an empty one included, passes through unchanged.
    return segno;
}

// A column row that settles a receipt: an agent row with a real policy.
bool rigaDiQuietanza(const QVariantMap& colonna)
{
    // A row without a policy gives an empty string here and is turned down by the test that
    // follows.
    const QString polizza = colonna.value(QStringLiteral("Polizza")).toString();
    return colonna.value(QStringLiteral("Colonna")).toString() == QLatin1String(colonnaAgenti) && !polizza.isEmpty()
        && polizza != QLatin1String(nessunaPolizza) && polizza != QLatin1String(polizzaCompensazione);
}

} // namespace

StornoRegistrazione::StornoRegistrazione(Session& session)
    : m_session(session)
{
}

QString StornoRegistrazione::Descrizione(int numero, const QDate& data)
{
    return testo(testoDescrizione).arg(FormattaNumeroRegistrazione(numero), dataItaliana(data));
}

QString StornoRegistrazione::Domanda(int numero, const QDate& data)
{
    return testo(testoDomanda).arg(FormattaNumeroRegistrazione(numero), dataItaliana(data));
}

QString StornoRegistrazione::NonTrovata(int cassa, int numero, const QDate& data)
{
    // The first arg call fills %1 and %2 together; the second fills the lowest placeholder left,
    // %3, with the cash desk.
    return testo(testoNonTrovata).arg(FormattaNumeroRegistrazione(numero), dataItaliana(data)).arg(cassa);
}

// ---- reading

QList<QVariantMap> StornoRegistrazione::righe(const QString& tabella, const QString& indice, const QVariantList& chiave)
{
    const TableDefinition& def = definizione(tabella);
    Table righe(m_session, aliasTelmar, tabella);
    // The key values passed in must follow the field order of this index: cash desk, number, date
    // for the registration lookups.
    righe.setIndexName(indice);
    righe.setRange(chiave);
    righe.open();
    QList<QVariantMap> lette;
    for (righe.first(); !righe.eof(); righe.next())
        lette.append(valori(righe, def));
    return lette;
}

// Gives nullopt when Movimenti has no row for the key; the other tables are then not read. Empty
// lists in the result are normal, since a registration need not have cheques or ledger rows.
std::optional<RegistrazioneArchiviata> StornoRegistrazione::Leggi(int cassa, int numero, const QDate& data)
{
    const QVariantList chiave { cassa, numero, data };
    const QList<QVariantMap> movimento = righe(QStringLiteral("Movimenti"), {}, chiave);
    if (movimento.isEmpty())
        return std::nullopt;
    RegistrazioneArchiviata registrazione;
    registrazione.movimento = movimento.first();
    registrazione.colonne = righe(QStringLiteral("Colonne"), {}, chiave);
    registrazione.finanziario = righe(QStringLiteral("Finanziario"), QStringLiteral("IdxRegistrazione"), chiave);
    registrazione.assegni = righe(QStringLiteral("Assegni"), QStringLiteral("IdxRegistrazione"), chiave);
    registrazione.coge = righe(QStringLiteral("Coge"), {}, chiave);
    // Has to come after the lines above: it takes the key from movimento and the policies from
    // colonne.
    registrazione.quietanze = quietanzeSaldate(registrazione);
    return registrazione;
}

// The receipts of its agent rows as the archive's Titoli holds them, and
// those the record of settlements names for it (a receipt of the historical
// archive only is found there alone).
QList<QuietanzaSaldata> StornoRegistrazione::quietanzeSaldate(const RegistrazioneArchiviata& registrazione)
{
    // Keyed by the receipt's key as text, so a receipt found both in SaldiStorico and in Titoli
    // becomes one entry carrying both facts. The map also returns the receipts in a stable order.
    QMap<QString, QuietanzaSaldata> trovate;
    Query record(m_session, aliasTelmar,
        QStringLiteral("select Cassa, NumeroRegistrazione, DataRegistrazione, Polizza, Quietanza, Esito from "
                       "SaldiStorico where CassaSaldo = :Cassa and NumeroSaldo = :Numero and DataSaldo = :Data"));
    record.setParam(QStringLiteral("Cassa"), registrazione.cassa());
    record.setParam(QStringLiteral("Numero"), registrazione.numero());
    record.setParam(QStringLiteral("Data"), registrazione.data());
    for (record.open(); !record.eof(); record.next()) {
        // A reopened row names the reversal that reopened it, as riapriQuietanze writes it, and so
        // is not a settlement of the registration being read.
        if (record.asString(QStringLiteral("Esito")) == QLatin1String(AggiornamentoStorico::riaperta))
            continue;
        const QVariantList chiave = chiaveQuietanza(record);
        // The outcome stays empty unless the Titoli pass below finds the receipt; riapriQuietanze
        // then leaves Titoli alone for it.
        trovate.insert(testoChiaveQuietanza(chiave), { chiave, QString(), true });
    }
    // One query object serves all receipts: parameters are set anew on each turn, and it is closed
    // at the end of the turn before being opened again.
    Query titoli(m_session, aliasTelmar,
        QStringLiteral("select Cassa, NumeroRegistrazione, DataRegistrazione, Polizza, Quietanza, Esito from Titoli "
                       "where Polizza = :Polizza and Quietanza = :Quietanza"));
    QStringList cercate;
    for (const QVariantMap& colonna : registrazione.colonne) {
        if (!rigaDiQuietanza(colonna))
            continue;
        const QString polizza = colonna.value(QStringLiteral("Polizza")).toString();
        const QString quietanza = colonna.value(QStringLiteral("Quietanza")).toString();
        // Several agent rows may carry the same policy and receipt; one search is enough for them.
        if (cercate.contains(polizza + QLatin1Char('/') + quietanza))
            continue;
        cercate.append(polizza + QLatin1Char('/') + quietanza);
        titoli.setParam(QStringLiteral("Polizza"), polizza);
        titoli.setParam(QStringLiteral("Quietanza"), quietanza);
        // The search is by policy and receipt alone, so it can return several Titoli rows with
        // different registration keys; each becomes an entry of its own, whatever its outcome.
        for (titoli.open(); !titoli.eof(); titoli.next()) {
            const QVariantList chiave = chiaveQuietanza(titoli);
            // The [] operator finds the entry made from SaldiStorico, keeping its nelRecord at
            // true, or creates a new one with nelRecord at false.
            QuietanzaSaldata& saldata = trovate[testoChiaveQuietanza(chiave)];
            saldata.chiave = chiave;
            saldata.esito = titoli.asString(QStringLiteral("Esito"));
        }
        titoli.close();
    }
    return trovate.values();
}

// Returns the first reason that applies, or an empty string when the registration may be reversed.
// The tests on its own flags and rows come first; the one that needs a query for each receipt
// comes last.
QString StornoRegistrazione::MotivoRifiuto(const RegistrazioneArchiviata& registrazione)
{
    const QString numero = FormattaNumeroRegistrazione(registrazione.numero());
    const QString data = dataItaliana(registrazione.data());
    if (registrazione.storno())
        return testo(testoEUnoStorno).arg(numero, data);
    if (registrazione.stornato()) {
        // Storni is keyed by the original registration, so this finds the reversal that belongs to
        // it. If there is no row, the message simply leaves out which registration did it.
        const QList<QVariantMap> storni = righe(
            QStringLiteral("Storni"), {}, { registrazione.cassa(), registrazione.numero(), registrazione.data() });
        const QString da = storni.isEmpty()
            ? QString()
            : testo(testoDalloStorno)
                  .arg(FormattaNumeroRegistrazione(storni.first().value(QStringLiteral("NumeroStorno")).toInt()),
                      dataItaliana(storni.first().value(QStringLiteral("DataStorno")).toDate()));
        return testo(testoGiaStornata).arg(numero, data, da);
    }
    for (const QVariantMap& riga : registrazione.coge) {
        if (riga.value(QStringLiteral("Flag")).toInt() == cogeTrasferita)
            return testo(testoCogeTrasferita)
                .arg(riga.value(QStringLiteral("Riga")).toString(), riga.value(QStringLiteral("Conto")).toString(),
                    numero, data);
    }
    for (const QuietanzaSaldata& quietanza : registrazione.quietanze) {
        const QString motivo = saldataDiNuovo(registrazione, quietanza);
        if (!motivo.isEmpty())
            return motivo;
    }
    return {};
}

// Another registration, neither a reversal nor reversed, that settles the
// same receipt on its agent rows: the receipt is no longer this one's to
// reopen.
QString StornoRegistrazione::saldataDiNuovo(
    const RegistrazioneArchiviata& registrazione, const QuietanzaSaldata& quietanza)
{
    Query altre(m_session, aliasTelmar);
    // Null flags count as false. Suppose registrations 10 and 12 both settle the same receipt:
    // reversing 10 is refused and 12 is named. Once 12 has been reversed it is marked Stornato and
    // its reversal is marked Storno, so both drop out and 10 can be reversed. With several matches
    // the earliest is named.
    altre.setSql(QStringList {
        QStringLiteral("select m.Cassa, m.NumeroRegistrazione, m.DataRegistrazione from Colonne x, Movimenti m"),
        QStringLiteral("where m.Cassa = x.Cassa and m.NumeroRegistrazione = x.NumeroRegistrazione"),
        QStringLiteral("and m.DataRegistrazione = x.DataRegistrazione and x.Colonna = :Colonna"),
        QStringLiteral("and x.Polizza = :Polizza and x.Quietanza = :Quietanza"),
        QStringLiteral("and not (x.Cassa = :Cassa and x.NumeroRegistrazione = :Numero"),
        QStringLiteral("and x.DataRegistrazione = :Data)"),
        QStringLiteral("and not coalesce(m.Storno, false) and not coalesce(m.Stornato, false)"),
        QStringLiteral("order by m.DataRegistrazione, m.NumeroRegistrazione") });
    altre.setParam(QStringLiteral("Colonna"), QLatin1String(colonnaAgenti));
    altre.setParam(QStringLiteral("Polizza"), quietanza.polizza());
    altre.setParam(QStringLiteral("Quietanza"), quietanza.quietanza());
    altre.setParam(QStringLiteral("Cassa"), registrazione.cassa());
    altre.setParam(QStringLiteral("Numero"), registrazione.numero());
    altre.setParam(QStringLiteral("Data"), registrazione.data());
    altre.open();
    if (altre.eof())
        return {};
    return testo(testoSaldataDiNuovo)
        .arg(quietanza.quietanza(), quietanza.polizza(),
            FormattaNumeroRegistrazione(altre.asInteger(QStringLiteral("NumeroRegistrazione"))),
            dataItaliana(altre.asDate(QStringLiteral("DataRegistrazione"))))
        .arg(altre.asInteger(QStringLiteral("Cassa")));
}

// ---- booking

EsitoStorno StornoRegistrazione::Esegui(int cassa, int numero, const QDate& data)
{
    EsitoStorno esito;
    std::optional<TestataRegistrazione> inviato; // the reversal whose commit was sent
    try {
        // Tested before the transaction starts, so an unknown cash desk is refused without
        // touching the archive.
        if (!cassaConContatore(cassa))
            throw Rifiuto { testo(testoCassaSconosciuta).arg(cassa).arg(elencoCasseConContatore()) };
        // Declared inside the try block: when something throws, it is destroyed, and the work
        // rolled back, before a catch handler runs.
        Transaction transazione(m_session.database(aliasTelmar));
        Table agenzia(m_session, aliasTelmar, QStringLiteral("IntestazioneAgenzia"));
        // The same agenzia object goes to AvanzaNumeroRegistrazione at the end, together with this
        // number.
        const int numeroStorno = NumeroRegistrazioneBloccato(agenzia, cassa);
        Table dataDiCassa(m_session, aliasTelmar, QStringLiteral("IntestazioneAgenzia"));
        // The reversal is dated with the cash desk's date, not the original's; the computer's
        // clock goes only into DataOperazione and OraOperazione. A separate table object leaves
        // agenzia undisturbed.
        const QDate dataStorno = DataDiCassa(dataDiCassa, cassa);
        // Read again inside the transaction, so the checks and the copies rest on the archive's
        // present rows and not on what a screen showed earlier.
        const std::optional<RegistrazioneArchiviata> originale = Leggi(cassa, numero, data);
        if (!originale)
            throw Rifiuto { NonTrovata(cassa, numero, data) };
        if (const QString motivo = MotivoRifiuto(*originale); !motivo.isEmpty())
            throw Rifiuto { motivo };
        const TestataRegistrazione storno = scriviMovimento(*originale, numeroStorno, dataStorno);
        // The last argument names the amounts to negate; the remaining fields are copied as they
        // are.
        copiaRighe(QStringLiteral("Colonne"), originale->colonne, storno,
            { QStringLiteral("ColonnaEntrata"), QStringLiteral("ColonnaUscita") });
        copiaRighe(QStringLiteral("Finanziario"), originale->finanziario, storno,
            { QStringLiteral("ContanteLire"), QStringLiteral("ContanteEuro"), QStringLiteral("AssegnoLire"),
                QStringLiteral("AssegnoEuro") });
        copiaRighe(QStringLiteral("Assegni"), originale->assegni, storno,
            { QStringLiteral("ImportoLire"), QStringLiteral("ImportoEuro") });
        copiaCoge(originale->coge, storno);
        riapriQuietanze(*originale, storno);
        segnaStornata(*originale, storno);
        abbandonaAgganci(*originale);
        // Part of the same transaction: if the reversal is rolled back, the counter goes back too
        // and the number is not used up.
        AvanzaNumeroRegistrazione(agenzia, cassa, numeroStorno);
        // Set immediately before the commit. A storage error with inviato still empty means that
        // nothing was written; once it is set, the error may hide a commit that succeeded.
        inviato = storno;
        transazione.commit();
    } catch (const Rifiuto& rifiuto) {
        esito.motivo = rifiuto.motivo;
        return esito;
    } catch (const StorageError& errore) {
        // An error after the commit was sent is checked against the archive. If the reversal is
        // found there, control falls through to the success path below; otherwise the caller gets
        // the error with the text that nothing was written.
        if (!inviato || !stornoScritto(*inviato, { cassa, numero, data }, errore))
            throw StorageError(errore.kind(), testo(testoNonEseguito).arg(errore.message()));
    }
    // Reached after a normal commit or after stornoScritto has confirmed one; inviato is set in
    // both cases.
    esito.eseguito = true;
    esito.storno = *inviato;
    esito.avviso = aggiornaStorico();
    return esito;
}

// The commit was sent but its answer did not arrive: on a new connection
// the record of the pair tells whether this reversal was booked.
bool StornoRegistrazione::stornoScritto(
    const TestataRegistrazione& storno, const QVariantList& originale, const StorageError& errore)
{
    QList<QVariantMap> coppia;
    try {
        m_session.database(aliasTelmar).reconnect();
        coppia = righe(QStringLiteral("Storni"), {}, originale);
    } catch (const StorageError& altro) {
        // The archive cannot be asked, so neither success nor failure may be claimed. This error
        // leaves Esegui directly, with the kind of the first failure and the messages of both.
        throw StorageError(errore.kind(), testo(testoEsitoIgnoto).arg(errore.message(), altro.message()));
    }
    // A row alone is not proof, since another user may have reversed the same registration: number
    // and date must be this reversal's. The cash desk needs no test because a reversal keeps the
    // original's.
    return !coppia.isEmpty() && coppia.first().value(QStringLiteral("NumeroStorno")).toInt() == storno.numero
        && coppia.first().value(QStringLiteral("DataStorno")).toDate() == storno.data;
}

TestataRegistrazione StornoRegistrazione::scriviMovimento(
    const RegistrazioneArchiviata& originale, int numero, const QDate& data)
{
    // Taken once, so that date and time belong together even around midnight.
    const QDateTime adesso = QDateTime::currentDateTime();
    const TableDefinition& def = definizione(QStringLiteral("Movimenti"));
    Table movimenti(m_session, aliasTelmar, QStringLiteral("Movimenti"));
    movimenti.open();
    movimenti.append();
    // The whole original row is copied first; the assignments below then replace what differs and
    // must stay after this loop.
    for (const FieldDefinition& campo : def.fields)
        movimenti.fieldByName(campo.name).setValue(originale.movimento.value(campo.name));
    movimenti.fieldByName(QStringLiteral("NumeroRegistrazione")).setValue(numero);
    movimenti.fieldByName(QStringLiteral("DataRegistrazione")).setValue(data);
    movimenti.fieldByName(QStringLiteral("TotaleOperazione"))
        .setValue(negato(originale.movimento.value(QStringLiteral("TotaleOperazione"))));
    movimenti.fieldByName(QStringLiteral("DescrizioneOperazione"))
        .setValue(Descrizione(originale.numero(), originale.data()));
    movimenti.fieldByName(QStringLiteral("DataOperazione")).setValue(adesso.date());
    movimenti.fieldByName(QStringLiteral("OraOperazione")).setValue(adesso.time());
    // This flag makes MotivoRifiuto refuse to reverse the reversal, and keeps it out of the search
    // in saldataDiNuovo.
    movimenti.fieldByName(QStringLiteral("Storno")).setValue(true);
    movimenti.fieldByName(QStringLiteral("Stornato")).setValue(false);
    movimenti.post();
    return LeggiTestata(movimenti);
}

// Every field but the registration key and the row number the table
// assigns; the amounts negated.
void StornoRegistrazione::copiaRighe(const QString& tabella, const QList<QVariantMap>& righe,
    const TestataRegistrazione& storno, const QStringList& importi)
{
    const TableDefinition& def = definizione(tabella);
    Table copia(m_session, aliasTelmar, tabella);
    copia.open();
    for (const QVariantMap& riga : righe) {
        copia.append();
        for (const FieldDefinition& campo : def.fields) {
            // An auto-increment value copied from the original would clash with the row it came
            // from.
            if (campo.type == FieldType::AutoIncrement || campiRegistrazione.contains(campo.name))
                continue;
            const QVariant valore = riga.value(campo.name);
            // An entry of 100 in ColonnaEntrata becomes -100, so original and reversal add up to
            // zero.
            copia.fieldByName(campo.name).setValue(importi.contains(campo.name) ? negato(valore) : valore);
        }
        ScriviChiaveRegistrazione(copia, storno);
        copia.post();
    }
}

// The same amounts with Dare and Avere exchanged, a row not yet transferred;
// each copy recorded with the row it reverses.
void StornoRegistrazione::copiaCoge(const QList<QVariantMap>& righe, const TestataRegistrazione& storno)
{
    const TableDefinition& def = definizione(QStringLiteral("Coge"));
    RegistroVariazioni registro(m_session);
    Table coge(m_session, aliasTelmar, QStringLiteral("Coge"));
    coge.open();
    for (const QVariantMap& riga : righe) {
        coge.append();
        for (const FieldDefinition& campo : def.fields) {
            if (campo.type != FieldType::AutoIncrement && !campiRegistrazione.contains(campo.name))
                coge.fieldByName(campo.name).setValue(riga.value(campo.name));
        }
        ScriviChiaveRegistrazione(coge, storno);
        // A ledger row is undone by changing sides, not sign: 100 on "D" is copied as 100 on "A".
        // Negating the amount as well would cancel the effect. This follows the copying loop,
        // which had set the original sides.
        for (const char* campo : { "DaAvConto", "DaAvContropartita" })
            coge.fieldByName(QLatin1String(campo)).setValue(dareAvereScambiato(riga.value(QLatin1String(campo))));
        // The original may hold another value here; the copy has to start as not transferred.
        coge.fieldByName(QStringLiteral("Flag")).setValue(0);
        coge.post();
        // Called after the post, so that the recorded copy is the row as booked.
        registro.Registra(QLatin1String(RegistroVariazioni::storno), riga, valori(coge, def));
    }
}

// Each receipt at "I" in the archive turns to "A", only while it still is;
// each the record names for the original is reopened there under the
// reversal, only while it still names the original, and queued for the
// historical archive.
void StornoRegistrazione::riapriQuietanze(const RegistrazioneArchiviata& originale, const TestataRegistrazione& storno)
{
    Table titoli(m_session, aliasTelmar, QStringLiteral("Titoli"));
    Table record(m_session, aliasTelmar, QStringLiteral("SaldiStorico"));
    titoli.open();
    record.open();
    for (const QuietanzaSaldata& quietanza : originale.quietanze) {
        // True when Titoli has nothing to reopen, or when the guarded update found the receipt
        // still settled; false means that someone changed it after it was read.
        const bool riaperta = quietanza.esito != QLatin1String(AggiornamentoStorico::saldata)
            || titoli.updateKey(quietanza.chiave,
                { { QStringLiteral("Esito"), QLatin1String(AggiornamentoStorico::riaperta) } },
                { { QStringLiteral("Esito"), QLatin1String(AggiornamentoStorico::saldata) } });
        // Same pattern for the record: a receipt it does not name counts as done. Setting
        // Aggiornato to false is what queues the row for the historical archive.
        const bool registrata = !quietanza.nelRecord
            || record.updateKey(quietanza.chiave,
                { { QStringLiteral("Esito"), QLatin1String(AggiornamentoStorico::riaperta) },
                    { QStringLiteral("CassaSaldo"), storno.cassa }, { QStringLiteral("NumeroSaldo"), storno.numero },
                    { QStringLiteral("DataSaldo"), storno.data }, { QStringLiteral("Aggiornato"), false } },
                { { QStringLiteral("CassaSaldo"), originale.cassa() },
                    { QStringLiteral("NumeroSaldo"), originale.numero() },
                    { QStringLiteral("DataSaldo"), originale.data() } });
        // One changed receipt stops everything: the exception also rolls back the receipts
        // reopened on earlier turns and the rows already copied.
        if (!riaperta || !registrata)
            throw Rifiuto { testo(testoQuietanzaCambiata).arg(quietanza.quietanza(), quietanza.polizza()) };
    }
}

// Guarded on the flag read: of two reversals only one marks it. The record
// of the pair refuses a second one in the database too.
void StornoRegistrazione::segnaStornata(const RegistrazioneArchiviata& originale, const TestataRegistrazione& storno)
{
    const QVariantList chiave { originale.cassa(), originale.numero(), originale.data() };
    Table movimenti(m_session, aliasTelmar, QStringLiteral("Movimenti"));
    movimenti.open();
    // The guard compares with the value as read, which may be null instead of false; a fixed false
    // might not match such a row.
    if (!movimenti.updateKey(chiave, { { QStringLiteral("Stornato"), true } },
            { { QStringLiteral("Stornato"), originale.movimento.value(QStringLiteral("Stornato")) } }))
        throw Rifiuto { testo(testoGiaStornata)
                            .arg(FormattaNumeroRegistrazione(originale.numero()), dataItaliana(originale.data()),
                                QString()) };
    Table storni(m_session, aliasTelmar, QStringLiteral("Storni"));
    storni.open();
    storni.append();
    // The pair is stored under the original's key, by which MotivoRifiuto and stornoScritto look
    // it up. The reversal adds just its number and date, as the cash desk is the same.
    ScriviChiaveRegistrazione(storni, { originale.cassa(), originale.numero(), originale.data(), {}, {} });
    storni.fieldByName(QStringLiteral("NumeroStorno")).setValue(storno.numero);
    storni.fieldByName(QStringLiteral("DataStorno")).setValue(storno.data);
    storni.post();
}

// A ledger posting the original still owed would book a row that nothing
// reverses: it is abandoned with the registration.
void StornoRegistrazione::abbandonaAgganci(const RegistrazioneArchiviata& originale)
{
    Table agganci(m_session, aliasTelmar, QStringLiteral("AgganciInSospeso"));
    agganci.setRange({ originale.cassa(), originale.numero(), originale.data() });
    agganci.open();
    // Keys are collected first and updated after the walk, because changing Stato during it could
    // disturb the cursor. Progressivo completes the key, as one registration can have several
    // postings.
    QList<QVariantList> inSospeso;
    for (agganci.first(); !agganci.eof(); agganci.next()) {
        if (agganci.fieldByName(QStringLiteral("Stato")).asString() == QLatin1String("S"))
            inSospeso.append({ originale.cassa(), originale.numero(), originale.data(),
                agganci.fieldByName(QStringLiteral("Progressivo")).value() });
    }
    agganci.cancelRange();
    // Guarded on "S", so a posting that is no longer pending keeps its state.
    for (const QVariantList& chiave : inSospeso)
        agganci.updateKey(chiave, { { QStringLiteral("Stato"), QStringLiteral("A") } },
            { { QStringLiteral("Stato"), QStringLiteral("S") } });
}

// After the commit: a failure leaves the update queued in the record.
QString StornoRegistrazione::aggiornaStorico()
{
    // Without a historical archive configured there is nothing to update and no warning to give.
    if (!m_session.findAlias(aliasTelmarStorico))
        return {};
    try {
        Table titoliStorico(m_session, aliasTelmarStorico, QStringLiteral("Titoli"));
        AggiornamentoStorico(m_session).Esegui(titoliStorico);
    } catch (const StorageError& errore) {
        // The reversal is already committed, so the error must not leave as an exception: the
        // caller would take it for a failed reversal and might repeat it.
        return testo(testoStoricoNonAggiornato).arg(errore.message());
    }
    return {};
}

} // namespace orvane
