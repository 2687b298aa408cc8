/*
 * Reads the archive and gathers what does not agree: problems, which Esegui returns, and warnings,
 * kept in m_avvisi, for states the programs may leave behind. Esegui runs the integrity check of
 * each distinct database, then the registration checks inside one snapshot, so that their queries
 * see the same state, and finally compares the settled receipts with the historical archive
 * outside that snapshot. A missing table ends the run early, because the later queries name it.
 * Many checks let SQL select the wrong rows and turn each into a message; the others compare
 * values in code.
 */
#include "verifica/VerificaArchivio.h"

#include "archive/Aliases.h"
#include "archive/ChiaveQuietanza.h"
#include "archive/Database.h"
#include "archive/Query.h"
#include "archive/Session.h"
#include "archive/SqlDriver.h"
#include "archive/StorageError.h"
#include "archive/TableDefinition.h"
#include "suite/NumeriCassa.h"
#include "suite/Plurale.h"

#include <QLocale>
#include <QSet>

#include <cmath>
#include <tuple>

namespace orvane {

namespace {

// The numbered markers are filled in ascending order by the arg calls, so a reworded text must
// keep each number tied to the same value. The texts are UTF-8 and have to pass through testo().
const char* const testoIntegrita = "Archivio %1: il controllo di integrità segnala: %2";
const char* const testoTabellaMancante = "Archivio %1: manca la tabella %2";
const char* const testoChiaveDoppia = "%1: %2 registrazioni con la stessa chiave in Movimenti";
const char* const testoSenzaColonne = "%1: nessuna riga in Colonne per un totale di %2";
const char* const testoColonneDiverse = "%1: le righe di Colonne danno %2, il totale della registrazione è %3";
const char* const testoCassettoConto
    = "%1: la riga del cassetto in Finanziario ha il conto \"%2\" invece di venti zeri";
const char* const testoCassettoVuoto = "%1: la riga del cassetto in Finanziario non ha alcun importo";
const char* const testoCassettoDoppio = "%1: %2 righe del cassetto in Finanziario invece di una";
const char* const testoBonificoConAssegni
    = "%1: il bonifico sul conto \"%2\" in Finanziario ha contanti in lire o assegni";
const char* const testoRigheOrfane = "%1: %2 in %3 senza la registrazione in Movimenti";
const char* const testoSenzaAgenzia = "Manca il record dell'agenzia in IntestazioneAgenzia";
const char* const testoSenzaContatore = "Cassa %1: ha registrazioni fino al numero %2 ma nessun contatore %3";
const char* const testoContatoreIndietro = "Cassa %1: il contatore %2 vale %3, meno del numero più alto registrato, %4";
const char* const testoQuietanzaSenzaColonna
    = "Quietanza %1 della polizza %2 (registrazione %3): esito \"I\" ma nessuna riga AGEN in Colonne che la salda";
const char* const testoIndiceMancante = "Archivio %1: manca l'indice univoco %2 della tabella %3: due righe "
                                        "potrebbero avere la stessa chiave (ricrearlo con orvane-admin init)";
const char* const testoNumeroRiusato = "Cassa %1: il numero %2 è usato da %3 registrazioni con date diverse";
const char* const testoSenzaDenaro = "%1: nessuna riga di denaro (cassetto, bonifici o assegni) per un totale di %2";
const char* const testoSaldataDueVolte
    = "Quietanza %1 della polizza %2: saldata da %3 registrazioni (righe AGEN in Colonne)";
const char* const testoStoricoNonAggiornato = "Quietanza %1 della polizza %2 (registrazione %3): saldata in archivio, "
                                              "ma nell'archivio storico ha ancora esito \"A\"";
const char* const testoSaldoInSospeso = "Quietanza %1 della polizza %2 (registrazione %3): %4, aggiornamento "
                                        "dell'archivio storico in sospeso";
const char* const testoStornoNonNetto
    = "%1: con il suo storno, registrazione %2, non si annulla: %3 dà %4 invece di zero";
const char* const testoStornoSenzaSegni = "%1: il suo storno, registrazione %2, non ha entrambi i segni "
                                          "(Stornato sull'originale, Storno sullo storno)";
const char* const testoStornoSenzaCoppia = "%1: segnata come %2 ma senza la sua coppia in Storni";
const char* const testoAggancioInSospeso
    = "%1: aggancio contabile %2 (\"%3\") in sospeso, sarà riproposto all'avvio della cassa";

// A Finanziario row with this ABICAB is the drawer's; the checks treat a row with another value as
// a bank transfer.
constexpr char abicabCassetto[] = "000000001";
constexpr char contoCassetto[] = "00000000000000000000";
// The column whose rows carry the policy and receipt number of a settled receipt.
constexpr char colonnaAgenti[] = "AGEN";
// The policy of the agent compensation row, which the registration's total
// does not count.
constexpr char polizzaCompensazione[] = "99999999";
// The policy of a column row that concerns no receipt.
constexpr char nessunaPolizza[] = "00000000";

// The tables that the registration checks read. A check that reads a further table needs it listed
// here, or its query would run against a table nobody has looked for.
const QStringList tabelleRegistrazione { QStringLiteral("Movimenti"), QStringLiteral("Colonne"),
    QStringLiteral("Finanziario"), QStringLiteral("Assegni"), QStringLiteral("Coge"), QStringLiteral("Titoli"),
    QStringLiteral("IntestazioneAgenzia"), QStringLiteral("SaldiStorico"), QStringLiteral("AgganciInSospeso"),
    QStringLiteral("Storni") };

QString testo(const char* modello)
{
    return QString::fromUtf8(modello);
}

// Written the Italian way, as the operators read amounts: "1.234,50".
QString importo(double valore)
{
    // The locale is fixed, so the messages do not change with the settings of the machine.
    return QLocale(QLocale::Italian, QLocale::Italy).toString(valore, 'f', 2);
}

// Whether the search finds the receipt of the key (with the given outcome,
// when one is given).
bool trovataPerChiave(Query& ricerca, const QVariantList& chiave, const QString& esito = {})
{
    // Key values and field names are matched by position, so the list must follow the order of
    // campiChiaveQuietanza, and the query must have a parameter for each of those names.
    for (int i = 0; i < chiave.size(); ++i)
        ricerca.setParam(QLatin1String(campiChiaveQuietanza[i]), chiave.at(i));
    ricerca.open();
    // The outcome is compared with the first selected column, so a query used with esito must
    // select Esito first. With an empty esito, finding a row is enough.
    const bool trovata = !ricerca.eof() && (esito.isEmpty() || ricerca.value(0).toString() == esito);
    // Closed so that the same query can be opened again with the next key.
    ricerca.close();
    return trovata;
}

// "Cassa 1, registrazione 00012 del 14/12/2026" for the current row.
QString registrazione(const Query& riga)
{
    // The row must offer Cassa, NumeroRegistrazione and DataRegistrazione under these names, which
    // is why the queries reported through this function select them even when the check needs only
    // a count. A number longer than five digits is shown whole.
    return QStringLiteral("Cassa %1, registrazione %2 del %3")
        .arg(riga.asInteger(QStringLiteral("Cassa")))
        .arg(riga.asInteger(QStringLiteral("NumeroRegistrazione")), 5, 10, QLatin1Char('0'))
        .arg(riga.asDate(QStringLiteral("DataRegistrazione")).toString(QStringLiteral("dd/MM/yyyy")));
}

// The condition that ties a row of another table (x) to its Movimenti row (m).
const QString stessaChiave = QStringLiteral("m.Cassa = x.Cassa and m.NumeroRegistrazione = x.NumeroRegistrazione "
                                            "and m.DataRegistrazione = x.DataRegistrazione");

// The rows (x) of either registration of a reversal pair (s).
const QString dellaCoppia = QStringLiteral(
    "x.Cassa = s.Cassa and ((x.NumeroRegistrazione = s.NumeroRegistrazione and x.DataRegistrazione = "
    "s.DataRegistrazione) or (x.NumeroRegistrazione = s.NumeroStorno and x.DataRegistrazione = s.DataStorno))");
// Used both as the select list and as the grouping of the pair queries. It has the fields that
// registrazione() needs for the original and those that storno() needs for the reversal.
const QString chiaveCoppia = QStringLiteral("s.Cassa, s.NumeroRegistrazione, s.DataRegistrazione, s.NumeroStorno, "
                                            "s.DataStorno");

// "00043 del 15/12/2026": the reversal of the current pair.
QString storno(const Query& coppia)
{
    return QStringLiteral("%1 del %2")
        .arg(coppia.asInteger(QStringLiteral("NumeroStorno")), 5, 10, QLatin1Char('0'))
        .arg(coppia.asDate(QStringLiteral("DataStorno")).toString(QStringLiteral("dd/MM/yyyy")));
}

// A read-only transaction over the checks of the registrations, ended
// however they end.
class Instantanea {
public:
    explicit Instantanea(Database& archivio)
        : m_archivio(archivio)
    {
        m_archivio.beginSnapshot();
    }
    ~Instantanea()
    {
        // A destructor is noexcept by default, so an exception leaving it would end the program;
        // the rollback's storage error therefore stops here.
        try {
            m_archivio.rollback();
        } catch (const StorageError&) {
            // Nothing was written: a connection gone has nothing to undo.
        }
    }
    // A copy would roll back the same transaction a second time.
    Instantanea(const Instantanea&) = delete;
    Instantanea& operator=(const Instantanea&) = delete;

private:
    Database& m_archivio;
};

} // namespace

VerificaArchivio::VerificaArchivio(Session& session)
    : m_session(session)
{
}

QStringList VerificaArchivio::Esegui()
{
    // A second run on the same object starts from empty lists and does not repeat the earlier
    // messages.
    m_problemi.clear();
    m_avvisi.clear();
    verificaIntegrita();
    Database& archivio = m_session.database(aliasTelmar);
    {
        // The inner block sets the life of the snapshot: it ends before the historical check,
        // which has to see updates made by the desks in the meantime. The early return ends it
        // too, and skips that check, which reads SaldiStorico.
        Instantanea instantanea(archivio);
        if (!verificaRegistrazioni(archivio))
            return m_problemi;
    }
    // An installation without the historical alias simply has no such comparison.
    if (m_session.findAlias(aliasTelmarStorico))
        verificaArchivioStorico();
    return m_problemi;
}

void VerificaArchivio::segnala(const QString& problema)
{
    m_problemi.append(problema);
}

// Each storage location once, whichever aliases share it.
void VerificaArchivio::verificaIntegrita()
{
    // The Database objects are compared by address: when two aliases lead to the same object, its
    // check runs under the first of them.
    QSet<Database*> verificati;
    for (const QString& alias : { aliasTelmar, aliasTelmarLocale, aliasTelmarStorico }) {
        if (!m_session.findAlias(alias))
            continue;
        Database& database = m_session.database(alias);
        const QString sql = database.driver().integrityCheckSql();
        // An empty statement means that the driver offers no integrity check.
        if (sql.isEmpty() || verificati.contains(&database))
            continue;
        verificati.insert(&database);
        Query controllo(m_session, alias, sql);
        for (controllo.open(); !controllo.eof(); controllo.next()) {
            const QString esito = controllo.value(0).toString();
            // A row reading "ok" reports nothing wrong; any other row becomes a problem of its
            // own.
            if (esito != QLatin1String("ok"))
                segnala(testo(testoIntegrita).arg(database.description(), esito));
        }
    }
}

bool VerificaArchivio::verificaRegistrazioni(Database& archivio)
{
    // This has to come first, since the queries below would fail on a missing table. The checks
    // after it only read and append messages, so their order decides just the order of the report.
    if (!tabellePresenti(archivio, tabelleRegistrazione))
        return false;
    verificaIndiciUnivoci(archivio);
    verificaChiaviDoppie();
    verificaNumeriRiusati();
    verificaColonne();
    verificaDenaro();
    verificaCassetto();
    for (const QString& tabella :
        { QStringLiteral("Colonne"), QStringLiteral("Finanziario"), QStringLiteral("Assegni"), QStringLiteral("Coge") })
        verificaRigheOrfane(tabella);
    verificaContatori();
    verificaQuietanzeIncassate();
    verificaSaldateDueVolte();
    verificaStorni();
    verificaInSospeso();
    return true;
}

bool VerificaArchivio::tabellePresenti(Database& archivio, const QStringList& tabelle)
{
    // The loop goes on after the first missing table, so that one run names them all.
    bool tutte = true;
    for (const QString& tabella : tabelle) {
        if (archivio.tableExists(tabella))
            continue;
        segnala(testo(testoTabellaMancante).arg(archivio.description(), tabella));
        tutte = false;
    }
    return tutte;
}

// The primary key of every archive table is a unique index: without it the
// database no longer refuses a second row with the same key.
void VerificaArchivio::verificaIndiciUnivoci(Database& archivio)
{
    for (const TableDefinition& definizione : tableDefinitions()) {
        // Tables that do not belong to the archive or have no primary key need no index here. A
        // table that does not exist is passed over, since its index could not exist either.
        if (!definizione.locations.contains(Location::Archive) || definizione.primaryKey.isEmpty()
            || !archivio.tableExists(definizione.name))
            continue;
        // The index is looked up by name, for example "Movimenti_pk", so this suffix must match
        // the one used when the index is created.
        const QString indice = definizione.name + QStringLiteral("_pk");
        if (!archivio.indexExists(indice))
            segnala(testo(testoIndiceMancante).arg(archivio.description(), indice, definizione.name));
    }
}

// A desk's counter only grows: one number on two dates was given twice.
void VerificaArchivio::verificaNumeriRiusati()
{
    // The inner distinct reduces rows with the same full key to one, leaving those to
    // verificaChiaviDoppie. Number 43 found twice on 14/12 and once on 15/12 therefore counts 2,
    // one for each date.
    Query riusati(m_session, aliasTelmar,
        QStringLiteral("select Cassa, NumeroRegistrazione, count(*) as Quante from (select distinct Cassa, "
                       "NumeroRegistrazione, DataRegistrazione from Movimenti) r group by Cassa, NumeroRegistrazione "
                       "having count(*) > 1"));
    for (riusati.open(); !riusati.eof(); riusati.next())
        segnala(testo(testoNumeroRiusato)
                    .arg(riusati.asInteger(QStringLiteral("Cassa")))
                    .arg(riusati.asInteger(QStringLiteral("NumeroRegistrazione")), 5, 10, QLatin1Char('0'))
                    .arg(riusati.asInteger(QStringLiteral("Quante"))));
}

// A registration with a total and no money at all is a warning only: a
// forced squaring may book one so.
void VerificaArchivio::verificaDenaro()
{
    // The condition goes into both subqueries, because arg replaces every occurrence of the
    // marker. A row in either Finanziario or Assegni is enough to count as money, and a null total
    // is treated as zero.
    Query senzaDenaro(m_session, aliasTelmar,
        QStringLiteral("select m.Cassa, m.NumeroRegistrazione, m.DataRegistrazione, m.TotaleOperazione from "
                       "Movimenti m where coalesce(m.TotaleOperazione, 0) <> 0 "
                       "and not exists (select 1 from Finanziario x where %1) "
                       "and not exists (select 1 from Assegni x where %1)")
            .arg(stessaChiave));
    for (senzaDenaro.open(); !senzaDenaro.eof(); senzaDenaro.next())
        m_avvisi.append(
            testo(testoSenzaDenaro)
                .arg(registrazione(senzaDenaro), importo(senzaDenaro.asFloat(QStringLiteral("TotaleOperazione")))));
}

void VerificaArchivio::verificaChiaviDoppie()
{
    // Such duplicates can enter when the unique index that verificaIndiciUnivoci looks for is
    // absent. The whole key is grouped: the same number on another date is a different
    // registration here.
    Query doppie(m_session, aliasTelmar,
        QStringLiteral("select Cassa, NumeroRegistrazione, DataRegistrazione, count(*) as Quante from Movimenti "
                       "group by Cassa, NumeroRegistrazione, DataRegistrazione having count(*) > 1"));
    for (doppie.open(); !doppie.eof(); doppie.next())
        segnala(testo(testoChiaveDoppia).arg(registrazione(doppie)).arg(doppie.asInteger(QStringLiteral("Quante"))));
}

// The column rows of a registration, the agent compensation row apart, add
// up (entries less exits) to its total, in both programs.
void VerificaArchivio::verificaColonne()
{
    const QString righe = QStringLiteral("from Colonne x where ") + stessaChiave;
    Query movimenti(m_session, aliasTelmar);
    // Righe counts every column row of the registration, the compensation row included, while
    // Saldo leaves that row out. Entries of 100 and 20 with an exit of 5 give a Saldo of 115. The
    // coalesce on Polizza keeps rows with a null policy, which a plain comparison would drop from
    // the sum.
    movimenti.setSql(QStringList { QStringLiteral("select m.Cassa, m.NumeroRegistrazione, m.DataRegistrazione,"),
        QStringLiteral("m.TotaleOperazione, (select count(*) %1) as Righe,").arg(righe),
        QStringLiteral("(select sum(coalesce(x.ColonnaEntrata, 0) - coalesce(x.ColonnaUscita, 0)) %1").arg(righe),
        QStringLiteral("and coalesce(x.Polizza, '') <> :Compensazione) as Saldo from Movimenti m") });
    movimenti.setParam(QStringLiteral("Compensazione"), QLatin1String(polizzaCompensazione));
    for (movimenti.open(); !movimenti.eof(); movimenti.next()) {
        const double totale = movimenti.asFloat(QStringLiteral("TotaleOperazione"));
        const double saldo = movimenti.asFloat(QStringLiteral("Saldo"));
        // A total without any column row gets its own message, ahead of the comparison, which
        // would otherwise report it as a plain difference.
        if (movimenti.asInteger(QStringLiteral("Righe")) == 0 && totale != 0)
            segnala(testo(testoSenzaColonne).arg(registrazione(movimenti), importo(totale)));
        else if (std::abs(saldo - totale) >= 0.005)
            segnala(testo(testoColonneDiverse).arg(registrazione(movimenti), importo(saldo), importo(totale)));
    }
}

// Each placeholder appears once: not every engine binds a name twice.
void VerificaArchivio::verificaCassetto()
{
    // Used twice below: in the filter, to find empty drawer rows, and as the Vuota column, to tell
    // afterwards why a row was selected.
    const QString nessunImporto = QStringLiteral("coalesce(ContanteLire, 0) = 0 and coalesce(ContanteEuro, 0) = 0 "
                                                 "and coalesce(AssegnoLire, 0) = 0 and coalesce(AssegnoEuro, 0) = 0");
    Query righe(m_session, aliasTelmar);
    // Two kinds of row are selected: drawer rows with the wrong account or no amount, and transfer
    // rows with lire cash or cheques. ContanteEuro is left out of the second test, because a
    // transfer may carry its amount there.
    righe.setSql(QStringList {
        QStringLiteral("select Cassa, NumeroRegistrazione, DataRegistrazione, ABICAB, NumeroCC,"),
        QStringLiteral("case when %1 then 1 else 0 end as Vuota from Finanziario").arg(nessunImporto),
        QStringLiteral("where (ABICAB = :Cassetto and (coalesce(NumeroCC, '') <> :Conto or (%1)))").arg(nessunImporto),
        QStringLiteral("or (coalesce(ABICAB, '') <> :Banca and (coalesce(ContanteLire, 0) <> 0"),
        QStringLiteral("or coalesce(AssegnoLire, 0) <> 0 or coalesce(AssegnoEuro, 0) <> 0))") });
    righe.setParam(QStringLiteral("Cassetto"), QLatin1String(abicabCassetto));
    righe.setParam(QStringLiteral("Banca"), QLatin1String(abicabCassetto));
    righe.setParam(QStringLiteral("Conto"), QLatin1String(contoCassetto));
    for (righe.open(); !righe.eof(); righe.next()) {
        const QString conto = righe.asString(QStringLiteral("NumeroCC"));
        // The kind of row is settled first, because the account test applies to drawer rows alone.
        // A drawer row with both a wrong account and no amount gets one message, the one about the
        // account.
        if (righe.asString(QStringLiteral("ABICAB")) != QLatin1String(abicabCassetto))
            segnala(testo(testoBonificoConAssegni).arg(registrazione(righe), conto));
        else if (conto != QLatin1String(contoCassetto))
            segnala(testo(testoCassettoConto).arg(registrazione(righe), conto));
        else if (righe.asInteger(QStringLiteral("Vuota")) == 1)
            segnala(testo(testoCassettoVuoto).arg(registrazione(righe)));
    }

    // Grouping shows registrations with two or more drawer rows. One without a drawer row forms no
    // group and is not reported here.
    Query doppie(m_session, aliasTelmar,
        QStringLiteral("select Cassa, NumeroRegistrazione, DataRegistrazione, count(*) as Quante from Finanziario "
                       "where ABICAB = :Cassetto group by Cassa, NumeroRegistrazione, DataRegistrazione "
                       "having count(*) > 1"));
    doppie.setParam(QStringLiteral("Cassetto"), QLatin1String(abicabCassetto));
    for (doppie.open(); !doppie.eof(); doppie.next())
        segnala(testo(testoCassettoDoppio).arg(registrazione(doppie)).arg(doppie.asInteger(QStringLiteral("Quante"))));
}

// The table's name is one of the suite's own, never outside input.
void VerificaArchivio::verificaRigheOrfane(const QString& tabella)
{
    // A table name cannot be bound as a parameter, so it is checked as an identifier and put into
    // the text. Rows are grouped by key: three Coge rows of one lost registration give a single
    // message with the count 3.
    Query orfane(m_session, aliasTelmar,
        QStringLiteral("select x.Cassa, x.NumeroRegistrazione, x.DataRegistrazione, count(*) as Righe from %1 x "
                       "where not exists (select 1 from Movimenti m where %2) "
                       "group by x.Cassa, x.NumeroRegistrazione, x.DataRegistrazione")
            .arg(checkedIdentifier(tabella), stessaChiave));
    for (orfane.open(); !orfane.eof(); orfane.next())
        segnala(testo(testoRigheOrfane)
                    .arg(registrazione(orfane),
                        Plurale(orfane.asInteger(QStringLiteral("Righe")), "%1 riga", "%1 righe"), tabella));
}

void VerificaArchivio::verificaContatori()
{
    // The counters are separate fields whose names are built from the desk number, so the whole
    // record is read and searched by name.
    Query agenzia(m_session, aliasTelmar, QStringLiteral("select * from IntestazioneAgenzia"));
    agenzia.open();
    QMap<QString, int> contatori; // by lower-case field name
    // Names are stored in lower case because database engines differ in the case they return; the
    // lookups below lower theirs in the same way.
    for (int i = 0; i < agenzia.fieldCount(); ++i)
        contatori.insert(agenzia.fieldName(i).toLower(), agenzia.value(i).toInt());
    // Read before the query is closed, while its position still tells whether there was a record.
    const bool senzaAgenzia = agenzia.eof();
    agenzia.close();

    Query ultimi(m_session, aliasTelmar,
        QStringLiteral(
            "select Cassa, max(NumeroRegistrazione) as Ultimo from Movimenti group by Cassa order by Cassa"));
    for (ultimi.open(); !ultimi.eof(); ultimi.next()) {
        // Tested inside the loop, so a missing agency record is a problem only once some
        // registration exists. It is reported once, and without counters there is nothing left to
        // compare.
        if (senzaAgenzia) {
            segnala(testo(testoSenzaAgenzia));
            return;
        }
        const int cassa = ultimi.asInteger(QStringLiteral("Cassa"));
        const int ultimo = ultimi.asInteger(QStringLiteral("Ultimo"));
        const QString campo = campoNumRegCassa(cassa);
        // A counter must have reached the highest number booked: with 43 as the highest, 43 or
        // more passes, while 41 is reported because the next numbers would repeat used ones. A
        // desk with no counter field gets a different message.
        if (!contatori.contains(campo.toLower()))
            segnala(testo(testoSenzaContatore).arg(cassa).arg(ultimo).arg(campo));
        else if (contatori.value(campo.toLower()) < ultimo)
            segnala(
                testo(testoContatoreIndietro).arg(cassa).arg(campo).arg(contatori.value(campo.toLower())).arg(ultimo));
    }
}

// The settlement's column row carries the receipt's policy and receipt
// number under the key of the registration that settled it. The column rows
// are gathered once, so the check stays one pass over each table.
void VerificaArchivio::verificaQuietanzeIncassate()
{
    // The left join keeps receipts without a matching AGEN row, and the null test then selects
    // just those. The match uses policy and receipt number, not the registration key, since the
    // key in Titoli belongs to the receipt and not to the registration that settled it.
    Query senzaColonna(m_session, aliasTelmar);
    senzaColonna.setSql(QStringList {
        QStringLiteral("select t.Cassa, t.NumeroRegistrazione, t.DataRegistrazione, t.Polizza, t.Quietanza"),
        QStringLiteral("from Titoli t left join (select distinct Polizza, Quietanza from Colonne"),
        QStringLiteral("where Colonna = :Colonna) c on c.Polizza = t.Polizza and c.Quietanza = t.Quietanza"),
        QStringLiteral("where t.Esito = :Incassata and c.Polizza is null") });
    senzaColonna.setParam(QStringLiteral("Colonna"), QLatin1String(colonnaAgenti));
    senzaColonna.setParam(QStringLiteral("Incassata"), QStringLiteral("I"));
    for (senzaColonna.open(); !senzaColonna.eof(); senzaColonna.next())
        segnala(testo(testoQuietanzaSenzaColonna)
                    .arg(senzaColonna.asString(QStringLiteral("Quietanza")),
                        senzaColonna.asString(QStringLiteral("Polizza")), registrazione(senzaColonna)));
}

// A receipt is settled by one registration: its policy and receipt number
// stand on the AGEN rows of one registration only, among those that stand
// (a reversed registration and its reversal net to nothing).
void VerificaArchivio::verificaSaldateDueVolte()
{
    Query doppie(m_session, aliasTelmar);
    // The distinct makes several AGEN rows of one registration count once, so Quante is the number
    // of registrations. The two reserved policies are excluded, because unrelated registrations
    // share them and would look like repeated settlements. Movimenti is joined for its flags,
    // where null counts as not set.
    doppie.setSql(QStringList { QStringLiteral("select Polizza, Quietanza, count(*) as Quante from (select distinct"),
        QStringLiteral("x.Cassa, x.NumeroRegistrazione, x.DataRegistrazione, x.Polizza, x.Quietanza"),
        QStringLiteral("from Colonne x, Movimenti m where %1 and x.Colonna = :Colonna").arg(stessaChiave),
        QStringLiteral("and x.Polizza <> :Nessuna and x.Polizza <> :Compensazione"),
        QStringLiteral("and not coalesce(m.Storno, false) and not coalesce(m.Stornato, false)) r"),
        QStringLiteral("group by Polizza, Quietanza having count(*) > 1") });
    doppie.setParam(QStringLiteral("Colonna"), QLatin1String(colonnaAgenti));
    doppie.setParam(QStringLiteral("Nessuna"), QLatin1String(nessunaPolizza));
    doppie.setParam(QStringLiteral("Compensazione"), QLatin1String(polizzaCompensazione));
    for (doppie.open(); !doppie.eof(); doppie.next())
        segnala(testo(testoSaldataDueVolte)
                    .arg(doppie.asString(QStringLiteral("Quietanza")), doppie.asString(QStringLiteral("Polizza")))
                    .arg(doppie.asInteger(QStringLiteral("Quante"))));
}

// Each reversal pair: both flags set, and the two registrations net to zero
// in the total, in every column and in every money field. A registration
// flagged as a reversal or as reversed has its pair.
void VerificaArchivio::verificaStorni()
{
    Query coppie(m_session, aliasTelmar);
    // Here o is the original and r its reversal. The left joins keep a pair even if one of its
    // registrations is gone: its flag is then null and the pair is reported as lacking its signs.
    // The key comes from Storni, so the message can still name both.
    coppie.setSql(QStringList {
        QStringLiteral("select %1, o.Stornato as Stornato, r.Storno as Storno,").arg(chiaveCoppia),
        QStringLiteral("coalesce(o.TotaleOperazione, 0) + coalesce(r.TotaleOperazione, 0) as Totale from Storni s"),
        QStringLiteral("left join Movimenti o on o.Cassa = s.Cassa and o.NumeroRegistrazione = s.NumeroRegistrazione"),
        QStringLiteral("and o.DataRegistrazione = s.DataRegistrazione left join Movimenti r on r.Cassa = s.Cassa"),
        QStringLiteral("and r.NumeroRegistrazione = s.NumeroStorno and r.DataRegistrazione = s.DataStorno") });
    for (coppie.open(); !coppie.eof(); coppie.next()) {
        if (!coppie.value(QStringLiteral("Stornato")).toBool() || !coppie.value(QStringLiteral("Storno")).toBool())
            segnala(testo(testoStornoSenzaSegni).arg(registrazione(coppie), storno(coppie)));
        // An original of 150 needs a reversal of -150; the sum of the two totals is what must be
        // zero.
        verificaNetto(coppie, QStringLiteral("il totale"), coppie.asFloat(QStringLiteral("Totale")));
    }
    // Each amount field has to cancel by itself: 100 in ColonnaEntrata is undone by -100 in the
    // same field and column, not by 100 in ColonnaUscita.
    verificaCoppiaNetta(QStringLiteral("Colonne"), QStringLiteral("x.Colonna"),
        { QStringLiteral("ColonnaEntrata"), QStringLiteral("ColonnaUscita") });
    verificaCoppiaNetta(QStringLiteral("Finanziario"), QStringLiteral("x.ABICAB, x.NumeroCC"),
        { QStringLiteral("ContanteLire"), QStringLiteral("ContanteEuro"), QStringLiteral("AssegnoLire"),
            QStringLiteral("AssegnoEuro") });
    // Bank, branch and cheque number together tell one cheque from another, so two cheques that
    // differ cannot cancel each other.
    verificaCoppiaNetta(QStringLiteral("Assegni"), QStringLiteral("x.ABI, x.CAB, x.NumeroAssegno"),
        { QStringLiteral("ImportoLire"), QStringLiteral("ImportoEuro") });
    // Each entry holds the flag, the condition that finds its pair and the word for the message. A
    // reversal is looked up by the pair's NumeroStorno and DataStorno, a reversed registration by
    // the pair's own number and date.
    for (const auto& [segno, chiave, parola] : { std::tuple { QStringLiteral("Storno"),
                                                     QStringLiteral("s.Cassa = m.Cassa and s.NumeroStorno = "
                                                                    "m.NumeroRegistrazione and s.DataStorno = "
                                                                    "m.DataRegistrazione"),
                                                     QStringLiteral("storno") },
             { QStringLiteral("Stornato"),
                 QStringLiteral("s.Cassa = m.Cassa and s.NumeroRegistrazione = "
                                "m.NumeroRegistrazione and s.DataRegistrazione = "
                                "m.DataRegistrazione"),
                 QStringLiteral("stornata") } }) {
        // This is the opposite direction of the first query: that one starts from the pairs and
        // looks at the flags, this one starts from the flags and looks for the pair.
        Query spaiate(m_session, aliasTelmar,
            QStringLiteral("select m.Cassa, m.NumeroRegistrazione, m.DataRegistrazione from Movimenti m where "
                           "coalesce(m.%1, false) and not exists (select 1 from Storni s where %2)")
                .arg(segno, chiave));
        for (spaiate.open(); !spaiate.eof(); spaiate.next())
            segnala(testo(testoStornoSenzaCoppia).arg(registrazione(spaiate), parola));
    }
}

// The sums of a table's amounts over both registrations of each pair, by
// the fields that tell its rows apart (a column, an account, a cheque).
// The table and field names are the suite's own, never outside input.
void VerificaArchivio::verificaCoppiaNetta(const QString& tabella, const QString& gruppo, const QStringList& importi)
{
    QStringList somme;
    // Each sum takes the name of its own field, which lets the loop below read it back by that
    // name. In these loops importo is a field name and hides the function importo.
    for (const QString& importo : importi)
        somme.append(QStringLiteral("sum(coalesce(x.%1, 0)) as %1").arg(checkedIdentifier(importo)));
    // A row of the table joins a pair when it belongs to either of its registrations, so each
    // group adds original and reversal together. An amount present on one side alone stays in the
    // sum and is reported.
    Query coppie(m_session, aliasTelmar,
        QStringLiteral("select %1, %2, %3 from Storni s, %4 x where %5 group by %1, %2")
            .arg(chiaveCoppia, gruppo, somme.join(QStringLiteral(", ")), checkedIdentifier(tabella), dellaCoppia));
    for (coppie.open(); !coppie.eof(); coppie.next()) {
        for (const QString& importo : importi)
            verificaNetto(coppie, QStringLiteral("%1 in %2").arg(importo, tabella), coppie.asFloat(importo));
    }
}

void VerificaArchivio::verificaNetto(const Query& coppia, const QString& cosa, double somma)
{
    // The same half cent tolerance as for the columns: a remainder of 0.004 passes, one of 0.01
    // does not.
    if (std::abs(somma) >= 0.005)
        segnala(testo(testoStornoNonNetto).arg(registrazione(coppia), storno(coppia), cosa, importo(somma)));
}

// What booked registrations still owe outside their transaction: warnings,
// since the programs complete it themselves.
void VerificaArchivio::verificaInSospeso()
{
    // A row not yet marked as updated is still waiting for the historical archive. Its outcome
    // chooses the wording: "A" means that a reversal reopened the receipt, anything else that it
    // was settled.
    Query saldi(m_session, aliasTelmar,
        QStringLiteral("select Cassa, NumeroRegistrazione, DataRegistrazione, Polizza, Quietanza, Esito from "
                       "SaldiStorico where not Aggiornato"));
    for (saldi.open(); !saldi.eof(); saldi.next())
        m_avvisi.append(testo(testoSaldoInSospeso)
                            .arg(saldi.asString(QStringLiteral("Quietanza")), saldi.asString(QStringLiteral("Polizza")),
                                registrazione(saldi),
                                saldi.asString(QStringLiteral("Esito")) == QLatin1String("A")
                                    ? QStringLiteral("riaperta da uno storno")
                                    : QStringLiteral("saldata")));
    Query agganci(m_session, aliasTelmar,
        QStringLiteral("select Cassa, NumeroRegistrazione, DataRegistrazione, Progressivo, Descrizione from "
                       "AgganciInSospeso where Stato = :InSospeso"));
    // Rows in another state are no longer waiting and give no warning.
    agganci.setParam(QStringLiteral("InSospeso"), QStringLiteral("S"));
    for (agganci.open(); !agganci.eof(); agganci.next())
        m_avvisi.append(testo(testoAggancioInSospeso)
                            .arg(registrazione(agganci))
                            .arg(agganci.asInteger(QStringLiteral("Progressivo")))
                            .arg(agganci.asString(QStringLiteral("Descrizione")).trimmed()));
}

// A receipt the archive records as settled (not reopened by a reversal) and
// as updated in the historical archive is no longer an advance there. The historical advances are few:
// each is looked up in the record. The historical archive is turned to "I"
// before the record says so, so a receipt found both ways is read again: a
// desk may have updated it while the check read.
void VerificaArchivio::verificaArchivioStorico()
{
    Database& storico = m_session.database(aliasTelmarStorico);
    // Titoli is the one table read from the historical archive, so nothing can be compared without
    // it.
    if (!storico.tableExists(QStringLiteral("Titoli"))) {
        segnala(testo(testoTabellaMancante).arg(storico.description(), QStringLiteral("Titoli")));
        return;
    }
    // One condition serves both lookups; its parameter names are those that trovataPerChiave fills
    // from the receipt's key.
    const QString chiave = QStringLiteral("Cassa = :Cassa and NumeroRegistrazione = :NumeroRegistrazione and "
                                          "DataRegistrazione = :DataRegistrazione and Polizza = :Polizza and "
                                          "Quietanza = :Quietanza");
    // A null outcome counts as settled, thanks to the coalesce. The :Riaperta value is bound once,
    // while the key parameters change with each receipt.
    Query saldo(m_session, aliasTelmar,
        QStringLiteral("select NumeroSaldo from SaldiStorico where %1 and Aggiornato and coalesce(Esito, '') <> "
                       ":Riaperta")
            .arg(chiave));
    saldo.setParam(QStringLiteral("Riaperta"), QStringLiteral("A"));
    Query ancora(m_session, aliasTelmarStorico, QStringLiteral("select Esito from Titoli where %1").arg(chiave));
    Query anticipi(m_session, aliasTelmarStorico,
        QStringLiteral("select Cassa, NumeroRegistrazione, DataRegistrazione, Polizza, Quietanza from Titoli "
                       "where Esito = :Anticipo"));
    anticipi.setParam(QStringLiteral("Anticipo"), QStringLiteral("A"));
    // Read whole before the receipts are read again on the same connection.
    QList<QPair<QVariantList, QString>> registrate;
    for (anticipi.open(); !anticipi.eof(); anticipi.next()) {
        // This key hides the condition text of the same name, which is already built into the
        // queries.
        const QVariantList chiave = chiaveQuietanza(anticipi);
        // The receipt is still an advance in the historical archive although the record calls it
        // settled and updated. That makes it a candidate only, and its message is prepared now,
        // while the current row is still at hand.
        if (trovataPerChiave(saldo, chiave))
            registrate.append({ chiave,
                testo(testoStoricoNonAggiornato)
                    .arg(anticipi.asString(QStringLiteral("Quietanza")), anticipi.asString(QStringLiteral("Polizza")),
                        registrazione(anticipi)) });
    }
    anticipi.close();
    for (const auto& [chiave, problema] : registrate) {
        // Suppose a desk settles a receipt after the first query read it as "A" but before its
        // record was looked up: it then seems inconsistent, yet this second reading finds "I" and
        // drops it. A receipt still at "A" is a real disagreement and is reported.
        if (trovataPerChiave(ancora, chiave, QStringLiteral("A")))
            segnala(problema);
    }
}

} // namespace orvane
