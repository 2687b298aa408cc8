#include "ledger/AggancioCoge.h"

#include "ledger/TDmCoge.h"
#include "ledger/TFrmTrasferimentoCoge.h"

#include <QApplication>

namespace orvane {

AggancioCoge::AggancioCoge(Session& session)
    : m_session(session)
{
}

void AggancioCoge::EseguiAggancio(int cassa, int numeroRegistrazione, const QDate& dataRegistrazione, double entrata,
    double uscita, const QString& agente)
{
    TDmCoge dm(m_session);
    TFrmTrasferimentoCoge dialogo(dm, QApplication::activeWindow());
    dialogo.EseguiAggancio(cassa, numeroRegistrazione, dataRegistrazione, entrata, uscita, agente);
}

} // namespace orvane
