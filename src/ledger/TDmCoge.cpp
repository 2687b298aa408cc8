/*
 * Holds one work row in a local table and moves it into the ledger at most once per object.
 * Screens fill the row through TbRiga; TrasferisciCoge then posts it, ends the pending posting if
 * ConcludeAggancio supplied one, and copies the fields in a single transaction.
 */
#include "ledger/TDmCoge.h"

#include "archive/Aliases.h"
#include "archive/Session.h"
#include "archive/StorageError.h"
#include "archive/Transaction.h"
#include "posting/AgganciInSospeso.h"
#include "posting/TestiTestata.h"

namespace orvane {

namespace {

// Closes Coge however the transfer ends: it is open only while a row is
// transferred.
class CogeAperta {
public:
    explicit CogeAperta(Table& coge)
        : m_coge(coge)
    {
        m_coge.open();
    }
    ~CogeAperta() { m_coge.close(); }
    CogeAperta(const CogeAperta&) = delete;
    CogeAperta& operator=(const CogeAperta&) = delete;

private:
    Table& m_coge;
};

} // namespace

TDmCoge::TDmCoge(Session& session)
    : ModuloCoge(session)
    , m_tbCogeTmp(session, aliasTelmarLocale, QStringLiteral("CogeTmp.DB"))
    , m_tbCoge(session, aliasTelmar, QStringLiteral("Coge.DB"))
{
    // Emptied before opening, so a row left by an earlier dialog cannot be transferred.
    m_tbCogeTmp.emptyTable();
    m_tbCogeTmp.open();
}

TDmCoge::~TDmCoge() = default;

void TDmCoge::TrasferisciCoge()
{
    if (m_trasferita)
        return;
    // Done before the transaction; on a retry after a failure the row is already posted and this
    // is skipped.
    if (m_tbCogeTmp.state() != Table::State::Browse)
        m_tbCogeTmp.post();
    Transaction transazione(session().database(aliasTelmar));
    if (m_aggancio && !AgganciInSospeso(session()).Concludi(*m_aggancio, AgganciInSospeso::Esito::Registrato))
        throw StorageError(StorageError::Kind::State,
            QStringLiteral("L'aggancio contabile della registrazione numero %1 è già stato concluso da un'altra "
                           "postazione: nessuna riga scritta.")
                .arg(FormattaNumeroRegistrazione(m_aggancio->numeroRegistrazione)));
    CogeAperta aperta(m_tbCoge);
    m_tbCoge.append();
    // Fields are matched by position, so both tables must keep the same field order.
    for (int i = 0; i < m_tbCogeTmp.fieldCount(); ++i) {
        if (m_tbCogeTmp.field(i).type() != FieldType::AutoIncrement)
            m_tbCoge.field(i).setValue(m_tbCogeTmp.field(i).value());
    }
    m_tbCoge.post();
    transazione.commit();
    // Set only after the commit, so that a failed attempt can be repeated.
    m_trasferita = true;
}

} // namespace orvane
