#pragma once

#include "posting/ModuloDatiCassa.h"

#include <optional>

namespace orvane {

// A row of the zone table: the zone and the agent who produces for it.
struct DatiZona {
    QString codiceZona;
    QString descrizione;
    QString codiceProduttore;
    QString nominativoProduttore;
};

// The data module of the statement collection program: the shared work
// tables and posting, with the column work table filled by the operator and
// written to the archive as it stands; the zones and the agents' withholding
// data of Produttori.
class TDmRendiconti : public ModuloDatiCassa {
public:
    // Creates the cash-drawer work table afresh.
    explicit TDmRendiconti(Session& session);
    // Deletes it.
    ~TDmRendiconti() override;

    void collegaSchermo(SchermoRegistrazione* schermo);

    // Books the registration with the column rows that carry an amount, then
    // rebuilds the column work table for the next statement. Returns false,
    // with the error shown, when nothing was stored.
    bool ScriviRegistrazione(double totale);

    // Compensa: the agent row carrying the squaring, appended to the column
    // work table before the posting; taken out again when the posting failed,
    // so that a retry books the same total.
    void AggiungiCompensazione(double squadratura, const QString& descrizione);
    void TogliCompensazione();

    // The zone of a code, looked up in the zone table's primary order.
    std::optional<DatiZona> CercaZona(const QString& codice);
    // The zone of an agent's code; the zone table is back in its primary
    // order afterwards.
    std::optional<DatiZona> CercaAgente(const QString& codice);
    // The withholding of the producer whose key is the agent's code; none
    // when the code is no whole number or no producer has it.
    std::optional<double> RitenutaProduttore(const QString& agente);

    Table& TbProduttori() { return m_tbProduttori; }

protected:
    QString indiceDsColonne() const override;
    void assestaTabelleProgramma() override;
    QList<RigaColonna> righeRegistrate() override;
    void testataSuccessiva() override;

private:
    void TbColonneTmpBeforePost(Table& tabella);
    static void TbColonneTmpImportoSetText(Field& campo, const QString& testo);

    void scriviColonne(const TestataRegistrazione& testata);
    DatiZona zonaCorrente();

    Table m_tbProduttori;
};

} // namespace orvane
