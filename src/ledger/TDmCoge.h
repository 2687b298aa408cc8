#pragma once

#include "ledger/ModuloCoge.h"
#include "posting/AggancioContabile.h"

#include <optional>

namespace orvane {

// The ledger data module of one posting dialog: the work row of CogeTmp,
// emptied at creation, and its transfer into Coge. The caller creates it
// just before the dialog and destroys it just after.
class TDmCoge : public ModuloCoge {
public:
    explicit TDmCoge(Session& session);
    ~TDmCoge() override;

    Table& TbRiga() override { return m_tbCogeTmp; }
    Table& TbCogeTmp() { return m_tbCogeTmp; }

    // Stores the work row and copies it, field by field, into a new Coge row
    // in one transaction; Riga is numbered by Coge itself, so that the rows
    // of one registration never share a key. Once a row is in Coge a second
    // call writes nothing: one dialog, one ledger row. With a pending posting
    // to conclude, the same transaction ends it as stored, and a posting
    // that another workstation ended meanwhile is refused with nothing
    // written.
    void TrasferisciCoge();
    void ConcludeAggancio(const AggancioDaEseguire& aggancio) { m_aggancio = aggancio; }
    bool Trasferita() const { return m_trasferita; }

private:
    Table m_tbCogeTmp;
    Table m_tbCoge;
    bool m_trasferita = false;
    std::optional<AggancioDaEseguire> m_aggancio;
};

} // namespace orvane
