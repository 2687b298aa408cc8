#pragma once

#include "archive/TAliasEditor.h"
#include "archive/Table.h"
#include "posting/TestataRegistrazione.h"

#include <QList>

#include <functional>
#include <memory>
#include <optional>

namespace orvane {

class AggancioContabile;
class AgganciInSospeso;
class StorageError;
struct AggancioDaEseguire;
class DistintaAssegni;
class SchermoRegistrazione;
class Session;

// What the data modules of the cash-desk programs share: the archive and work
// table objects, the creation and emptying of the work tables, the rules of
// the header, column, bank-transfer and cheque work tables, and the posting
// of a registration, which each program completes with its own column step.
class ModuloDatiCassa {
public:
    explicit ModuloDatiCassa(Session& session);
    virtual ~ModuloDatiCassa();
    ModuloDatiCassa(const ModuloDatiCassa&) = delete;
    ModuloDatiCassa& operator=(const ModuloDatiCassa&) = delete;

    Session& session() { return m_session; }
    TAliasEditor& AliasEd() { return m_aliasEd; }

    // The cheque list dialog while it is open (nullptr once it closes), and
    // the ledger posting of booked registrations.
    void collegaDistintaAssegni(DistintaAssegni* distinta) { m_distinta = distinta; }
    void collegaAggancio(AggancioContabile* aggancio) { m_aggancio = aggancio; }

    void InizializzaTabelle();
    void SvuotaTabelleFinanziarie();
    // Rebuilds ColonneTmp with one row per DsColonne column, no amounts.
    void CaricaColonne();
    QString LeggiDescrizioneCausale(const QString& causale);
    void CreaCassettoTmp();
    void CancellaCassettoTmp();
    // Resto: the squaring taken as cash, added to the drawer's euro cash
    // before the posting (a drawer without a row gets one, a cash amount
    // never set counts 0). Adding again replaces the rest added before.
    void AggiungiRestoAlCassetto(double resto);
    // At the program's start: the ledger postings of the desk that a
    // registration recorded and nobody completed or abandoned, one dialog
    // each.
    void RiprendiAgganciInSospeso();
    // Puts the drawer back as it was before the rest was added, when the
    // posting that followed failed: a repeated posting books it once.
    void TogliRestoDalCassetto();

    Table& TbAgenzia() { return m_tbAgenzia; }
    Table& TbMovimenti() { return m_tbMovimenti; }
    Table& TbColonne() { return m_tbColonne; }
    Table& TbFinanziario() { return m_tbFinanziario; }
    Table& TbAssegni() { return m_tbAssegni; }
    Table& TbCausaliMastrino() { return m_tbCausaliMastrino; }
    Table& TbZone() { return m_tbZone; }
    Table& TbDsColonne() { return m_tbDsColonne; }
    Table& TbAbi() { return m_tbAbi; }
    // The agency's bank accounts, for the bank list of the giro-conto and its
    // account lookup.
    Table& TbContiCorrentiBancari() { return m_tbContiCorrentiBancari; }
    Table& TbMovimentiTmp() { return m_tbMovimentiTmp; }
    Table& TbColonneTmp() { return m_tbColonneTmp; }
    Table& TbFinanziarioTmp() { return m_tbFinanziarioTmp; }
    Table& TbCassettoTmp() { return m_tbCassettoTmp; }
    Table& TbAssegniTmp() { return m_tbAssegniTmp; }

protected:
    using PassoColonne = std::function<void(const TestataRegistrazione&)>;

    void impostaSchermo(SchermoRegistrazione* schermo) { m_schermo = schermo; }
    SchermoRegistrazione& schermo() const;

    // The posting: the header, the program's column rows, the cash drawer,
    // the bank transfers, the cheques and the counter in one transaction on
    // the archive; then the ledger and the next registration. On a failure
    // nothing is stored, the error is shown and false is returned.
    bool registra(double totale, const PassoColonne& scriviColonne);

    // The order in which CaricaColonne reads DsColonne.
    virtual QString indiceDsColonne() const = 0;
    // Stores what the program's own work tables still hold in edit.
    virtual void assestaTabelleProgramma() { }
    // The column rows the posting has just written, in their order, which
    // the ledger step walks.
    virtual QList<RigaColonna> righeRegistrate() = 0;
    // Closes the program's own table objects that the posting used; a row
    // left in edit by a failed store is dropped with them.
    virtual void chiudiTabelleProgramma() { }
    // What the program updates outside the archive once it has committed.
    virtual void dopoArchivio(const TestataRegistrazione&) { }
    // The program's part of a new header row.
    virtual void testataAvviata() { }
    // What the program prepares for the next registration once a posting
    // has started its header row; a failure is reported as the other steps
    // after the commit are.
    virtual void testataSuccessiva() { }

private:
    void TbMovimentiTmpNewRecord(Table& tabella);
    void TbColonneTmpNewRecord(Table& tabella);
    void TbFinanziarioTmpNewRecord(Table& tabella);
    void TbFinanziarioTmpAfterPost(Table& tabella);
    void TbAssegniTmpNewRecord(Table& tabella);
    void TbAssegniTmpBeforePost(Table& tabella);
    void TbAssegniTmpAfterPost(Table& tabella);

    void scriviChiaveMostrata(Table& tabella);
    void assestaTabelleLavoro();
    std::optional<TestataRegistrazione> scriviInArchivio(double totale, const PassoColonne& scriviColonne);
    std::optional<TestataRegistrazione> esitoDellaConfermaPersa(const StorageError& errore);
    void avvisaGiaScritta(const TestataRegistrazione& testata);
    static void avvisaNonEseguita(const StorageError& errore);
    QList<AggancioDaEseguire> agganciDovuti(const TestataRegistrazione& testata);
    void eseguiAgganci(const QList<AggancioDaEseguire>& agganci);
    void concludi(const TestataRegistrazione& testata, const std::function<void()>& passo);
    void chiudiTabelleArchivio();
    void avvisaNumeroCambiato(const TestataRegistrazione& testata, int numeroMostrato);
    void aggancioContabile(const TestataRegistrazione& testata);
    void chiudiESvuotaTabelleLavoro();
    void avviaNuovaTestata();

    // The drawer before a rest was added: whether it had no row, and its cash.
    struct CassettoPrimaDelResto {
        bool senzaRiga = false;
        QVariant contanteEuro;
    };

    Session& m_session;
    TAliasEditor m_aliasEd;
    std::optional<CassettoPrimaDelResto> m_primaDelResto;
    SchermoRegistrazione* m_schermo = nullptr;
    DistintaAssegni* m_distinta = nullptr;
    AggancioContabile* m_aggancio = nullptr;

    Table m_tbAgenzia;
    Table m_tbMovimenti;
    Table m_tbColonne;
    Table m_tbFinanziario;
    Table m_tbAssegni;
    Table m_tbCausaliMastrino;
    Table m_tbZone;
    Table m_tbDsColonne;
    Table m_tbAbi;
    Table m_tbContiCorrentiBancari;
    Table m_tbMovimentiTmp;
    Table m_tbColonneTmp;
    Table m_tbFinanziarioTmp;
    Table m_tbCassettoTmp;
    Table m_tbAssegniTmp;
    Table m_tbToken;
    std::unique_ptr<AgganciInSospeso> m_agganci;
    // The token of the registration on screen, new with each header row.
    QString m_token;
};

} // namespace orvane
