// The archive under faults and load, on SQLite or on the PostgreSQL server
// of the tests (ORVANE_PG_SOCKET):
//
//   stress_archivio crash <sqlite|postgres> <kills>
//     a desk posts Vellor registrations (two receipts, one of them held only
//     in the historical archive, cash, two cheques, a bank transfer, and a
//     ledger row for each receipt) in a child process, killed with SIGKILL
//     at random moments inside a registration until that many kills landed
//     in one (at most five times as many kills in all); after every kill the
//     registration in flight must be whole or absent, the archive check must
//     find nothing, and the next start must complete what the killed one left
//     pending and book again.
//   stress_archivio concorrenza <sqlite|postgres> <registrations>
//     four desks, each a process with its own work tables, post that many
//     registrations each on cash desk 1; each turn all four load the same
//     advances (of both archives) and try to settle them: one wins, the others are told; numbers must be gapless and
//     unique, the counter equal to their count, no receipt settled twice in either archive, every ledger posting
//     stored once, the archive check clean, also while they post.
//   stress_archivio misura postgres <registrations>
//     four desks post that many registrations each of policies of their own
//     at once, on one counter row; then four threads send the same rows
//     directly with libpq, each registration in one transaction under the
//     same counter-row lock. Reports registrations per second and the
//     median and 99th percentile of one posting's time for both.
//
// Exit code 0 when every check held, 1 otherwise.
#include "DirectPostgres.h"
#include "SchermoVellorSenzaFinestra.h"
#include "SportelloDiretto.h"
#include "TestArchive.h"
#include "archive/Aliases.h"
#include "archive/ArchiveSetup.h"
#include "archive/Query.h"
#include "archive/Session.h"
#include "archive/StorageError.h"
#include "archive/Table.h"
#include "archive/Transaction.h"
#include "ledger/TDmCoge.h"
#include "posting/AgganciInSospeso.h"
#include "posting/TestiTestata.h"
#include "suite/RecordingMessages.h"
#include "vellor/TDmVellor.h"
#include "verifica/VerificaArchivio.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace orvane;
using orvane::bench::DirectPostgres;
using orvane::bench::SchermoVellorSenzaFinestra;
using orvane::bench::SportelloDiretto;

namespace {

// The work date stored in IntestazioneAgenzia by preparaArchivio. The checks find a registration
// by desk, number and this date, and the direct libpq rows carry it too, so every use has to keep
// the same value.
const QDate giornoDiLavoro(2026, 12, 14);
// Desks are numbered from 1 to this count, and the number goes into configuration files, work
// table folders, marker files and policy names. The labels printed by misura say 4 in plain text,
// so they have to be changed along with it.
constexpr int postazioni = 4;
// Together with desk 1 and registration number 0 this is the key under which the advances are
// stored. The direct UPDATE statements look for exactly that key.
const QDate giornoAnticipi(2026, 11, 30);
// Premium of each advance. A policy has two, so a registration is worth 100, and inserisciDenaro
// enters the same sum: 30 cash, 20 in cheques and 50 by transfer. Changing one side alone
// unbalances the posting.
constexpr double premio = 50.0;

// Failures seen by this process only. A child has its own copy, so what goes wrong there reaches
// the parent through its exit code or through its lines on standard output.
int fallimenti = 0;

void fallito(const QString& testo)
{
    // A failure is counted and the run goes on, so that the later checks can still report. crash
    // and concorrenza turn the count into the exit code at the end.
    ++fallimenti;
    std::printf("ERRORE: %s\n", qPrintable(testo));
    std::fflush(stdout);
}

// ---- the archive

QString cartellaArchivio;

AliasParams parametriArchivio(const QString& motore, const QString& cartella)
{
    if (motore == QLatin1String("postgres"))
        return test::TestArchive::postgresParams(
            QStringLiteral("stress_%1").arg(QRandomGenerator::global()->generate()));
    return { { QStringLiteral("DRIVER"), QStringLiteral("SQLITE") },
        { QStringLiteral("PATH"), cartella + QStringLiteral("/archivio") } };
}

// The shared archives of one run. They are worked out once and handed to every desk's
// configuration: on PostgreSQL the schema name is random, and a second call would send a desk to
// another archive.
struct Archivi {
    AliasParams archivio;
    AliasParams storico;
};

Archivi parametriArchivi(const QString& motore, const QString& cartella)
{
    if (motore == QLatin1String("postgres")) {
        // One random number serves both names, for example stress_123 and stress_123_storico. The
        // direct measurement depends on both schemas being reachable from one connection, since it
        // names the second one inside its SQL.
        const QString schema = QStringLiteral("stress_%1").arg(QRandomGenerator::global()->generate());
        return { test::TestArchive::postgresParams(schema),
            test::TestArchive::postgresParams(schema + QStringLiteral("_storico")) };
    }
    return { parametriArchivio(motore, cartella),
        { { QStringLiteral("DRIVER"), QStringLiteral("SQLITE") },
            { QStringLiteral("PATH"), cartella + QStringLiteral("/storico") } } };
}

// The configuration of one desk: the shared archive and historical archive
// and its own work tables.
QString scriviConfigurazione(const QString& cartella, const Archivi& archivi, int postazione)
{
    // All desks' files go in the same folder. attendiTutti relies on this, because the children
    // derive the folder of their marker files from the path of their own configuration.
    const QString file = cartella + QStringLiteral("/postazione%1.ini").arg(postazione);
    QSettings ini(file, QSettings::IniFormat);
    for (const auto& [alias, parametri] :
        { std::pair { aliasTelmar, archivi.archivio }, std::pair { aliasTelmarStorico, archivi.storico } }) {
        ini.beginGroup(alias);
        for (auto p = parametri.cbegin(); p != parametri.cend(); ++p)
            ini.setValue(p.key(), p.value());
        // Without closing the group, the next alias would be written nested inside this one.
        ini.endGroup();
    }
    ini.beginGroup(aliasTelmarLocale);
    ini.setValue(QStringLiteral("DRIVER"), QStringLiteral("SQLITE"));
    // The work tables are the one part that differs between desks: desk 2 gets locale2, and so on,
    // while the two groups above are the same for all.
    ini.setValue(QStringLiteral("PATH"), cartella + QStringLiteral("/locale%1").arg(postazione));
    ini.endGroup();
    // Other sessions and child processes read this file as soon as its path is known, so the keys
    // are written out before returning.
    ini.sync();
    return file;
}

void aggiungi(Table& tabella, const QList<QPair<const char*, QVariant>>& valori)
{
    // Adds one row to a table that is already open. Only the fields named are set here; the others
    // keep whatever the new row starts with.
    tabella.append();
    for (const auto& [campo, valore] : valori)
        tabella.fieldByName(QLatin1String(campo)).setValue(valore);
    tabella.post();
}

// The work tables of a desk, which exist before its program starts.
void creaTabelleLavoro(const QString& configurazione)
{
    // Needed for desks 2 and up. Desk 1 gets its tables from preparaArchivio, which runs with the
    // configuration of the first desk.
    Session session(ArchiveConfiguration::load(configurazione));
    session.setCreateMissing(true);
    createMissingTables(session);
}

// Two advances for each policy named: the first in the archive, the second
// only in the historical archive.
void aggiungiAnticipi(Session& session, const QStringList& polizze)
{
    Transaction transazione(session.database(aliasTelmar));
    Transaction transazioneStorico(session.database(aliasTelmarStorico));
    Table titoli(session, aliasTelmar, QStringLiteral("Titoli"));
    Table titoliStorico(session, aliasTelmarStorico, QStringLiteral("Titoli"));
    titoli.open();
    titoliStorico.open();
    for (const QString& polizza : polizze) {
        for (const auto& [tabella, quietanza] :
            { std::pair { &titoli, "0000000001" }, std::pair { &titoliStorico, "0000000002" } })
            aggiungi(*tabella,
                { { "Cassa", 1 }, { "NumeroRegistrazione", 0 }, { "DataRegistrazione", giornoAnticipi },
                    { "Polizza", polizza }, { "Quietanza", quietanza }, { "Premio", premio },
                    { "Cognome", "ROSSI MARIO" }, { "Esito", "A" } });
    }
    transazione.commit();
    transazioneStorico.commit();
}

void aggiungiAnticipi(const QString& configurazione, const QStringList& polizze)
{
    Session session(ArchiveConfiguration::load(configurazione));
    aggiungiAnticipi(session, polizze);
}

// The agency with desk 1 at number 0 and a general ledger, the reference
// rows the posting reads and the advances of the policies named.
void preparaArchivio(const QString& configurazione, const QStringList& polizze)
{
    Session session(ArchiveConfiguration::load(configurazione));
    session.setCreateMissing(true);
    createMissingTables(session);
    session.setCreateMissing(false);
    Transaction transazione(session.database(aliasTelmar));
    Table agenzia(session, aliasTelmar, QStringLiteral("IntestazioneAgenzia"));
    agenzia.open();
    aggiungi(agenzia,
        { { "CassaOperativa", 1 }, { "DescrizioneAG", "AGENZIA" }, { "NumRegCassa1", 0 }, { "NumRegCassa2", 0 },
            { "DataDiLavoro", giornoDiLavoro }, { "ValoreEuro", 1936.27 }, { "FlagCoge", "SI" } });
    Table riferimenti(session, aliasTelmar, QStringLiteral("DsColonne"));
    riferimenti.open();
    aggiungi(riferimenti, { { "Colonna", "AGEN" }, { "Descrizione", "CONTO AGENTI" }, { "Visualizzazione", 1 } });
    Table causali(session, aliasTelmar, QStringLiteral("CausaliMastrino"));
    causali.open();
    aggiungi(causali, { { "Causale", "MO34" }, { "Descrizione", "RECUPERO ANTICIPI" } });
    Table abi(session, aliasTelmar, QStringLiteral("Abi"));
    abi.open();
    aggiungi(abi, { { "ABI", "3069" }, { "CAB", "01600" }, { "Banca", "BANCA UNO" }, { "Filiale", "SEDE" } });
    transazione.commit();
    aggiungiAnticipi(session, polizze);
}

// ---- one desk, in a child process

enum class Esito { Registrata, Rifiutata, NienteDaSaldare };

// The ledger dialog as the operator completes it: the agent amount stored
// as one Coge row, the pending posting ended in the same transaction.
class AggancioConfermato : public AggancioContabile {
public:
    explicit AggancioConfermato(Session& session)
        : m_session(session)
    {
    }

    void EseguiAggancio(const AggancioDaEseguire& aggancio) override
    {
        // Called with one pending posting, whose registration key and amounts are copied to the
        // ledger row. Exactly one Coge row is written for each posting concluded, and
        // verificaSaldiEAgganci compares the two counts.
        TDmCoge dm(m_session);
        dm.ConcludeAggancio(aggancio);
        Table& riga = dm.TbCogeTmp();
        riga.append();
        riga.fieldByName(QStringLiteral("Cassa")).setValue(aggancio.cassa);
        riga.fieldByName(QStringLiteral("NumeroRegistrazione")).setValue(aggancio.numeroRegistrazione);
        riga.fieldByName(QStringLiteral("DataRegistrazione")).setValue(aggancio.dataRegistrazione);
        riga.fieldByName(QStringLiteral("Conto")).setValue(QStringLiteral("20050000"));
        riga.fieldByName(QStringLiteral("ImportoEntrata")).setValue(aggancio.entrata);
        riga.fieldByName(QStringLiteral("ImportoUscita")).setValue(aggancio.uscita);
        dm.TrasferisciCoge();
    }

private:
    // Not owned: the session has to outlive this object. In Sportello it is an earlier member, so
    // it is destroyed later.
    Session& m_session;
};

class Sportello {
public:
    explicit Sportello(const QString& configurazione)
        : m_session(ArchiveConfiguration::load(configurazione))
        , m_dm(m_session)
        , m_schermo(m_dm, QStringLiteral("SALDO ANTICIPI"))
        , m_aggancio(m_session)
    {
        m_dm.AliasEd().setConfigMode(ConfigMode(AliasSource::Persistent) | AliasSource::Session);
        m_dm.collegaSchermo(&m_schermo);
        m_schermo.abilitaAggancio(true);
        // Connected before RiprendiAgganciInSospeso below, so that the postings left pending
        // already have an EseguiAggancio to go to when the desk starts.
        m_dm.collegaAggancio(&m_aggancio);
        m_dm.InizializzaTabelle();
        m_dm.TbMovimentiTmp().append();
        m_dm.RiprendiAgganciInSospeso();
    }

    // The number on the screen. figlioCrash reads it before posting and announces it as the number
    // about to be used, which holds there because a single desk is at work.
    QString numeroMostrato() const { return m_schermo.TestoNumero(); }
    // Seconds the last F9 took, from the call to the screen ready again.
    double durataUltimaRegistrazione() const { return m_durata; }
    // The messages pile up for the whole life of the desk. registra therefore looks only at those
    // added by its own call, while figlioConcorrenza goes through all of them at the end.
    RecordingMessages& messaggi() { return m_messaggi; }

    // What the operator does for one policy: F2 with the policy, every
    // advance marked, cash, two cheques and a transfer, F9. `primaDiRegistrare`
    // runs before F9, `inRegistrazione` once the posting has begun writing.
    Esito registra(
        const QString& polizza, const std::function<void()>& primaDiRegistrare,
        const std::function<void()>& inRegistrazione = [] {})
    {
        m_schermo.impostaPolizza(polizza);
        m_dm.CaricaAnticipi(polizza);
        Table& vellor = m_dm.TbVellor();
        int segnate = 0;
        for (vellor.first(); !vellor.eof(); vellor.next()) {
            vellor.edit();
            vellor.fieldByName(QStringLiteral("Esito")).setValue(QStringLiteral("S"));
            vellor.post();
            ++segnate;
        }
        if (segnate == 0)
            return Esito::NienteDaSaldare;
        inserisciDenaro();
        primaDiRegistrare();
        // Said once the registration's header is written, inside its
        // transaction: a kill soon after lands inside the posting.
        m_dm.TbMovimenti().setBeforePost([&inRegistrazione](Table&) { inRegistrazione(); });
        const qsizetype prima = m_messaggi.messages().size();
        QElapsedTimer orologio;
        orologio.start();
        const bool registrata = m_dm.ScriviRegistrazione(TDmVellor::Quadrata, premio * segnate, 0);
        m_durata = double(orologio.nsecsElapsed()) / 1e9;
        m_dm.TbMovimenti().setBeforePost({});
        if (registrata)
            return Esito::Registrata;
        const QString errore = m_messaggi.messages().value(prima).text;
        if (!errore.contains(QStringLiteral("non è più un anticipo da saldare")))
            throw std::runtime_error(qPrintable(QStringLiteral("registrazione non eseguita: ") + errore));
        m_dm.SvuotaTabelleFinanziarie();
        return Esito::Rifiutata;
    }

private:
    void inserisciDenaro()
    {
        // Enters 100 in all, the total of two premiums: 30 cash and 20 in cheques in the drawer,
        // 50 by transfer. It leads to the two Finanziario rows and two Assegni rows that
        // statoRegistrazione expects.
        Table& cassetto = m_dm.TbCassettoTmp();
        cassetto.open();
        cassetto.edit();
        cassetto.fieldByName(QStringLiteral("ContanteEuro")).setValue(30.0);
        cassetto.fieldByName(QStringLiteral("AssegnoEuro")).setValue(20.0);
        cassetto.post();
        Table& bonifici = m_dm.TbFinanziarioTmp();
        bonifici.open();
        // The table may already stand on a new row, and a second append is then not wanted.
        if (bonifici.state() != Table::State::Insert)
            bonifici.append();
        // The ABI 3069 followed by the CAB 01600, the bank that preparaArchivio put in the Abi
        // table.
        bonifici.fieldByName(QStringLiteral("ABICAB")).setValue(QStringLiteral("306901600"));
        bonifici.fieldByName(QStringLiteral("NumeroCC")).setValue(QStringLiteral("000000000001"));
        bonifici.fieldByName(QStringLiteral("ContanteEuro")).setValue(50.0);
        bonifici.post();
        bonifici.cancel();
        Table& assegni = m_dm.TbAssegniTmp();
        assegni.open();
        // Two cheques of 10 make up the 20 of AssegnoEuro above; the two amounts have to change
        // together.
        for (const char* numero : { "1", "2" })
            aggiungi(assegni,
                { { "ABI", "3069" }, { "CAB", "01600" }, { "NumeroAssegno", numero }, { "TipoPagamento", "B" },
                    { "ImportoEuro", 10.0 } });
    }

    // Members are built in the order declared here: the data module takes the session, and the
    // screen takes the data module. Reordering them would pass on an object not yet constructed.
    Session m_session;
    RecordingMessages m_messaggi;
    TDmVellor m_dm;
    SchermoVellorSenzaFinestra m_schermo;
    AggancioConfermato m_aggancio;
    double m_durata = 0;
};

void riga(const QString& testo)
{
    // Standard output is a pipe in the children and would be buffered. Flushing each line lets the
    // parent react at once, and a line already said is not lost when the process is killed.
    std::printf("%s\n", qPrintable(testo));
    std::fflush(stdout);
}

QString polizzaCrash(int i)
{
    // Padded with zeros, so that 12 becomes C0000012 and text order is number order; min(Polizza)
    // in figlioCrash then goes through the policies in sequence. The first letter keeps the
    // families of policies apart.
    return QStringLiteral("C%1").arg(i, 7, 10, QLatin1Char('0'));
}

// Posts one policy after another, from the first still open, until killed.
int figlioCrash(const QString& configurazione)
{
    Sportello sportello(configurazione);
    Session lettura(ArchiveConfiguration::load(configurazione));
    for (;;) {
        Query aperta(
            lettura, aliasTelmar, QStringLiteral("select min(Polizza) as Polizza from Titoli where Esito = 'A'"));
        aperta.open();
        const QString polizza = aperta.asString(QStringLiteral("Polizza"));
        aperta.close();
        if (polizza.isEmpty())
            return 2;
        const QString numero = sportello.numeroMostrato();
        const Esito esito = sportello.registra(
            polizza, [] {}, [&] { riga(QStringLiteral("INIZIO %1 %2").arg(numero, polizza)); });
        if (esito != Esito::Registrata) {
            std::fprintf(stderr, "stress_archivio: polizza %s %s: %s\n", qPrintable(polizza),
                esito == Esito::Rifiutata ? "rifiutata" : "senza anticipi",
                qPrintable(sportello.messaggi().texts().join(QLatin1Char(' '))));
            return 1;
        }
        riga(QStringLiteral("FATTO %1 %2").arg(numero, polizza));
    }
}

QString polizzaComune(int i)
{
    // A policy that all four desks try in turn i. concorrenza counts these in the archive by their
    // initial S, so no other family may start with that letter.
    return QStringLiteral("S%1").arg(i, 7, 10, QLatin1Char('0'));
}

QString polizzaPropria(int postazione, int i)
{
    // For example, desk 2 in turn 5 has K2000005. No other desk touches it, so posting it has to
    // succeed.
    return QStringLiteral("K%1%2").arg(postazione).arg(i, 6, 10, QLatin1Char('0'));
}

// Waits until every desk has loaded the shared advances of the turn, so
// that all of them try to settle them; after a minute it goes on alone.
void attendiTutti(const QString& cartella, int turno, int postazione)
{
    const QString nome = cartella + QStringLiteral("/turno%1_%2");
    // The empty file is the signal, and only its existence matters. It must be created before
    // waiting: if every desk waited first, all of them would stand still until the time ran out.
    QFile(nome.arg(turno).arg(postazione)).open(QIODevice::WriteOnly);
    QElapsedTimer attesa;
    attesa.start();
    // One minute for all the desks together, not for each. A desk that has ended thus delays the
    // others without blocking them for good.
    for (int p = 1; p <= postazioni && attesa.elapsed() < 60000; ++p) {
        while (!QFile::exists(nome.arg(turno).arg(p)) && attesa.elapsed() < 60000)
            QThread::usleep(500);
    }
}

// Each registration first tries the advances every desk has loaded; the
// desks that another desk beat to them are told, and settle their own
// policy of that turn.
int figlioConcorrenza(const QString& configurazione, int postazione, int registrazioni)
{
    Sportello sportello(configurazione);
    const QString cartella = QFileInfo(configurazione).path();
    int rifiutate = 0;
    int comuni = 0;
    for (int i = 0; i < registrazioni; ++i) {
        const Esito esito = sportello.registra(polizzaComune(i), [&] { attendiTutti(cartella, i, postazione); });
        // registra found nothing to load and never reached the wait, so the marker of this desk is
        // still missing. It is created here, or the other desks would wait the full minute for it.
        if (esito == Esito::NienteDaSaldare)
            attendiTutti(cartella, i, postazione);
        // The winner skips its own policy of the turn. Each desk therefore posts exactly one
        // registration per turn, and the parent can expect four times the number of turns.
        if (esito == Esito::Registrata) {
            ++comuni;
            continue;
        }
        if (esito == Esito::Rifiutata)
            ++rifiutate;
        if (sportello.registra(polizzaPropria(postazione, i), [] {}) != Esito::Registrata)
            return 1;
    }
    int numeriCambiati = 0;
    // Counts the postings whose number was taken by another desk meanwhile. They are reported
    // only, not treated as failures, since verificaNumeri judges the final numbers.
    for (const Message& messaggio : sportello.messaggi().messages()) {
        if (messaggio.text.contains(QStringLiteral("usato nel frattempo")))
            ++numeriCambiati;
    }
    // The parent reads these three values by position, so their order must match the one in
    // concorrenza.
    riga(QStringLiteral("ESITO %1 %2 %3").arg(comuni).arg(rifiutate).arg(numeriCambiati));
    return 0;
}

// ---- the parent's checks

QStringList verifica(const QString& configurazione)
{
    // A session of its own for each check, separate from those of the desks. An empty list means
    // that the check found nothing to report.
    Session session(ArchiveConfiguration::load(configurazione));
    return VerificaArchivio(session).Esegui();
}

// Runs a query on the archive, not on the historical one, and returns its one number. The query
// has to name that column N.
int conta(Session& session, const QString& sql, const QVariantMap& parametri = {})
{
    Query query(session, aliasTelmar, sql);
    for (auto p = parametri.cbegin(); p != parametri.cend(); ++p)
        query.setParam(p.key(), p.value());
    query.open();
    return query.asInteger(QStringLiteral("N"));
}

enum class Stato { Intera, Assente, Parziale };

// The registration in flight: every row of it, its archive receipt at "I",
// both receipts recorded as settled and its two ledger postings recorded,
// or none of them and its archive receipt still at "A".
Stato statoRegistrazione(const QString& configurazione, int numero, const QString& polizza)
{
    Session session(ArchiveConfiguration::load(configurazione));
    const QVariantMap chiave { { QStringLiteral("Numero"), numero }, { QStringLiteral("Giorno"), giornoDiLavoro } };
    // The table name is put into the text because a parameter can only stand for a value. The
    // names come from the fixed list below.
    auto righe = [&](const char* tabella) {
        return conta(session,
            QStringLiteral("select count(*) as N from %1 where Cassa = 1 and NumeroRegistrazione = :Numero "
                           "and DataRegistrazione = :Giorno")
                .arg(QLatin1String(tabella)),
            chiave);
    };
    const QVariantMap perPolizza { { QStringLiteral("Polizza"), polizza } };
    // Reads only the archive, so a whole registration gives 1 here and not 2. The historical
    // receipt is left out on purpose of the count, as its update may still be completed by the
    // next start.
    const int incassate = conta(session,
        QStringLiteral("select count(*) as N from Titoli where Polizza = :Polizza and Esito = 'I'"), perPolizza);
    const int saldi
        = conta(session, QStringLiteral("select count(*) as N from SaldiStorico where Polizza = :Polizza"), perPolizza);
    const QList<int> trovate { righe("Movimenti"), righe("Colonne"), righe("Finanziario"), righe("Assegni"), incassate,
        saldi, righe("AgganciInSospeso") };
    // In order: one header, two receipt rows, two money rows (cash and transfer), two cheques, one
    // archive receipt settled, two settlements recorded and two ledger postings. A change to what
    // Sportello::registra enters has to be carried over to this list.
    if (trovate == QList<int> { 1, 2, 2, 2, 1, 2, 2 })
        return Stato::Intera;
    if (trovate == QList<int> { 0, 0, 0, 0, 0, 0, 0 })
        return Stato::Assente;
    QStringList numeri;
    for (int n : trovate)
        numeri.append(QString::number(n));
    // A partial registration is reported here with its counts. crash adds it to neither of its
    // totals, and finds the number of partial ones by subtraction.
    fallito(QStringLiteral("registrazione %1 parziale: Movimenti, Colonne, Finanziario, Assegni, quietanze I, saldi "
                           "registrati, agganci = %2")
                .arg(numero)
                .arg(numeri.join(QStringLiteral(", "))));
    return Stato::Parziale;
}

// Numbers 1..n of desk 1, each once, and the counter at n.
void verificaNumeri(const QString& configurazione, int attese)
{
    Session session(ArchiveConfiguration::load(configurazione));
    const int righe = conta(session, QStringLiteral("select count(*) as N from Movimenti where Cassa = 1"));
    const int distinti = conta(
        session, QStringLiteral("select count(distinct NumeroRegistrazione) as N from Movimenti where Cassa = 1"));
    const int massimo
        = conta(session, QStringLiteral("select max(NumeroRegistrazione) as N from Movimenti where Cassa = 1"));
    const int minimo
        = conta(session, QStringLiteral("select min(NumeroRegistrazione) as N from Movimenti where Cassa = 1"));
    const int contatore = conta(session, QStringLiteral("select NumRegCassa1 as N from IntestazioneAgenzia"));
    std::printf("registrations %d, distinct numbers %d, from %d to %d, counter %d\n", righe, distinti, minimo, massimo,
        contatore);
    // A negative number means that the total is not known beforehand, as after a series of kills.
    // The other conditions apply all the same.
    if (attese >= 0 && righe != attese)
        fallito(QStringLiteral("%1 registrazioni invece di %2").arg(righe).arg(attese));
    // With n rows, n distinct numbers, a minimum of 1 and a maximum of n, no gap is possible: the
    // five numbers 1, 2, 3, 5, 6 fail because the maximum is 6. The counter must be n too, so a
    // number used up by an undone registration would show.
    if (distinti != righe || (righe > 0 && (minimo != 1 || massimo != righe)) || contatore != righe)
        fallito(QStringLiteral("numeri non consecutivi o contatore diverso dal numero di registrazioni"));
}

// Once every desk has started again, every receipt was settled once in each
// archive and every ledger posting stored once: each registration settled
// two receipts, one of them historical, and owes two ledger rows.
struct SaldiEAgganci {
    // All three are zero when the run held.
    int saldateDueVolte = 0;
    int storicoNonAggiornato = 0;
    int agganciPersi = 0;
};

SaldiEAgganci verificaSaldiEAgganci(const QString& configurazione)
{
    Session session(ArchiveConfiguration::load(configurazione));
    const int registrazioni = conta(session, QStringLiteral("select count(*) as N from Movimenti"));
    SaldiEAgganci esito;
    // Each settlement writes one Colonne row, so a receipt that appears in two of them was settled
    // twice. This covers both archives, because their receipts are recorded in the same table.
    esito.saldateDueVolte = conta(session,
        QStringLiteral("select count(*) as N from (select Polizza, Quietanza from Colonne group by Polizza, "
                       "Quietanza having count(*) > 1) d"));
    Query storiche(session, aliasTelmarStorico, QStringLiteral("select count(*) as N from Titoli where Esito = 'I'"));
    storiche.open();
    // Each registration should have one historical receipt at "I". A receipt still waiting for its
    // update counts in both terms: 10 registrations with 9 at "I" and one row not yet updated give
    // 1 + 1 = 2. What matters is that the result is zero.
    esito.storicoNonAggiornato = registrazioni - storiche.asInteger(QStringLiteral("N"))
        + conta(session, QStringLiteral("select count(*) as N from SaldiStorico where not Aggiornato"));
    const int coge = conta(session, QStringLiteral("select count(*) as N from Coge"));
    const int concluse = conta(session, QStringLiteral("select count(*) as N from AgganciInSospeso where Stato = 'R'"));
    // Two postings are due for each registration. With 10 registrations, 19 concluded and 19 Coge
    // rows give 1 lost; 20 concluded and 21 Coge rows give 1 doubled.
    esito.agganciPersi = 2 * registrazioni - concluse + std::abs(coge - concluse);
    if (esito.saldateDueVolte != 0)
        fallito(QStringLiteral("%1 quietanze saldate due volte").arg(esito.saldateDueVolte));
    if (esito.storicoNonAggiornato != 0)
        fallito(QStringLiteral("%1 quietanze storiche non aggiornate").arg(esito.storicoNonAggiornato));
    if (esito.agganciPersi != 0)
        fallito(QStringLiteral("%1 registrazioni, %2 righe Coge, %3 agganci conclusi")
                    .arg(registrazioni)
                    .arg(coge)
                    .arg(concluse));
    return esito;
}

void riportaVerifica(const QStringList& problemi, const QString& quando)
{
    for (const QString& problema : problemi)
        fallito(quando + QStringLiteral(": ") + problema);
}

// ---- crash

struct Lettore {
    // The text after the keyword, such as "12 C0000011". The two fields are equal when nothing is
    // in flight, which also holds at the start, when both are empty.
    QString ultimoInizio;
    QString ultimoFatto;
    // Completed registrations of one child only, as each restart gets a new reader.
    // attendiPrimaRegistrazione needs it to start from zero.
    int fatte = 0;

    void leggi(QProcess& figlio)
    {
        // Only complete lines are taken, so a piece of a line is never read as a number or a
        // policy. The lengths cut off below, 7 and 6, are those of the keywords with their space.
        while (figlio.canReadLine()) {
            const QString linea = QString::fromUtf8(figlio.readLine()).trimmed();
            if (linea.startsWith(QLatin1String("INIZIO ")))
                ultimoInizio = linea.mid(7);
            else if (linea.startsWith(QLatin1String("FATTO "))) {
                ultimoFatto = linea.mid(6);
                ++fatte;
            }
        }
    }
};

// Waits until the desk announces a registration it has not finished yet.
bool attendiRegistrazioneInCorso(QProcess& figlio, Lettore& lettore)
{
    QElapsedTimer attesa;
    attesa.start();
    // Ends as soon as the last start differs from the last end, or after ten seconds. Each wait is
    // 5 ms at most, which keeps the kill close to the moment the posting was announced.
    while (lettore.ultimoInizio == lettore.ultimoFatto && attesa.elapsed() < 10000) {
        if (figlio.state() == QProcess::NotRunning)
            return false;
        figlio.waitForReadyRead(5);
        lettore.leggi(figlio);
    }
    return lettore.ultimoInizio != lettore.ultimoFatto;
}

bool attendiPrimaRegistrazione(QProcess& figlio, Lettore& lettore)
{
    QElapsedTimer attesa;
    attesa.start();
    // One completed registration proves that a desk restarted after a kill can book again. The
    // minute leaves time for it to start and to complete what was left pending.
    while (lettore.fatte == 0 && attesa.elapsed() < 60000) {
        figlio.waitForReadyRead(100);
        lettore.leggi(figlio);
        // Checked after reading, so that a registration announced just before the child ended
        // still counts.
        if (figlio.state() == QProcess::NotRunning)
            return lettore.fatte > 0;
    }
    return lettore.fatte > 0;
}

int crash(const QString& motore, int uccisioni)
{
    QTemporaryDir cartella;
    const QString configurazione = scriviConfigurazione(cartella.path(), parametriArchivi(motore, cartella.path()), 1);
    // More policies than the desk can settle between two kills.
    QStringList polizze;
    for (int i = 0; i < uccisioni * 100 + 400; ++i)
        polizze.append(polizzaCrash(i));
    preparaArchivio(configurazione, polizze);

    int inVolo = 0;
    int intere = 0;
    int assenti = 0;
    int problemi = 0;
    int ripartenze = 0;
    QElapsedTimer tempo;
    tempo.start();
    // Kills that land between two registrations prove little: the run goes
    // on until the kills asked for have landed inside one, within a bound.
    const int massimoUccisioni = uccisioni * 5;
    for (int giro = 0; inVolo < uccisioni && giro < massimoUccisioni; ++giro) {
        QProcess figlio;
        figlio.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        figlio.start(QCoreApplication::applicationFilePath(), { QStringLiteral("figlio-crash"), configurazione });
        Lettore lettore;
        if (!attendiPrimaRegistrazione(figlio, lettore)) {
            fallito(QStringLiteral("giro %1: la postazione riavviata non registra (%2, esito %3)")
                        .arg(giro)
                        .arg(figlio.state() == QProcess::NotRunning ? QStringLiteral("terminata")
                                                                    : QStringLiteral("ancora in attesa"))
                        .arg(figlio.exitCode()));
            figlio.kill();
            figlio.waitForFinished();
            break;
        }
        ++ripartenze;
        // A random moment inside a registration: once the next one has begun
        // writing, up to 0.3 ms later (the time the kill takes to arrive adds
        // its own).
        QThread::msleep(QRandomGenerator::global()->bounded(1, 200));
        lettore.leggi(figlio);
        attendiRegistrazioneInCorso(figlio, lettore);
        QThread::usleep(QRandomGenerator::global()->bounded(0, 300));
        figlio.kill();
        figlio.waitForFinished();
        figlio.waitForReadyRead(0);
        lettore.leggi(figlio);
        if (lettore.ultimoInizio != lettore.ultimoFatto) {
            ++inVolo;
            const QStringList volo = lettore.ultimoInizio.split(QLatin1Char(' '));
            const Stato stato = statoRegistrazione(configurazione, volo.value(0).toInt(), volo.value(1));
            intere += stato == Stato::Intera;
            assenti += stato == Stato::Assente;
        }
        const QStringList trovati = verifica(configurazione);
        problemi += int(trovati.size());
        riportaVerifica(trovati, QStringLiteral("dopo l'uccisione %1").arg(giro + 1));
    }
    verificaNumeri(configurazione, -1);
    {
        // The last desk killed starts once more: its first reload completes
        // the historical update, its start the pending ledger postings.
        Sportello ripartito(configurazione);
    }
    const SaldiEAgganci saldi = verificaSaldiEAgganci(configurazione);
    if (inVolo < uccisioni)
        fallito(QStringLiteral("solo %1 uccisioni su %2 durante una registrazione, invece di %3")
                    .arg(inVolo)
                    .arg(ripartenze)
                    .arg(uccisioni));
    std::printf("%s: %d kills in %.0f s, each after a restart that booked again (%d), %d with a registration in "
                "flight: %d whole, %d absent, %d partial; archive check problems: %d; after the last restart: %d "
                "receipts settled twice, %d historical receipts left unsettled, %d ledger postings lost or doubled\n",
        qPrintable(motore), ripartenze, double(tempo.elapsed()) / 1000, ripartenze, inVolo, intere, assenti,
        inVolo - intere - assenti, problemi, saldi.saldateDueVolte, saldi.storicoNonAggiornato, saldi.agganciPersi);
    return fallimenti == 0 ? 0 : 1;
}

// ---- concurrency

int concorrenza(const QString& motore, int registrazioni)
{
    QTemporaryDir cartella;
    const Archivi archivio = parametriArchivi(motore, cartella.path());
    QStringList configurazioni;
    for (int p = 1; p <= postazioni; ++p)
        configurazioni.append(scriviConfigurazione(cartella.path(), archivio, p));
    QStringList polizze;
    // Five policies for each turn: one shared and one for each desk. The winner of the shared one
    // leaves its own unused.
    for (int i = 0; i < registrazioni; ++i) {
        polizze.append(polizzaComune(i));
        for (int p = 1; p <= postazioni; ++p)
            polizze.append(polizzaPropria(p, i));
    }
    preparaArchivio(configurazioni.first(), polizze);
    for (const QString& configurazione : configurazioni.mid(1))
        creaTabelleLavoro(configurazione);

    QElapsedTimer tempo;
    tempo.start();
    std::vector<std::unique_ptr<QProcess>> figli;
    for (int p = 1; p <= postazioni; ++p) {
        auto figlio = std::make_unique<QProcess>();
        figlio->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        figlio->start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("figlio-concorrenza"), configurazioni[p - 1], QString::number(p),
                QString::number(registrazioni) });
        figli.push_back(std::move(figlio));
    }
    // The check runs over and over while the desks post: it must find
    // nothing in any state it reads.
    int verificheDurante = 0;
    auto tuttiFiniti = [&] {
        bool finiti = true;
        for (auto& figlio : figli)
            finiti = (figlio->state() == QProcess::NotRunning || figlio->waitForFinished(10)) && finiti;
        return finiti;
    };
    while (!tuttiFiniti()) {
        riportaVerifica(verifica(configurazioni.first()), QStringLiteral("durante le registrazioni"));
        ++verificheDurante;
    }
    const double secondi = double(tempo.elapsed()) / 1000;
    int comuni = 0;
    int rifiutate = 0;
    int numeriCambiati = 0;
    for (auto& figlio : figli) {
        figlio->waitForFinished();
        if (figlio->exitCode() != 0)
            fallito(QStringLiteral("una postazione è terminata con esito %1").arg(figlio->exitCode()));
        // The line is "ESITO shared refused changed". If a child ended without printing it, the
        // missing values read as 0 and the totals checked below come out short.
        const QStringList esito = QString::fromUtf8(figlio->readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
        comuni += esito.value(1).toInt();
        rifiutate += esito.value(2).toInt();
        numeriCambiati += esito.value(3).toInt();
    }
    verificaNumeri(configurazioni.first(), postazioni * registrazioni);
    Session session(ArchiveConfiguration::load(configurazioni.first()));
    const SaldiEAgganci saldi = verificaSaldiEAgganci(configurazioni.first());
    // The count in the archive is set against the one the desks reported themselves. Each must
    // equal the number of turns, so a desk that wrongly believes it has won shows up.
    const int saldateComuni
        = conta(session, QStringLiteral("select count(*) as N from Titoli where Polizza like 'S%' and Esito = 'I'"));
    if (comuni != registrazioni || saldateComuni != registrazioni)
        fallito(QStringLiteral("anticipi comuni saldati %1 volte per %2 polizze").arg(comuni).arg(registrazioni));
    // In each turn one desk wins and the other three must be refused: 100 turns give 300 refusals.
    // A desk that found nothing to load is not among them and makes the check fail.
    if (rifiutate != (postazioni - 1) * registrazioni)
        fallito(
            QStringLiteral("%1 postazioni avvisate invece di %2").arg(rifiutate).arg((postazioni - 1) * registrazioni));
    const QStringList dopo = verifica(configurazioni.first());
    riportaVerifica(dopo, QStringLiteral("alla fine"));
    std::printf("%s: %d desks x %d registrations in %.1f s; the shared advances of %d policies settled once each, "
                "%d refusals told to the other desks, %d receipts settled twice, %d historical receipts left "
                "unsettled, %d ledger postings lost or doubled, %d numbers changed at posting; archive check: %d runs "
                "while posting and one after, %d problems\n",
        qPrintable(motore), postazioni, registrazioni, secondi, comuni, rifiutate, saldi.saldateDueVolte,
        saldi.storicoNonAggiornato, saldi.agganciPersi, numeriCambiati, verificheDurante, int(dopo.size()));
    return fallimenti == 0 ? 0 : 1;
}

int uso()
{
    std::fprintf(stderr,
        "uso: stress_archivio crash <sqlite|postgres> <uccisioni>\n"
        "     stress_archivio concorrenza <sqlite|postgres> <registrazioni per postazione>\n"
        "     stress_archivio misura postgres <registrazioni per postazione>\n");
    return 2;
}

// ---- throughput and latency against direct libpq

QString polizzaDiretta(int postazione, int i)
{
    // A family of its own, so that the direct run settles advances still open after the desks have
    // posted theirs in the same archive.
    return QStringLiteral("D%1%2").arg(postazione).arg(i, 6, 10, QLatin1Char('0'));
}

QString polizzaSportelloDiretto(int postazione, int i)
{
    return QStringLiteral("E%1%2").arg(postazione).arg(i, 6, 10, QLatin1Char('0'));
}

// Posts the desk's own policies one after the other once every desk is
// ready; prints the loop's seconds and each posting's.
int figlioMisura(const QString& configurazione, int postazione, int registrazioni)
{
    Sportello sportello(configurazione);
    // The desks meet once, under turn -1, and only then start the clock, so the time each one
    // takes to start is not measured.
    attendiTutti(QFileInfo(configurazione).path(), -1, postazione);
    QStringList tempi;
    QElapsedTimer ciclo;
    ciclo.start();
    for (int i = 0; i < registrazioni; ++i) {
        if (sportello.registra(polizzaPropria(postazione, i), [] {}) != Esito::Registrata)
            return 1;
        // The time of ScriviRegistrazione alone. The loop's seconds below also include loading the
        // advances and entering the money, so the rate and the single times do not measure the
        // same thing.
        tempi.append(QString::number(sportello.durataUltimaRegistrazione(), 'g', 9));
    }
    // Printed in one go after the loop, so writing to the pipe does not disturb the times. The
    // loop's seconds come first, then one value for each posting.
    riga(QStringLiteral("TEMPI %1 %2").arg(double(ciclo.nsecsElapsed()) / 1e9, 0, 'g', 9).arg(tempi.join(' ')));
    return 0;
}

struct Misura {
    // Seconds from the start of the work to the end of the slowest desk; the times below are in
    // seconds too and mix the postings of all desks.
    double secondi = 0;
    std::vector<double> tempi;
};

void riportaMisura(const char* chi, int registrazioni, const Misura& misura)
{
    std::vector<double> tempi = misura.tempi;
    std::sort(tempi.begin(), tempi.end());
    // Takes the value at the nearest rank, without interpolating: with 400 times the 99th
    // percentile is the 396th in order, index 395, and the median is the 200th. The list must
    // already be sorted.
    auto percentile = [&](double p) {
        return tempi.empty() ? 0.0 : tempi[size_t(std::max(0.0, std::ceil(p * double(tempi.size())) - 1))];
    };
    std::printf("  %-46s %8.1f registrations/s  one posting: median %7.2f ms, 99th percentile %7.2f ms\n", chi,
        double(postazioni * registrazioni) / misura.secondi, percentile(0.5) * 1000, percentile(0.99) * 1000);
}

// One desk's registration sent directly: the rows the posting writes in the
// archive and the historical archive, its ledger rows, the counter read
// under lock and advanced, in one transaction.
class RegistrazioneDiretta {
public:
    RegistrazioneDiretta(const AliasParams& archivio, const QString& storico)
        : m_pg(archivio.value(QStringLiteral("HOST")).toStdString(),
            archivio.value(QStringLiteral("PORT")).toStdString(),
            archivio.value(QStringLiteral("SCHEMA")).toStdString())
    {
        const std::string titoliStorico = "\"" + storico.toStdString() + "\".Titoli";
        m_pg.prepare("contatore", "SELECT NumRegCassa1 FROM IntestazioneAgenzia FOR UPDATE");
        m_pg.prepare("token", "SELECT Cassa FROM TokenRegistrazioni WHERE Token = $1");
        m_pg.prepare("movimento",
            "INSERT INTO Movimenti (Cassa, NumeroRegistrazione, DataRegistrazione, CausaleMastrino, TotaleOperazione, "
            "DataOperazione, OraOperazione, DescrizioneOperazione, Storno, Stornato) "
            "VALUES (1, $1, $2, 'MO34', $3, $2, '10:00:00', 'SALDO ANTICIPI', false, false)");
        m_pg.prepare("scriviToken",
            "INSERT INTO TokenRegistrazioni (Token, Cassa, NumeroRegistrazione, DataRegistrazione) "
            "VALUES ($1, 1, $2, $3)");
        m_pg.prepare("colonna",
            "INSERT INTO Colonne (Cassa, NumeroRegistrazione, DataRegistrazione, Colonna, Polizza, Quietanza, "
            "DescrizioneOperazione, ColonnaEntrata) VALUES (1, $1, $2, 'AGEN', $3, $4, 'ROSSI MARIO', $5)");
        m_pg.prepare("titolo",
            "UPDATE Titoli SET Esito = 'I' WHERE Cassa = 1 AND NumeroRegistrazione = 0 AND DataRegistrazione = $1 "
            "AND Polizza = $2 AND Quietanza = $3 AND Esito = 'A'");
        m_pg.prepare("saldo",
            "INSERT INTO SaldiStorico (Cassa, NumeroRegistrazione, DataRegistrazione, Polizza, Quietanza, CassaSaldo, "
            "NumeroSaldo, DataSaldo, Aggiornato) VALUES (1, 0, $1, $2, $3, 1, $4, $5, false)");
        m_pg.prepare("finanziario",
            "INSERT INTO Finanziario (Cassa, NumeroRegistrazione, DataRegistrazione, ABICAB, NumeroCC, Ragioneria, "
            "DataValuta, DataEC, ContanteEuro, AssegnoEuro) VALUES (1, $1, $2, $3, $4, 1, $2, $2, $5, $6)");
        m_pg.prepare("assegno",
            "INSERT INTO Assegni (Cassa, NumeroRegistrazione, DataRegistrazione, ABI, CAB, NumeroAssegno, "
            "FlagDistinta, TipoPagamento, Filiale, ImportoEuro) "
            "VALUES (1, $1, $2, '3069', '01600', $3, '0', 'B', 'SEDE', 10)");
        m_pg.prepare("aggancio",
            "INSERT INTO AgganciInSospeso (Cassa, NumeroRegistrazione, DataRegistrazione, Progressivo, Entrata, "
            "Uscita, Descrizione, Stato) VALUES (1, $1, $2, $3, $4, 0, 'ROSSI MARIO', 'R')");
        m_pg.prepare("coge",
            "INSERT INTO Coge (Cassa, NumeroRegistrazione, DataRegistrazione, Conto, ImportoEntrata, ImportoUscita) "
            "VALUES (1, $1, $2, '20050000', $3, 0)");
        m_pg.prepare("incremento", "UPDATE IntestazioneAgenzia SET NumRegCassa1 = $1");
        m_pg.prepare("storico",
            "UPDATE " + titoliStorico
                + " SET Esito = 'I' WHERE Cassa = 1 AND NumeroRegistrazione = 0 AND DataRegistrazione = $1 "
                  "AND Polizza = $2 AND Quietanza = $3 AND Esito = 'A'");
        m_pg.prepare("aggiornato",
            "UPDATE SaldiStorico SET Aggiornato = true WHERE Cassa = 1 AND NumeroRegistrazione = 0 "
            "AND DataRegistrazione = $1 AND Polizza = $2 AND Quietanza = $3");
    }

    void registra(const QString& polizza)
    {
        const std::string giorno = giornoDiLavoro.toString(Qt::ISODate).toStdString();
        const std::string anticipi = giornoAnticipi.toString(Qt::ISODate).toStdString();
        const std::string p = polizza.toStdString();
        const std::string token = "diretta-" + p;
        // With a point whatever the locale, as the server reads numbers.
        const std::string importo = QByteArray::number(premio, 'f', 2).toStdString();
        m_pg.execute("BEGIN");
        const std::string numero = std::to_string(std::stoi(m_pg.run("contatore", {}).rows.at(0).at(0)) + 1);
        if (!m_pg.run("token", { token }).rows.empty())
            throw std::runtime_error("registrazione diretta già scritta");
        m_pg.run("movimento", { numero, giorno, QByteArray::number(2 * premio, 'f', 2).toStdString() });
        m_pg.run("scriviToken", { token, numero, giorno });
        for (const char* quietanza : { "0000000001", "0000000002" })
            m_pg.run("colonna", { numero, giorno, p, std::string(quietanza), importo });
        if (m_pg.run("titolo", { anticipi, p, std::string("0000000001") }).changed != 1)
            throw std::runtime_error("anticipo diretto non aperto");
        for (const char* quietanza : { "0000000001", "0000000002" })
            m_pg.run("saldo", { anticipi, p, std::string(quietanza), numero, giorno });
        m_pg.run("finanziario",
            { numero, giorno, std::string("000000001"), std::string("00000000000000000000"), std::string("30"),
                std::string("20") });
        m_pg.run("finanziario",
            { numero, giorno, std::string("306901600"), std::string("000000000001"), std::string("50"),
                std::string("0") });
        for (const char* assegno : { "1", "2" })
            m_pg.run("assegno", { numero, giorno, std::string(assegno) });
        for (const char* progressivo : { "1", "2" }) {
            m_pg.run("aggancio", { numero, giorno, std::string(progressivo), importo });
            m_pg.run("coge", { numero, giorno, importo });
        }
        m_pg.run("incremento", { numero });
        if (m_pg.run("storico", { anticipi, p, std::string("0000000002") }).changed != 1)
            throw std::runtime_error("anticipo storico diretto non aperto");
        for (const char* quietanza : { "0000000001", "0000000002" })
            m_pg.run("aggiornato", { anticipi, p, std::string(quietanza) });
        m_pg.execute("COMMIT");
    }

private:
    DirectPostgres m_pg;
};

// Four threads at once, each posting its desk's registrations one after the
// other: `registra` books registration i of desk p (from 1) and gives the
// seconds its posting took.
Misura inQuattroFili(int registrazioni, const std::function<double(int p, int i)>& registra)
{
    std::vector<std::vector<double>> tempi(postazioni);
    QElapsedTimer tempo;
    tempo.start();
    std::vector<std::thread> fili;
    for (int p = 1; p <= postazioni; ++p)
        fili.emplace_back([&, p] {
            for (int i = 0; i < registrazioni; ++i)
                tempi[size_t(p - 1)].push_back(registra(p, i));
        });
    for (std::thread& filo : fili)
        filo.join();
    Misura misura;
    misura.secondi = double(tempo.nsecsElapsed()) / 1e9;
    for (const auto& propri : tempi)
        misura.tempi.insert(misura.tempi.end(), propri.begin(), propri.end());
    return misura;
}

double secondiDi(const std::function<void()>& lavoro)
{
    QElapsedTimer orologio;
    orologio.start();
    lavoro();
    return double(orologio.nsecsElapsed()) / 1e9;
}

// Four threads, each its own connection, post their own policies at once.
Misura misuraDiretta(const Archivi& archivi, int registrazioni)
{
    std::vector<std::unique_ptr<RegistrazioneDiretta>> connessioni;
    for (int p = 1; p <= postazioni; ++p)
        connessioni.push_back(
            std::make_unique<RegistrazioneDiretta>(archivi.archivio, archivi.storico.value(QStringLiteral("SCHEMA"))));
    return inQuattroFili(registrazioni,
        [&](int p, int i) { return secondiDi([&] { connessioni[size_t(p - 1)]->registra(polizzaDiretta(p, i)); }); });
}

// Four threads, each a desk's whole loop done directly with the desk's
// transactions; each posting timed from its start to the next header.
Misura misuraSportelliDiretti(const Archivi& archivi, const QString& cartella, int registrazioni)
{
    const SportelloDiretto::Server server { test::TestArchive::postgresSocket().toStdString(),
        test::TestArchive::postgresPort().toStdString(), archivi.archivio.value(QStringLiteral("SCHEMA")).toStdString(),
        archivi.storico.value(QStringLiteral("SCHEMA")).toStdString() };
    std::vector<std::unique_ptr<SportelloDiretto>> sportelli;
    for (int p = 1; p <= postazioni; ++p)
        sportelli.push_back(std::make_unique<SportelloDiretto>(
            server, cartella + QStringLiteral("/diretto%1.sqlite").arg(p), giornoDiLavoro, giornoAnticipi));
    return inQuattroFili(registrazioni, [&](int p, int i) {
        SportelloDiretto& sportello = *sportelli[size_t(p - 1)];
        const std::string polizza = polizzaSportelloDiretto(p, i).toStdString();
        if (sportello.preparaRegistrazione(polizza) != 2)
            throw std::runtime_error("sportello diretto: anticipi della polizza non caricati");
        return secondiDi([&] { sportello.registra(polizza, "sportello-" + polizza); });
    });
}

int misura(const QString& motore, int registrazioni)
{
    if (motore != QLatin1String("postgres"))
        return uso();
    QTemporaryDir cartella;
    const Archivi archivi = parametriArchivi(motore, cartella.path());
    QStringList configurazioni;
    for (int p = 1; p <= postazioni; ++p)
        configurazioni.append(scriviConfigurazione(cartella.path(), archivi, p));
    // Each side finds only its own advances open when it starts, the earlier
    // sides' being settled: the advances are read by policy among the open
    // ones, so a side that found more of them open would read more.
    const auto polizzeDi = [registrazioni](QString (*polizza)(int, int)) {
        QStringList polizze;
        for (int i = 0; i < registrazioni; ++i) {
            for (int p = 1; p <= postazioni; ++p)
                polizze << polizza(p, i);
        }
        return polizze;
    };
    preparaArchivio(configurazioni.first(), polizzeDi(polizzaPropria));
    for (const QString& configurazione : configurazioni.mid(1))
        creaTabelleLavoro(configurazione);

    std::vector<std::unique_ptr<QProcess>> figli;
    for (int p = 1; p <= postazioni; ++p) {
        auto figlio = std::make_unique<QProcess>();
        figlio->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        figlio->start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("figlio-misura"), configurazioni[p - 1], QString::number(p),
                QString::number(registrazioni) });
        figli.push_back(std::move(figlio));
    }
    Misura progetto;
    for (auto& figlio : figli) {
        figlio->waitForFinished(-1);
        if (figlio->exitCode() != 0)
            fallito(QStringLiteral("una postazione è terminata con esito %1").arg(figlio->exitCode()));
        const QStringList valori
            = QString::fromUtf8(figlio->readAllStandardOutput()).trimmed().split(QLatin1Char(' ')).mid(1);
        progetto.secondi = std::max(progetto.secondi, valori.value(0).toDouble());
        for (const QString& valore : valori.mid(1))
            progetto.tempi.push_back(valore.toDouble());
    }
    if (fallimenti > 0)
        return 1;
    aggiungiAnticipi(configurazioni.first(), polizzeDi(polizzaDiretta));
    const Misura diretta = misuraDiretta(archivi, registrazioni);
    aggiungiAnticipi(configurazioni.first(), polizzeDi(polizzaSportelloDiretto));
    const Misura sportelliDiretti = misuraSportelliDiretti(archivi, cartella.path(), registrazioni);
    std::printf("%s: %d desks x %d registrations at once on one counter row (2 receipts, one historical, cash, 2 "
                "cheques, a transfer, 2 ledger rows each):\n",
        qPrintable(motore), postazioni, registrazioni);
    riportaMisura("ScriviRegistrazione, 4 desk processes", registrazioni, progetto);
    riportaMisura("direct libpq, 4 threads, one transaction each", registrazioni, diretta);
    riportaMisura("direct, 4 threads, the desks' loop and commits", registrazioni, sportelliDiretti);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    const QStringList argomenti = app.arguments().mid(1);
    const QString modo = argomenti.value(0);
    try {
        // The child modes come before the check on the engine, because their second argument is
        // the path of a configuration file and would be rejected there.
        if (modo == QLatin1String("figlio-crash"))
            return figlioCrash(argomenti.value(1));
        if (modo == QLatin1String("figlio-concorrenza"))
            return figlioConcorrenza(argomenti.value(1), argomenti.value(2).toInt(), argomenti.value(3).toInt());
        if (modo == QLatin1String("figlio-misura"))
            return figlioMisura(argomenti.value(1), argomenti.value(2).toInt(), argomenti.value(3).toInt());
        const QString motore = argomenti.value(1);
        if (motore != QLatin1String("sqlite") && motore != QLatin1String("postgres"))
            return uso();
        // The function returns the reason why the server cannot be used, and an empty text when it
        // can. The reason is printed instead of failing later in the middle of a run.
        if (motore == QLatin1String("postgres") && !test::TestArchive::postgresUnavailable().isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(test::TestArchive::postgresUnavailable()));
            return 1;
        }
        if (modo == QLatin1String("crash"))
            return crash(motore, argomenti.value(2).toInt());
        if (modo == QLatin1String("concorrenza"))
            return concorrenza(motore, argomenti.value(2).toInt());
        if (modo == QLatin1String("misura"))
            return misura(motore, argomenti.value(2).toInt());
    } catch (const StorageError& errore) {
        // Errors end a child here as well, with exit code 1, which is how the parent learns of a
        // desk that failed.
        std::fprintf(stderr, "stress_archivio: %s\n", qPrintable(errore.message()));
        return 1;
    } catch (const std::exception& errore) {
        std::fprintf(stderr, "stress_archivio: %s\n", errore.what());
        return 1;
    }
    return uso();
}
