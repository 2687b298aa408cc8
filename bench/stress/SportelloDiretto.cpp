/*
 * Books settlements of policy advances with plain SQL, keeping the desk's working state in SQLite
 * tables and the booked rows in two PostgreSQL archives. The constructor opens the work file and
 * prepares the server statements by name, and the later methods run them by that name.
 * preparaRegistrazione fills the work tables and registra consumes them, so the two are called in
 * turn for each policy. registra reads the marked rows into one vector, and that vector drives the
 * posting, the historical update and the ledger rows, which keeps their numbering aligned. A
 * refused receipt, token or ledger posting ends the call with an exception.
 */
#include "SportelloDiretto.h"

#include "DirectSqlite.h"

#include <QByteArray>

#include <stdexcept>

namespace orvane::bench {

namespace {

// The order matters: caricaAnticipi binds these fifteen columns by position into the first fifteen
// of Vellor, and takes the first five as the receipt's key.
constexpr const char* colonneTitoli = "Cassa, NumeroRegistrazione, DataRegistrazione, Polizza, Quietanza, Ramo, "
                                      "Scadenza, Zona, DataIncasso, Premio, Mora, NumeroIP, Cognome, R23, Esito";

// SQLite converts numbers to text here, so a REAL of 30 comes back as "30.0". A NULL becomes an
// empty string, since a std::string cannot be built from a null pointer.
std::string testo(sqlite3_stmt* statement, int colonna)
{
    const unsigned char* valore = sqlite3_column_text(statement, colonna);
    return valore ? reinterpret_cast<const char*>(valore) : std::string();
}

void lega(sqlite3_stmt* statement, int posizione, const std::string& valore)
{
    // SQLITE_TRANSIENT makes SQLite take its own copy. Callers pass temporaries, such as the
    // string made from a cheque number literal, which are gone before the statement is stepped.
    sqlite3_bind_text(statement, posizione, valore.c_str(), int(valore.size()), SQLITE_TRANSIENT);
}

} // namespace

// Both dates are kept as ISO text, for example "2026-12-14", because the server statements receive
// them as text parameters.
SportelloDiretto::SportelloDiretto(const Server& server, const QString& fileLavoro, QDate giorno, QDate giornoAnticipi)
    : m_archivio(server.socketFolder, server.port, server.schema)
    , m_storico(server.socketFolder, server.port, server.schemaStorico)
    , m_giorno(giorno.toString(Qt::ISODate).toStdString())
    , m_giornoAnticipi(giornoAnticipi.toString(Qt::ISODate).toStdString())
{
    bench::check(sqlite3_open(fileLavoro.toUtf8().constData(), &m_lavoro), m_lavoro);
    // With WAL and NORMAL the many small commits of the work file do not each wait for a disk
    // sync.
    eseguiLavoro("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL");
    preparaLavoro();
    preparaArchivio();
}

SportelloDiretto::~SportelloDiretto()
{
    // Statements go first: sqlite3_close refuses to close a connection that still has unfinalized
    // ones. Finalizing a null entry does nothing.
    for (auto& [sql, statement] : m_istruzioni)
        sqlite3_finalize(statement);
    sqlite3_close(m_lavoro);
}

void SportelloDiretto::preparaLavoro()
{
    // The key of Vellor spans five columns, so the table keeps its hidden rowid, which
    // segnaAnticipi uses to address rows. IF NOT EXISTS lets an existing work file be opened
    // again.
    eseguiLavoro("CREATE TABLE IF NOT EXISTS Vellor (Cassa INTEGER, NumeroRegistrazione INTEGER, "
                 "DataRegistrazione TEXT, Polizza TEXT, Quietanza TEXT, Ramo TEXT, Scadenza TEXT, Zona TEXT, "
                 "DataIncasso TEXT, Premio REAL, Mora REAL, NumeroIP TEXT, Cognome TEXT, R23 TEXT, Esito TEXT, "
                 "Storico INTEGER, PRIMARY KEY (Cassa, NumeroRegistrazione, DataRegistrazione, Polizza, Quietanza));"
                 "CREATE TABLE IF NOT EXISTS CassettoTmp (Riga INTEGER PRIMARY KEY, ContanteEuro REAL, "
                 "AssegnoEuro REAL);"
                 "CREATE TABLE IF NOT EXISTS FinanziarioTmp (Riga INTEGER PRIMARY KEY, ABICAB TEXT, NumeroCC TEXT, "
                 "ContanteEuro REAL);"
                 "CREATE TABLE IF NOT EXISTS AssegniTmp (Riga INTEGER PRIMARY KEY, ABI TEXT, CAB TEXT, "
                 "NumeroAssegno TEXT, TipoPagamento TEXT, Filiale TEXT, ImportoEuro REAL);"
                 "CREATE TABLE IF NOT EXISTS CogeTmp (Riga INTEGER PRIMARY KEY, NumeroRegistrazione INTEGER, "
                 "Conto TEXT, ImportoEntrata REAL);"
                 "CREATE TABLE IF NOT EXISTS RicercaCausaliCoge (Riga INTEGER PRIMARY KEY, Codice TEXT, "
                 "Descrizione TEXT, DaAv1 TEXT, Conto1 TEXT)");
}

void SportelloDiretto::preparaArchivio()
{
    // The same name and text go to both connections, so caricaAnticipi can run one loop over the
    // two archives.
    const std::string anticipi
        = std::string("SELECT ") + colonneTitoli + " FROM Titoli WHERE Esito = 'A' AND Polizza = $1";
    m_archivio.prepare("anticipi", anticipi);
    m_storico.prepare("anticipi", anticipi);
    // Titoli and SaldiStorico name the key columns alike, so one condition serves both lookups,
    // with the parameters in the order of colonneTitoli.
    const char* chiave = " WHERE Cassa = $1 AND NumeroRegistrazione = $2 AND DataRegistrazione = $3 AND Polizza = $4 "
                         "AND Quietanza = $5";
    m_archivio.prepare("inArchivio", std::string("SELECT Esito FROM Titoli") + chiave);
    m_archivio.prepare("saldato", std::string("SELECT Aggiornato FROM SaldiStorico") + chiave);
    m_archivio.prepare("filiale", "SELECT Filiale FROM Abi WHERE ABI = $1 AND CAB = $2");
    // FOR UPDATE holds the agency row until the transaction ends. Other desks wait here, so no two
    // postings can read the same last number.
    m_archivio.prepare("contatore", "SELECT NumRegCassa1 FROM IntestazioneAgenzia FOR UPDATE");
    m_archivio.prepare("token", "SELECT Cassa FROM TokenRegistrazioni WHERE Token = $1");
    // $2 fills both the registration date and the operation date; "finanziario" below likewise
    // uses one parameter for three dates.
    m_archivio.prepare("movimento",
        "INSERT INTO Movimenti (Cassa, NumeroRegistrazione, DataRegistrazione, CausaleMastrino, TotaleOperazione, "
        "DataOperazione, OraOperazione, DescrizioneOperazione, Storno, Stornato) "
        "VALUES (1, $1, $2, 'MO34', $3, $2, '10:00:00', 'SALDO ANTICIPI', false, false)");
    m_archivio.prepare("scriviToken",
        "INSERT INTO TokenRegistrazioni (Token, Cassa, NumeroRegistrazione, DataRegistrazione) VALUES ($1, 1, $2, $3)");
    m_archivio.prepare("colonna",
        "INSERT INTO Colonne (Cassa, NumeroRegistrazione, DataRegistrazione, Colonna, Polizza, Quietanza, "
        "DescrizioneOperazione, ColonnaEntrata) VALUES (1, $1, $2, 'AGEN', $3, $4, 'ROSSI MARIO', $5)");
    // The test on 'A' makes the changed count meaningful: 1 when this call settled the receipt, 0
    // when it was settled before or is not in this archive.
    m_archivio.prepare("titolo",
        "UPDATE Titoli SET Esito = 'I' WHERE Cassa = 1 AND NumeroRegistrazione = 0 AND DataRegistrazione = $1 "
        "AND Polizza = $2 AND Quietanza = $3 AND Esito = 'A'");
    // The key columns are those of the advance, whose registration number is 0. The number and
    // date of the registration that settles it go in NumeroSaldo and DataSaldo. Aggiornato stays
    // false until aggiornaStorico has run.
    m_archivio.prepare("saldo",
        "INSERT INTO SaldiStorico (Cassa, NumeroRegistrazione, DataRegistrazione, Polizza, Quietanza, CassaSaldo, "
        "NumeroSaldo, DataSaldo, Aggiornato, Esito) VALUES (1, 0, $1, $2, $3, 1, $4, $5, false, 'I')");
    m_archivio.prepare("finanziario",
        "INSERT INTO Finanziario (Cassa, NumeroRegistrazione, DataRegistrazione, ABICAB, NumeroCC, Ragioneria, "
        "DataValuta, DataEC, ContanteEuro, AssegnoEuro) VALUES (1, $1, $2, $3, $4, 1, $2, $2, $5, $6)");
    m_archivio.prepare("assegno",
        "INSERT INTO Assegni (Cassa, NumeroRegistrazione, DataRegistrazione, ABI, CAB, NumeroAssegno, "
        "FlagDistinta, TipoPagamento, Filiale, ImportoEuro) VALUES (1, $1, $2, $3, $4, $5, '0', $6, $7, $8)");
    m_archivio.prepare("aggancio",
        "INSERT INTO AgganciInSospeso (Cassa, NumeroRegistrazione, DataRegistrazione, Progressivo, Entrata, Uscita, "
        "Descrizione, Stato, Polizza, Quietanza) VALUES (1, $1, $2, $3, $4, 0, 'ROSSI MARIO', 'S', $5, $6)");
    m_archivio.prepare("incremento", "UPDATE IntestazioneAgenzia SET NumRegCassa1 = $1");
    // There is no test on Esito, so running it again on a settled receipt leaves the same result.
    m_storico.prepare("storico",
        "UPDATE Titoli SET Esito = 'I' WHERE Cassa = 1 AND NumeroRegistrazione = 0 AND DataRegistrazione = $1 "
        "AND Polizza = $2 AND Quietanza = $3");
    m_archivio.prepare("aggiornato",
        "UPDATE SaldiStorico SET Aggiornato = true WHERE Cassa = 1 AND NumeroRegistrazione = 0 "
        "AND DataRegistrazione = $1 AND Polizza = $2 AND Quietanza = $3 AND NOT Aggiornato");
    // The test on 'S' lets a pending posting be ended once; a second attempt changes no row, which
    // scriviRigheCoge treats as an error.
    m_archivio.prepare("concluso",
        "UPDATE AgganciInSospeso SET Stato = 'R' WHERE Cassa = 1 AND NumeroRegistrazione = $1 "
        "AND DataRegistrazione = $2 AND Progressivo = $3 AND Stato = 'S'");
    m_archivio.prepare("coge",
        "INSERT INTO Coge (Cassa, NumeroRegistrazione, DataRegistrazione, Conto, ImportoEntrata, ImportoUscita) "
        "VALUES (1, $1, $2, '20050000', $3, 0)");
    m_archivio.prepare("testata", "SELECT NumRegCassa1, DataDiLavoro FROM IntestazioneAgenzia");
    m_archivio.prepare("titoloTenuto",
        "SELECT Esito FROM Titoli WHERE Cassa = 1 AND NumeroRegistrazione = 0 AND DataRegistrazione = $1 "
        "AND Polizza = $2 AND Quietanza = $3");
    // preparaDialogoCoge reads these columns by position, so a change in their order must be made
    // there too.
    m_archivio.prepare(
        "causali", "SELECT Codice, Classe, Descrizione, DaAv1, Conto1, DaAv2, Conto2 FROM CausaliCoge ORDER BY Codice");
    m_archivio.prepare("mastroAgenti", "SELECT MastroContoAgenti FROM IntestazioneAgenzia");
}

// Returns a statement ready for binding, prepared on first use and cached by its SQL text. Asking
// for the same text again resets the one statement, so a caller must finish with it before
// requesting it anew.
sqlite3_stmt* SportelloDiretto::lavoro(const char* sql)
{
    // A reference to the map's slot, so the prepared statement is stored by the assignment below.
    // If preparing throws, the slot stays null and the next call tries again.
    sqlite3_stmt*& statement = m_istruzioni[sql];
    if (!statement)
        statement = bench::prepare(m_lavoro, sql);
    // A statement that has been stepped must be reset before it accepts new values. Clearing the
    // bindings then keeps a value of the previous use from slipping into this one.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return statement;
}

void SportelloDiretto::eseguiLavoro(const char* sql)
{
    bench::check(sqlite3_exec(m_lavoro, sql, nullptr, nullptr, nullptr), m_lavoro);
}

void SportelloDiretto::passo(sqlite3_stmt* statement)
{
    // SQLITE_DONE and SQLITE_ROW both mean success but differ from SQLITE_OK, so only the other
    // codes are handed to bench::check.
    const int rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        bench::check(rc, m_lavoro);
}

// The count lets the caller notice a policy whose advances were not all listed; the benchmark
// expects 2. The money is added whatever the count, and a second call without registra in between
// would add it twice.
int SportelloDiretto::preparaRegistrazione(const std::string& polizza)
{
    caricaAnticipi(polizza);
    const int segnati = segnaAnticipi();
    inserisciDenaro();
    return segnati;
}

// The archive's open advances of the policy, then the historical archive's
// that the archive does not hold and no settlement records.
void SportelloDiretto::caricaAnticipi(const std::string& polizza)
{
    // One transaction around the emptying and refilling, so the list is replaced as a whole and
    // committed once rather than row by row.
    eseguiLavoro("BEGIN");
    passo(lavoro("DELETE FROM Vellor"));
    const char* inserisci = "INSERT INTO Vellor VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    for (DirectPostgres* archivio : { &m_archivio, &m_storico }) {
        const bool storico = archivio == &m_storico;
        for (const auto& riga : archivio->run("anticipi", { polizza }).rows) {
            if (storico) {
                const std::vector<DirectPostgres::Value> chiave(riga.begin(), riga.begin() + 5);
                // The first lookup accepts any Esito, so a receipt the archive has already settled
                // also hides its historical copy. The second covers a receipt held only in the
                // historical archive: once its settlement is committed, its historical row can
                // still read 'A' until aggiornaStorico reaches it.
                if (!m_archivio.run("inArchivio", chiave).rows.empty()
                    || !m_archivio.run("saldato", chiave).rows.empty())
                    continue;
            }
            sqlite3_stmt* statement = lavoro(inserisci);
            // Result columns count from 0 and parameters from 1: the fifteen columns fill
            // parameters 1 to 15, and Storico takes the sixteenth.
            for (int colonna = 0; colonna < int(riga.size()); ++colonna)
                lega(statement, colonna + 1, riga[size_t(colonna)]);
            sqlite3_bind_int(statement, int(riga.size()) + 1, storico ? 1 : 0);
            passo(statement);
        }
    }
    eseguiLavoro("COMMIT");
}

// Each advance marked as the operator marks it, one row stored at a time.
int SportelloDiretto::segnaAnticipi()
{
    // The row ids are gathered first, so the SELECT has ended before the updates change the table
    // it reads.
    std::vector<sqlite3_int64> righe;
    sqlite3_stmt* lista = lavoro("SELECT rowid FROM Vellor");
    while (sqlite3_step(lista) == SQLITE_ROW)
        righe.push_back(sqlite3_column_int64(lista, 0));
    for (const sqlite3_int64 riga : righe) {
        // Outside an explicit transaction, so each mark is a commit of its own. anticipiSegnati
        // later picks the rows by this 'S'.
        sqlite3_stmt* segna = lavoro("UPDATE Vellor SET Esito = 'S' WHERE rowid = ?");
        sqlite3_bind_int64(segna, 1, riga);
        passo(segna);
    }
    return int(righe.size());
}

// Cash and cheques in the drawer, a transfer and two cheques, each cheque's
// branch looked up on the server.
void SportelloDiretto::inserisciDenaro()
{
    // The amounts are fixed to balance two receipts of 50: cash 30, cheques 20 (two of 10 below)
    // and a transfer of 50 make 100.
    passo(lavoro("INSERT INTO CassettoTmp (ContanteEuro, AssegnoEuro) VALUES (30, 20)"));
    passo(lavoro("INSERT INTO FinanziarioTmp (ABICAB, NumeroCC, ContanteEuro) VALUES ('306901600', "
                 "'000000000001', 50)"));
    for (const char* numero : { "1", "2" }) {
        const auto filiale = m_archivio.run("filiale", { std::string("3069"), std::string("01600") }).rows;
        sqlite3_stmt* assegno = lavoro("INSERT INTO AssegniTmp (ABI, CAB, NumeroAssegno, TipoPagamento, Filiale, "
                                       "ImportoEuro) VALUES ('3069', '01600', ?, 'B', ?, 10)");
        lega(assegno, 1, numero);
        // A bank with no row in Abi does not stop the posting; the cheque is stored with this text
        // as its branch.
        lega(assegno, 2, filiale.empty() ? "FILIALE NON CODIFICATA" : filiale.front().front());
        passo(assegno);
    }
}

std::vector<SportelloDiretto::Anticipo> SportelloDiretto::anticipiSegnati()
{
    std::vector<Anticipo> anticipi;
    // The query sets no order, so positions are settled by the returned vector; later steps must
    // use that vector rather than query again.
    sqlite3_stmt* segnati = lavoro("SELECT Polizza, Quietanza, Premio, Storico FROM Vellor WHERE Esito = 'S'");
    while (sqlite3_step(segnati) == SQLITE_ROW)
        anticipi.push_back(
            { testo(segnati, 0), testo(segnati, 1), testo(segnati, 2), sqlite3_column_int(segnati, 3) != 0 });
    return anticipi;
}

void SportelloDiretto::registra(const std::string& polizza, const std::string& token)
{
    // Read before anything is posted, because the work tables are emptied further down while the
    // ledger rows still need this list.
    const std::vector<Anticipo> anticipi = anticipiSegnati();
    m_archivio.execute("BEGIN");
    // With the counter at 7 this registration takes "8". The counter is written back only before
    // the commit, but the row lock keeps other desks out meanwhile, and a transaction that does
    // not commit uses up no number.
    const std::string numero = std::to_string(std::stoi(m_archivio.run("contatore", {}).rows.at(0).at(0)) + 1);
    scriviRegistrazione(token, numero, anticipi);
    m_archivio.run("incremento", { numero });
    m_archivio.execute("COMMIT");
    // The historical archive is on another connection and cannot share the transaction above. It
    // is updated only after that commit, while the SaldiStorico rows, still not Aggiornato, record
    // what is owed.
    aggiornaStorico(anticipi);
    scriviRigheCoge(numero, anticipi);
    // CogeTmp is not emptied here, since preparaDialogoCoge clears it before each ledger row.
    eseguiLavoro("BEGIN; DELETE FROM Vellor; DELETE FROM CassettoTmp; DELETE FROM FinanziarioTmp; "
                 "DELETE FROM AssegniTmp; COMMIT");
    m_archivio.run("testata", {});
    caricaAnticipi(polizza);
}

// The rows of the registration, with its money read from the work file and
// the ledger postings it owes left pending.
void SportelloDiretto::scriviRegistrazione(
    const std::string& token, const std::string& numero, const std::vector<Anticipo>& anticipi)
{
    // The counter row is already locked by now, so two postings with the same token cannot both
    // pass this test.
    if (!m_archivio.run("token", { token }).rows.empty())
        throw std::runtime_error("registrazione diretta già scritta");
    double totale = 0;
    // QByteArray converts with a decimal point whatever the default locale, which the benchmark
    // sets to Italian. Two premiums of "50.0" give a total of "100.00".
    for (const Anticipo& anticipo : anticipi)
        totale += QByteArray::fromStdString(anticipo.premio).toDouble();
    m_archivio.run("movimento", { numero, m_giorno, QByteArray::number(totale, 'f', 2).toStdString() });
    m_archivio.run("scriviToken", { token, numero, m_giorno });
    // Each receipt settled in the archive, wherever it was listed from; one
    // that no update settled is refused when the archive holds it.
    for (const Anticipo& anticipo : anticipi) {
        m_archivio.run("colonna", { numero, m_giorno, anticipo.polizza, anticipo.quietanza, anticipo.premio });
        const std::vector<DirectPostgres::Value> chiave { m_giornoAnticipi, anticipo.polizza, anticipo.quietanza };
        // An open archive receipt changes one row and the second lookup is skipped. A receipt held
        // only in the historical archive changes none and is not found, so it passes. One that
        // another desk has settled changes none but is found, and the exception comes before the
        // commit.
        if (m_archivio.run("titolo", chiave).changed != 1 && !m_archivio.run("titoloTenuto", chiave).rows.empty())
            throw std::runtime_error("anticipo diretto non aperto");
        m_archivio.run("saldo", { m_giornoAnticipi, anticipo.polizza, anticipo.quietanza, numero, m_giorno });
    }
    sqlite3_stmt* cassetto = lavoro("SELECT ContanteEuro, AssegnoEuro FROM CassettoTmp");
    while (sqlite3_step(cassetto) == SQLITE_ROW)
        m_archivio.run("finanziario",
            { numero, m_giorno, std::string("000000001"), std::string("00000000000000000000"), testo(cassetto, 0),
                testo(cassetto, 1) });
    sqlite3_stmt* bonifici = lavoro("SELECT ABICAB, NumeroCC, ContanteEuro FROM FinanziarioTmp");
    // A transfer carries no cheque amount, so the last parameter is a plain "0".
    while (sqlite3_step(bonifici) == SQLITE_ROW)
        m_archivio.run("finanziario",
            { numero, m_giorno, testo(bonifici, 0), testo(bonifici, 1), testo(bonifici, 2), std::string("0") });
    sqlite3_stmt* assegni
        = lavoro("SELECT ABI, CAB, NumeroAssegno, TipoPagamento, Filiale, ImportoEuro FROM AssegniTmp");
    while (sqlite3_step(assegni) == SQLITE_ROW)
        m_archivio.run("assegno",
            { numero, m_giorno, testo(assegni, 0), testo(assegni, 1), testo(assegni, 2), testo(assegni, 3),
                testo(assegni, 4), testo(assegni, 5) });
    // Numbers start at 1 and follow the vector; scriviRigheCoge counts the same way to find each
    // row again.
    int progressivo = 0;
    for (const Anticipo& anticipo : anticipi)
        m_archivio.run("aggancio",
            { numero, m_giorno, std::to_string(++progressivo), anticipo.premio, anticipo.polizza, anticipo.quietanza });
}

// Every settled receipt settled in the historical archive too, then the
// settlements marked updated.
void SportelloDiretto::aggiornaStorico(const std::vector<Anticipo>& anticipi)
{
    // The historical commit comes before the flags are set, so Aggiornato is never true for an
    // update that was not committed. An interruption between the two leaves the flags false.
    m_storico.execute("BEGIN");
    // A receipt held only in the archive matches no row here; the changed count is not looked at.
    for (const Anticipo& anticipo : anticipi)
        m_storico.run("storico", { m_giornoAnticipi, anticipo.polizza, anticipo.quietanza });
    m_storico.execute("COMMIT");
    m_archivio.execute("BEGIN");
    for (const Anticipo& anticipo : anticipi)
        m_archivio.run("aggiornato", { m_giornoAnticipi, anticipo.polizza, anticipo.quietanza });
    m_archivio.execute("COMMIT");
}

// Each pending ledger posting through its dialog: the dialog's work rows
// emptied, the ledger reasons read and listed for its search, the agents'
// account read, the operator's row entered, then ended with its Coge row in
// one transaction.
void SportelloDiretto::scriviRigheCoge(const std::string& numero, const std::vector<Anticipo>& anticipi)
{
    int progressivo = 0;
    for (const Anticipo& anticipo : anticipi) {
        preparaDialogoCoge();
        sqlite3_stmt* riga = lavoro("INSERT INTO CogeTmp (NumeroRegistrazione, Conto, ImportoEntrata) "
                                    "VALUES (?, '20050000', ?)");
        lega(riga, 1, numero);
        lega(riga, 2, anticipo.premio);
        passo(riga);
        m_archivio.execute("BEGIN");
        // Ending the pending posting comes before the Coge insert and shares its transaction, so a
        // posting already ended cannot get a second ledger row.
        if (m_archivio.run("concluso", { numero, m_giorno, std::to_string(++progressivo) }).changed != 1)
            throw std::runtime_error("aggancio diretto non in sospeso");
        m_archivio.run("coge", { numero, m_giorno, anticipo.premio });
        m_archivio.execute("COMMIT");
    }
}

void SportelloDiretto::preparaDialogoCoge()
{
    // Read before the local transaction opens, so the work file is not held in a transaction while
    // waiting for the server.
    const auto causali = m_archivio.run("causali", {}).rows;
    eseguiLavoro("BEGIN");
    passo(lavoro("DELETE FROM CogeTmp"));
    passo(lavoro("DELETE FROM RicercaCausaliCoge"));
    for (const auto& causale : causali) {
        // Each reason carries two pairs, DaAv1 with Conto1 at 3 and 4, DaAv2 with Conto2 at 5 and
        // 6. Both land in the same two columns of the search table, so 10 reasons give 20 rows.
        for (const auto& [daAv, conto] : { std::pair { 3, 4 }, std::pair { 5, 6 } }) {
            sqlite3_stmt* riga = lavoro("INSERT INTO RicercaCausaliCoge (Codice, Descrizione, DaAv1, Conto1) "
                                        "VALUES (?, ?, ?, ?)");
            lega(riga, 1, causale[0]);
            lega(riga, 2, causale[2]);
            lega(riga, 3, causale[size_t(daAv)]);
            lega(riga, 4, causale[size_t(conto)]);
            passo(riga);
        }
    }
    eseguiLavoro("COMMIT");
    // Only the presence of the agency row is tested; the account itself is not used.
    if (m_archivio.run("mastroAgenti", {}).rows.empty())
        throw std::runtime_error("agenzia diretta senza record");
}

} // namespace orvane::bench
