#pragma once

#include "archive/Table.h"

#include <QString>

namespace orvane {

class Session;

// What the ledger data modules share: the reasons, the chart of accounts, the
// reason search table listed in pairs, the agents' accounts of the agency and
// the account descriptions. The posting dialog works on the work row of
// CogeTmp, the ledger editor on the rows of Coge: each module names its row
// table, and the ledger block and the two searches edit that one.
class ModuloCoge {
public:
    explicit ModuloCoge(Session& session);
    virtual ~ModuloCoge();
    ModuloCoge(const ModuloCoge&) = delete;
    ModuloCoge& operator=(const ModuloCoge&) = delete;

    // The ledger row the screens edit.
    virtual Table& TbRiga() = 0;

    Session& session() { return m_session; }
    Table& TbCausaliCoge() { return m_tbCausaliCoge; }
    Table& TbPianoConti() { return m_tbPianoConti; }
    Table& TbRicercaCausaliCoge() { return m_tbRicercaCausaliCoge; }
    // The agency's mastro and conto of the agents' accounts, read at creation.
    const QString& MastroContoAgenti() const { return m_mastroContoAgenti; }

    // Writes a field of the ledger row, putting the row in edit first.
    void ScriviRiga(const QString& campo, const QVariant& valore);

    // The account's description in the chart; for a code not in it
    // "CODICE INESISTENTE" (segnalaInesistente) or "Libero ..".
    QString DescrizioneConto(bool segnalaInesistente, const QString& mastro, const QString& conto);
    // Rebuilds the reason search table, two rows a reason, in one
    // transaction: a program reading the table meanwhile sees the whole old
    // list or the whole new one.
    void CaricaRicercaCausali();

private:
    void leggiMastroContoAgenti();
    void aggiungiRigaRicerca(const QVariantList& campi, const QString& conto);
    void RicercaCausaliBeforeScroll(Table& tabella);
    void RicercaCausaliAfterScroll(Table& tabella);

    Session& m_session;
    QString m_mastroContoAgenti;
    int m_rigaPrecedente = 0;

    Table m_tbAgenzia;
    Table m_tbCausaliCoge;
    Table m_tbPianoConti;
    Table m_tbRicercaCausaliCoge;
};

} // namespace orvane
