#pragma once

#include "vellor/SchermoVellor.h"

#include <functional>

namespace orvane {
class TDmVellor;
}

namespace orvane::bench {

// Vellor's main screen without its window, as the data module needs it in a
// benchmark: desk 1, no link to the other programs, the number and date kept
// as shown, reason MO34 with the description it is given, always square. Its
// reload takes the advances of the policy it is set to, every open advance
// while none is set.
class SchermoVellorSenzaFinestra : public SchermoVellor {
public:
    explicit SchermoVellorSenzaFinestra(TDmVellor& dm, const QString& descrizione = {});

    void impostaPolizza(const QString& polizza) { m_polizza = polizza; }
    // What to do when the fields are cleared: once the registration is booked
    // and the work tables emptied, right before the next header is started.
    void allaPulizia(std::function<void()> azione) { m_allaPulizia = std::move(azione); }

    // Whether booked agent amounts go to the general ledger; off unless set.
    void abilitaAggancio(bool abilitato) { m_aggancio = abilitato; }

    int CassaOperativa() const override { return 1; }
    bool AggancioAbilitato() const override { return m_aggancio; }
    void MostraNumero(const QString& testo) override { m_numero = testo; }
    QString TestoNumero() const override { return m_numero; }
    void MostraData(const QString& testo) override { m_data = testo; }
    QString TestoData() const override { return m_data; }
    QString TestoDescrizione() const override { return m_descrizione; }
    QString TestoCausale() const override { return QStringLiteral("MO34"); }
    double CalcolaSquadratura() override { return 0; }
    void NuovaTestata() override { }
    void PulisciCampi() override;
    void CaricaAnticipi() override;

private:
    bool m_aggancio = false;
    TDmVellor& m_dm;
    const QString m_descrizione;
    std::function<void()> m_allaPulizia;
    QString m_numero;
    QString m_data;
    QString m_polizza;
};

} // namespace orvane::bench
