/*
 * Prepares the local work tables of a cash-desk registration and books them in the archive.
 * Starting a header row sets the number, date and token, and table events fill in the rows that
 * follow. The posting writes header, columns, drawer, transfers, cheques, pending ledger postings
 * and counter in one transaction, under a token that reveals whether the registration is already
 * booked. After the commit come the ledger dialogs, the emptying of the work tables and a new
 * header row, whose event starts the cycle again. A screen must be connected before a header,
 * column or transfer row is started or anything is posted.
 */
#include "posting/ModuloDatiCassa.h"

#include "archive/Aliases.h"
#include "archive/Database.h"
#include "archive/Session.h"
#include "archive/StorageError.h"
#include "archive/Transaction.h"
#include "posting/AgganciInSospeso.h"
#include "posting/AggancioContabile.h"
#include "posting/DistintaAssegni.h"
#include "posting/SchermoRegistrazione.h"
#include "posting/ScritturaArchivio.h"
#include "posting/TestiTestata.h"
#include "suite/Arrotonda.h"
#include "suite/Messaggi.h"
#include "suite/NumeriCassa.h"

#include <QUuid>

namespace orvane {

namespace {

// agganciDovuti picks the rows that owe a ledger posting by this column code.
constexpr char colonnaAgenti[] = "AGEN";
// The description of the agent compensation row ends so.
constexpr char marcaAccAdd[] = "(Acc/Add)";

QString nuovoToken()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

ModuloDatiCassa::ModuloDatiCassa(Session& session)
    : m_session(session)
    , m_aliasEd(session)
    , m_tbAgenzia(session, aliasTelmar, QStringLiteral("IntestazioneAgenzia.DB"))
    , m_tbMovimenti(session, aliasTelmar, QStringLiteral("Movimenti.db"))
    , m_tbColonne(session, aliasTelmar, QStringLiteral("Colonne.db"))
    , m_tbFinanziario(session, aliasTelmar, QStringLiteral("Finanziario.db"))
    , m_tbAssegni(session, aliasTelmar, QStringLiteral("Assegni.db"))
    , m_tbCausaliMastrino(session, aliasTelmar, QStringLiteral("CausaliMastrino.DB"))
    , m_tbZone(session, aliasTelmar, QStringLiteral("Zone.db"))
    , m_tbDsColonne(session, aliasTelmar, QStringLiteral("DsColonne.DB"))
    , m_tbAbi(session, aliasTelmar, QStringLiteral("Abi.DB"))
    , m_tbContiCorrentiBancari(session, aliasTelmar, QStringLiteral("ContiCorrentiBancari.DB"))
    , m_tbMovimentiTmp(session, aliasTelmarLocale, QStringLiteral("MovimentiTmp.db"))
    , m_tbColonneTmp(session, aliasTelmarLocale, QStringLiteral("ColonneTmp.DB"))
    , m_tbFinanziarioTmp(session, aliasTelmarLocale, QStringLiteral("FinanziarioTmp.DB"))
    , m_tbCassettoTmp(session, aliasTelmarLocale, QStringLiteral("CassettoTmp.db"))
    , m_tbAssegniTmp(session, aliasTelmarLocale, QStringLiteral("AssegniTmp.DB"))
    , m_tbToken(session, aliasTelmar, QStringLiteral("TokenRegistrazioni.db"))
    , m_agganci(std::make_unique<AgganciInSospeso>(session))
{
    // The handlers capture this, so they are tied to this one object, which the class keeps from
    // being copied. An append inside an after-post handler runs the new-record handler of the same
    // table, which is how the next row gets its proposed values.
    m_tbMovimentiTmp.setOnNewRecord([this](Table& t) { TbMovimentiTmpNewRecord(t); });
    m_tbColonneTmp.setOnNewRecord([this](Table& t) { TbColonneTmpNewRecord(t); });
    m_tbFinanziarioTmp.setOnNewRecord([this](Table& t) { TbFinanziarioTmpNewRecord(t); });
    m_tbFinanziarioTmp.setAfterPost([this](Table& t) { TbFinanziarioTmpAfterPost(t); });
    m_tbAssegniTmp.setOnNewRecord([this](Table& t) { TbAssegniTmpNewRecord(t); });
    m_tbAssegniTmp.setBeforePost([this](Table& t) { TbAssegniTmpBeforePost(t); });
    m_tbAssegniTmp.setAfterPost([this](Table& t) { TbAssegniTmpAfterPost(t); });
}

ModuloDatiCassa::~ModuloDatiCassa() = default;

SchermoRegistrazione& ModuloDatiCassa::schermo() const
{
    // Thrown as a StorageError so that the handlers around the posting steps report it like an
    // archive failure.
    if (!m_schermo)
        throw StorageError(StorageError::Kind::State,
            QStringLiteral("Nessuna schermata collegata al modulo dati: impossibile leggere la testata"));
    return *m_schermo;
}

// ---- work tables

void ModuloDatiCassa::InizializzaTabelle()
{
    m_tbMovimentiTmp.emptyTable();
    m_tbMovimentiTmp.open();
    m_tbCausaliMastrino.open();
    m_tbZone.open();
    m_tbFinanziarioTmp.emptyTable();
}

void ModuloDatiCassa::SvuotaTabelleFinanziarie()
{
    // The saved drawer state describes a row that is about to be deleted; kept, it would let a
    // later TogliRestoDalCassetto write old cash into the next registration's drawer.
    m_primaDelResto.reset();
    for (Table* tabella : { &m_tbAssegniTmp, &m_tbCassettoTmp, &m_tbFinanziarioTmp }) {
        tabella->close();
        tabella->emptyTable();
    }
}

void ModuloDatiCassa::CaricaColonne()
{
    m_tbColonneTmp.close();
    m_tbColonneTmp.emptyTable();
    m_tbColonneTmp.open();
    // The table is closed first so that the program's index is in force when it opens; that index
    // decides the order in which the rows enter ColonneTmp.
    m_tbDsColonne.close();
    m_tbDsColonne.setIndexName(indiceDsColonne());
    m_tbDsColonne.open();
    for (m_tbDsColonne.first(); !m_tbDsColonne.eof(); m_tbDsColonne.next()) {
        // The append runs TbColonneTmpNewRecord, which takes the registration key from the screen,
        // so the header must already show its number and date.
        m_tbColonneTmp.append();
        m_tbColonneTmp.fieldByName(QStringLiteral("Visualizzazione"))
            .setValue(m_tbDsColonne.fieldByName(QStringLiteral("Visualizzazione")).value());
        m_tbColonneTmp.fieldByName(QStringLiteral("Colonna"))
            .setValue(m_tbDsColonne.fieldByName(QStringLiteral("Colonna")).value());
        m_tbColonneTmp.fieldByName(QStringLiteral("DsCol"))
            .setValue(m_tbDsColonne.fieldByName(QStringLiteral("Descrizione")).value());
        m_tbColonneTmp.post();
    }
    m_tbDsColonne.close();
}

QString ModuloDatiCassa::LeggiDescrizioneCausale(const QString& causale)
{
    // An unknown code is not an error here: the caller gets a fixed text to show in place of the
    // description.
    m_tbCausaliMastrino.open();
    if (!m_tbCausaliMastrino.findKey({ causale }))
        return QStringLiteral("MOVIMENTO NON CODIFICATO!");
    return m_tbCausaliMastrino.fieldByName(QStringLiteral("Descrizione")).asString();
}

void ModuloDatiCassa::CreaCassettoTmp()
{
    CancellaCassettoTmp();
    m_tbCassettoTmp.createTable();
}

void ModuloDatiCassa::CancellaCassettoTmp()
{
    try {
        m_tbCassettoTmp.deleteTable();
    } catch (const StorageError&) {
        // Passed over: a table that could not be deleted makes the next
        // creation fail with the storage error, which names it.
    }
}

void ModuloDatiCassa::AggiungiRestoAlCassetto(double resto)
{
    // Undoing the previous rest first keeps repeated calls from piling up. With 100 in the drawer,
    // a rest of 5 gives 105; a second call with 3 goes back to 100 and ends at 103.
    TogliRestoDalCassetto();
    m_tbCassettoTmp.open();
    // Taken before the edit, while an empty drawer can still be told from one with a row. The cash
    // is kept as a raw value, so an amount that was not set is put back as such and not as 0.
    const CassettoPrimaDelResto prima { m_tbCassettoTmp.isEmpty(),
        m_tbCassettoTmp.fieldByName(QStringLiteral("ContanteEuro")).value() };
    m_tbCassettoTmp.edit();
    Field& contante = m_tbCassettoTmp.fieldByName(QStringLiteral("ContanteEuro"));
    contante.setValue(Arrotonda(contante.asFloat() + resto));
    m_tbCassettoTmp.post();
    m_tbCassettoTmp.close();
    // Remembered once the row is stored: if an earlier step throws, there is no rest on record to
    // take away.
    m_primaDelResto = prima;
}

void ModuloDatiCassa::TogliRestoDalCassetto()
{
    if (!m_primaDelResto)
        return;
    m_tbCassettoTmp.open();
    // A drawer that had no row got one from the rest alone, so the whole row goes; otherwise just
    // the cash returns to its former value.
    if (m_primaDelResto->senzaRiga) {
        if (!m_tbCassettoTmp.isEmpty())
            m_tbCassettoTmp.remove();
    } else {
        m_tbCassettoTmp.edit();
        m_tbCassettoTmp.fieldByName(QStringLiteral("ContanteEuro")).setValue(m_primaDelResto->contanteEuro);
        m_tbCassettoTmp.post();
    }
    m_tbCassettoTmp.close();
    // Cleared last, so that a failure above leaves the saved state in place for another attempt.
    m_primaDelResto.reset();
}

// ---- rules of the work tables

void ModuloDatiCassa::TbMovimentiTmpNewRecord(Table& tabella)
{
    // The number shown here is provisional: scriviInArchivio reads the counter again inside its
    // transaction, and avvisaNumeroCambiato tells the operator if the two differ. Number and date
    // go to the screen first because scriviChiaveMostrata reads them back from there.
    const int cassa = schermo().CassaOperativa();
    const NumeroEDataDiCassa testata = LeggiNumeroEDataDiCassa(m_tbAgenzia, cassa);
    schermo().MostraNumero(FormattaNumeroRegistrazione(testata.numero));
    schermo().MostraData(FormattaDataRegistrazione(testata.data));
    scriviChiaveMostrata(tabella);
    // A new header is a new registration. With the old token, the next posting would be taken for
    // the one already booked and would not be written.
    m_token = nuovoToken();
    SvuotaTabelleFinanziarie();
    testataAvviata();
    schermo().NuovaTestata();
}

void ModuloDatiCassa::TbColonneTmpNewRecord(Table& tabella)
{
    scriviChiaveMostrata(tabella);
    tabella.fieldByName(QStringLiteral("Polizza")).setValue(QStringLiteral("00000000"));
    tabella.fieldByName(QStringLiteral("Quietanza")).setValue(QStringLiteral("0000000000"));
}

void ModuloDatiCassa::TbFinanziarioTmpNewRecord(Table& tabella)
{
    const QDate oggi = QDate::currentDate();
    // The row opens with the current squaring as its amount, so the operator can accept it as the
    // transfer that balances the registration.
    tabella.fieldByName(QStringLiteral("ContanteEuro")).setValue(schermo().CalcolaSquadratura());
    tabella.fieldByName(QStringLiteral("DataValuta")).setValue(oggi);
    tabella.fieldByName(QStringLiteral("DataEC")).setValue(oggi);
}

void ModuloDatiCassa::TbFinanziarioTmpAfterPost(Table& tabella)
{
    // Opens the next row at once; its new-record handler asks for the squaring again, now that
    // this row is stored.
    tabella.append();
}

void ModuloDatiCassa::TbAssegniTmpNewRecord(Table& tabella)
{
    // With the list closed, or a proposal of zero or less, the amount is left unset.
    if (m_distinta && m_distinta->ImportoProposto() > 0)
        tabella.fieldByName(QStringLiteral("ImportoEuro")).setValue(m_distinta->ImportoProposto());
}

void ModuloDatiCassa::TbAssegniTmpBeforePost(Table& tabella)
{
    m_tbAbi.open();
    // The branch is looked up again at each store, so correcting the bank codes of a cheque also
    // corrects its branch; an unknown pair does not block the store.
    const bool trovata = m_tbAbi.findKey(
        { tabella.fieldByName(QStringLiteral("ABI")).value(), tabella.fieldByName(QStringLiteral("CAB")).value() });
    tabella.fieldByName(QStringLiteral("Filiale"))
        .setValue(trovata ? m_tbAbi.fieldByName(QStringLiteral("Filiale")).value()
                          : QVariant(QStringLiteral("FILIALE NON CODIFICATA")));
}

// The proposal, the totals and the warning belong to the cheque list: with
// the list closed there is nothing to update and no grid to extend.
void ModuloDatiCassa::TbAssegniTmpAfterPost(Table& tabella)
{
    if (!m_distinta)
        return;
    m_distinta->ScriviTotaliAssegni();
    const double proposto = schermo().CalcolaSquadratura();
    // The proposal must be set before the append below, whose new-record handler reads it. A
    // squaring of 30 hides the warning and proposes 30 for the next cheque; one of -20 shows the
    // warning and leaves the next amount unset.
    m_distinta->ImpostaImportoProposto(proposto);
    m_distinta->AvvisoAssegniEccedenti(proposto < 0);
    tabella.append();
}

// The registration key as the header shows it, read back from its texts.
void ModuloDatiCassa::scriviChiaveMostrata(Table& tabella)
{
    tabella.fieldByName(QStringLiteral("NumeroRegistrazione"))
        .setValue(LeggiNumeroRegistrazione(schermo().TestoNumero()));
    tabella.fieldByName(QStringLiteral("DataRegistrazione")).setValue(LeggiDataRegistrazione(schermo().TestoData()));
    tabella.fieldByName(QStringLiteral("Cassa")).setValue(schermo().CassaOperativa());
}

// ---- posting

bool ModuloDatiCassa::registra(double totale, const PassoColonne& scriviColonne)
{
    // Without a result the work tables are not emptied and the saved drawer state is kept, so the
    // caller can take the rest back with TogliRestoDalCassetto before a new attempt.
    const std::optional<TestataRegistrazione> testata = scriviInArchivio(totale, scriviColonne);
    if (!testata)
        return false;
    // The rest is now part of a booked registration and must no longer be taken back.
    m_primaDelResto.reset();
    // The steps run in separate groups, so a failure among these does not keep the work tables
    // from being emptied. If the ledger step is not reached, its postings remain recorded as
    // pending. The shown number is read here, before PulisciCampi clears the header.
    concludi(*testata, [&] {
        avvisaNumeroCambiato(*testata, LeggiNumeroRegistrazione(schermo().TestoNumero()));
        dopoArchivio(*testata);
        aggancioContabile(*testata);
    });
    concludi(*testata, [&] {
        chiudiESvuotaTabelleLavoro();
        schermo().PulisciCampi();
        avviaNuovaTestata();
    });
    concludi(*testata, [&] { testataSuccessiva(); });
    return true;
}

// A step after the commit: its failure is shown, the registration stays
// booked and the following steps still run, so that the work tables are
// emptied and the registration cannot be posted twice.
void ModuloDatiCassa::concludi(const TestataRegistrazione& testata, const std::function<void()>& passo)
{
    try {
        passo();
    } catch (const StorageError& errore) {
        MostraErrore(QStringLiteral("La registrazione numero %1 è stata scritta in archivio, ma in seguito si è "
                                    "verificato un errore: %2\nNon ripetere la registrazione: se è ancora sullo "
                                    "schermo, abbandonarla con ESC.")
                         .arg(FormattaNumeroRegistrazione(testata.numero), errore.message()));
    }
}

// Steps 1 to 6, the pending ledger postings, the token and the counter. The
// work rows still in edit are stored before the transaction starts, so that
// a rollback never touches them. The token stays the same while the same
// registration is on screen: a posting repeated after a commit whose answer
// was lost finds it booked instead of booking it twice.
std::optional<TestataRegistrazione> ModuloDatiCassa::scriviInArchivio(double totale, const PassoColonne& scriviColonne)
{
    if (m_token.isEmpty())
        m_token = nuovoToken();
    // Divides the failures in two: before the commit is sent nothing has been stored, after it the
    // outcome is unknown and has to be asked of the archive.
    bool confermaInviata = false;
    try {
        assestaTabelleLavoro();
        Transaction transazione(m_session.database(aliasTelmar));
        const int cassa = m_tbMovimentiTmp.fieldByName(QStringLiteral("Cassa")).asInteger();
        // The number is read and the counter advanced within the same transaction, so the rows and
        // the counter are committed together or not at all.
        const int numero = NumeroRegistrazioneBloccato(m_tbAgenzia, cassa);
        // An earlier attempt may have been committed without its answer arriving. Its header is
        // then returned without writing anything, and registra goes on with the steps that follow
        // a commit.
        if (const std::optional<TestataRegistrazione> giaScritta
            = RegistrazioneDelToken(m_tbToken, m_tbMovimenti, m_token)) {
            chiudiTabelleArchivio();
            avvisaGiaScritta(*giaScritta);
            return giaScritta;
        }
        // The header returned here carries the final number, and the writers below take their key
        // from it, not from the number on the screen.
        const TestataRegistrazione testata = ScriviMovimento(m_tbMovimentiTmp, m_tbMovimenti, numero, totale);
        ScriviToken(m_tbToken, m_token, testata);
        scriviColonne(testata);
        ScriviFinanziario(m_tbCassettoTmp, m_tbFinanziarioTmp, m_tbFinanziario, testata);
        ScriviAssegni(m_tbAssegniTmp, m_tbAssegni, testata);
        // Must follow scriviColonne, because agganciDovuti walks the column rows just written.
        // Stored in this transaction, the postings exist exactly when the registration does.
        m_agganci->Registra(agganciDovuti(testata));
        AvanzaNumeroRegistrazione(m_tbAgenzia, cassa, numero);
        // Set before the call, since an exception thrown by commit itself is the case the flag has
        // to mark.
        confermaInviata = true;
        transazione.commit();
        chiudiTabelleArchivio();
        return testata;
    } catch (const StorageError& errore) {
        chiudiTabelleArchivio();
        if (confermaInviata)
            return esitoDellaConfermaPersa(errore);
        avvisaNonEseguita(errore);
        return std::nullopt;
    }
}

void ModuloDatiCassa::avvisaNonEseguita(const StorageError& errore)
{
    MostraErrore(
        QStringLiteral("Registrazione non eseguita: nulla è stato scritto in archivio.\n%1").arg(errore.message()));
}

// The commit was sent but its answer did not arrive: on a new connection
// the archive tells whether the registration's token is there.
std::optional<TestataRegistrazione> ModuloDatiCassa::esitoDellaConfermaPersa(const StorageError& errore)
{
    std::optional<TestataRegistrazione> scritta;
    try {
        m_session.database(aliasTelmar).reconnect();
        // Three outcomes are possible: the token is found and the registration counts as booked,
        // it is missing and nothing was stored, or the archive does not answer and the operator
        // may repeat with the same token.
        scritta = RegistrazioneDelToken(m_tbToken, m_tbMovimenti, m_token);
    } catch (const StorageError& altro) {
        chiudiTabelleArchivio();
        MostraErrore(QStringLiteral("Non è stato possibile sapere se la registrazione è stata scritta: il collegamento "
                                    "con l'archivio si è interrotto durante la conferma (%1) e l'archivio non "
                                    "risponde (%2).\nI dati restano sullo schermo: ripetendo la registrazione, se era "
                                    "già stata scritta non sarà scritta una seconda volta.")
                         .arg(errore.message(), altro.message()));
        return std::nullopt;
    }
    if (scritta) {
        avvisaGiaScritta(*scritta);
        return scritta;
    }
    avvisaNonEseguita(errore);
    return std::nullopt;
}

void ModuloDatiCassa::avvisaGiaScritta(const TestataRegistrazione& testata)
{
    MostraInformazione(
        QStringLiteral("Il collegamento con l'archivio si è interrotto durante la conferma, ma la "
                       "registrazione è stata scritta con il numero %1 del %2.")
            .arg(FormattaNumeroRegistrazione(testata.numero), testata.data.toString(QStringLiteral("dd/MM/yyyy"))));
}

// Step 7's postings: one per agent column row with an amount, recorded in
// the registration's transaction and carried out once it has committed.
QList<AggancioDaEseguire> ModuloDatiCassa::agganciDovuti(const TestataRegistrazione& testata)
{
    QList<AggancioDaEseguire> agganci;
    // No posting is recorded when the screen has the ledger step switched off or the header has no
    // number.
    if (!schermo().AggancioAbilitato() || testata.numero == 0)
        return agganci;
    for (const RigaColonna& riga : righeRegistrate()) {
        if (riga.colonna != QLatin1String(colonnaAgenti) || (riga.entrata == 0 && riga.uscita == 0))
            continue;
        // The progressive counts the postings kept, not the rows walked. Agent rows of 50 in, 0
        // and 0, then 20 out give two postings, numbered 1 and 2.
        AggancioDaEseguire aggancio { testata.cassa, testata.numero, testata.data, int(agganci.size()) + 1,
            riga.entrata, riga.uscita, {}, riga.descrizione, {}, {} };
        // The agent's credit or debit row names neither the agent nor a receipt.
        if (!riga.descrizione.contains(QLatin1String(marcaAccAdd))) {
            aggancio.agente = testata.agente;
            aggancio.polizza = riga.polizza;
            aggancio.quietanza = riga.quietanza;
        }
        agganci.append(aggancio);
    }
    return agganci;
}

void ModuloDatiCassa::assestaTabelleLavoro()
{
    m_tbMovimentiTmp.open();
    // A header that is already stored is left alone; one still being inserted or edited is posted,
    // since scriviInArchivio then reads the desk and the movement from it.
    if (m_tbMovimentiTmp.state() != Table::State::Browse)
        m_tbMovimentiTmp.post();
    assestaTabelleProgramma();
    for (Table* tabella : { &m_tbCassettoTmp, &m_tbFinanziarioTmp, &m_tbAssegniTmp }) {
        // These tables may be closed, as SvuotaTabelleFinanziarie leaves them, and the archive
        // writers need them open with no row in edit.
        tabella->open();
        tabella->checkBrowseMode();
    }
}

// On every way out of the transaction: a table object left open with a row
// in edit would store that row at its next move, in a later posting.
void ModuloDatiCassa::chiudiTabelleArchivio()
{
    for (Table* tabella : { &m_tbAgenzia, &m_tbMovimenti, &m_tbColonne, &m_tbFinanziario, &m_tbAssegni, &m_tbToken })
        tabella->close();
    chiudiTabelleProgramma();
}

void ModuloDatiCassa::avvisaNumeroCambiato(const TestataRegistrazione& testata, int numeroMostrato)
{
    // If the screen showed 125 and another workstation booked it first, the registration is stored
    // as 126 and the operator learns it here.
    if (testata.numero == numeroMostrato)
        return;
    MostraInformazione(
        QStringLiteral("La registrazione è stata scritta con il numero %1: il numero %2 è stato "
                       "usato nel frattempo da un'altra postazione della cassa %3.")
            .arg(FormattaNumeroRegistrazione(testata.numero), FormattaNumeroRegistrazione(numeroMostrato))
            .arg(testata.cassa));
}

// Step 7: the ledger postings the registration recorded as pending.
void ModuloDatiCassa::aggancioContabile(const TestataRegistrazione& testata)
{
    // Read from the archive instead of reusing the list built for the transaction: for a
    // registration found already booked, postings that have ended meanwhile are not offered again.
    eseguiAgganci(m_agganci->DellaRegistrazione(testata.cassa, testata.numero, testata.data));
}

void ModuloDatiCassa::RiprendiAgganciInSospeso()
{
    try {
        eseguiAgganci(m_agganci->DellaCassa(schermo().CassaOperativa()));
    } catch (const StorageError& errore) {
        MostraErrore(QStringLiteral("Impossibile leggere gli agganci contabili in sospeso: %1").arg(errore.message()));
    }
}

// A failure of one posting is shown and the others still run: the
// registration is booked and the failed posting stays pending.
void ModuloDatiCassa::eseguiAgganci(const QList<AggancioDaEseguire>& agganci)
{
    for (const AggancioDaEseguire& aggancio : agganci) {
        // One message stands for the whole list. The postings not run stay pending, and
        // RiprendiAgganciInSospeso offers them again.
        if (!m_aggancio) {
            MostraErrore(QStringLiteral("Aggancio contabile non disponibile: la registrazione numero %1 non è stata "
                                        "riportata in contabilità generale.")
                             .arg(FormattaNumeroRegistrazione(aggancio.numeroRegistrazione)));
            return;
        }
        try {
            m_aggancio->EseguiAggancio(aggancio);
        } catch (const StorageError& errore) {
            MostraErrore(QStringLiteral("Aggancio contabile non eseguito per la riga \"%1\" della registrazione "
                                        "numero %2: %3")
                             .arg(aggancio.descrizione.trimmed(),
                                 FormattaNumeroRegistrazione(aggancio.numeroRegistrazione), errore.message()));
        }
    }
}

void ModuloDatiCassa::chiudiESvuotaTabelleLavoro()
{
    // All five are closed first, but the header table is emptied apart from the others, in
    // avviaNuovaTestata, just before its new row.
    for (Table* tabella :
        { &m_tbMovimentiTmp, &m_tbColonneTmp, &m_tbAssegniTmp, &m_tbCassettoTmp, &m_tbFinanziarioTmp })
        tabella->close();
    // One commit of the workstation's file for the four tables.
    Transaction transazione(m_session.database(aliasTelmarLocale));
    for (Table* tabella : { &m_tbColonneTmp, &m_tbAssegniTmp, &m_tbCassettoTmp, &m_tbFinanziarioTmp })
        tabella->emptyTable();
    transazione.commit();
}

void ModuloDatiCassa::avviaNuovaTestata()
{
    m_tbMovimentiTmp.emptyTable();
    m_tbMovimentiTmp.open();
    // The append runs TbMovimentiTmpNewRecord, which shows the next number, makes a new token and
    // empties the financial tables. It therefore has to come after PulisciCampi, which would
    // otherwise clear the new header.
    m_tbMovimentiTmp.append();
}

} // namespace orvane
