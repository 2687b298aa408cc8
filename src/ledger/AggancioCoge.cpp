/*
 * Takes one pending agent amount from data module to modal dialog, then closes the pending row if
 * nothing reached the ledger.
 */
#include "ledger/AggancioCoge.h"

#include "ledger/TDmCoge.h"
#include "ledger/TFrmTrasferimentoCoge.h"
#include "posting/AgganciInSospeso.h"

#include <QApplication>

namespace orvane {

AggancioCoge::AggancioCoge(Session& session)
    : m_session(session)
{
}

void AggancioCoge::EseguiAggancio(const AggancioDaEseguire& aggancio)
{
    TDmCoge dm(m_session);
    dm.ConcludeAggancio(aggancio);
    TFrmTrasferimentoCoge dialogo(dm, QApplication::activeWindow());
    dialogo.MostraOrigine(aggancio);
    dialogo.EseguiAggancio(aggancio.cassa, aggancio.numeroRegistrazione, aggancio.dataRegistrazione, aggancio.entrata,
        aggancio.uscita, aggancio.agente);
    // A transfer has already ended the posting within its own transaction; otherwise it ends here.
    if (!dm.Trasferita())
        AgganciInSospeso(m_session).Concludi(aggancio, AgganciInSospeso::Esito::Abbandonato);
}

} // namespace orvane
