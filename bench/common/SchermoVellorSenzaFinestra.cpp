/*
 * Passes a screen's calls on without a window: PulisciCampi runs m_allaPulizia only if set,
 * CaricaAnticipi hands m_polizza to m_dm.
 */
#include "SchermoVellorSenzaFinestra.h"

#include "vellor/TDmVellor.h"

namespace orvane::bench {

SchermoVellorSenzaFinestra::SchermoVellorSenzaFinestra(TDmVellor& dm, const QString& descrizione)
    : m_dm(dm)
    , m_descrizione(descrizione)
{
}

void SchermoVellorSenzaFinestra::PulisciCampi()
{
    if (m_allaPulizia)
        m_allaPulizia();
}

void SchermoVellorSenzaFinestra::CaricaAnticipi()
{
    m_dm.CaricaAnticipi(m_polizza);
}

} // namespace orvane::bench
