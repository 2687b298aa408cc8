#pragma once

#include "posting/AggancioContabile.h"
#include "posting/DistintaAssegni.h"
#include "vellor/SchermoVellor.h"

#include <QList>

#include <functional>

namespace orvane::test {

// The main screen as the data modules see it: texts kept as written,
// squaring and reload supplied by the test, calls counted.
class SchermoFinto : public SchermoVellor {
public:
    int cassa = 1;
    bool aggancio = false;
    QString numero;
    QString data;
    QString descrizione;
    QString causale;
    // Both hooks start with a harmless body because calling an empty std::function throws; a test
    // may replace them but must not clear them.
    std::function<double()> squadratura = [] { return 0.0; };
    std::function<void()> ricarica = [] {};
    int testateNuove = 0;
    int campiPuliti = 0;

    int CassaOperativa() const override { return cassa; }
    bool AggancioAbilitato() const override { return aggancio; }
    void MostraNumero(const QString& testo) override { numero = testo; }
    QString TestoNumero() const override { return numero; }
    void MostraData(const QString& testo) override { data = testo; }
    QString TestoData() const override { return data; }
    QString TestoDescrizione() const override { return descrizione; }
    QString TestoCausale() const override { return causale; }
    double CalcolaSquadratura() override { return squadratura(); }
    void NuovaTestata() override { ++testateNuove; }
    void PulisciCampi() override { ++campiPuliti; }
    void CaricaAnticipi() override { ricarica(); }
};

// Postazione's constructor connects only the screen and ledger fakes, so this one stays out of
// play until a test hands it over.
class DistintaFinta : public DistintaAssegni {
public:
    double proposto = 0;
    int totaliScritti = 0;
    bool avviso = false;

    double ImportoProposto() const override { return proposto; }
    void ImpostaImportoProposto(double importo) override { proposto = importo; }
    void ScriviTotaliAssegni() override { ++totaliScritti; }
    void AvvisoAssegniEccedenti(bool acceso) override { avviso = acceso; }
};

struct ChiamataAggancio {
    int cassa;
    int numero;
    QDate data;
    double entrata;
    double uscita;
    QString agente;

    // Lets a test compare whole lists of calls at once; the amounts must match exactly, with no
    // tolerance.
    bool operator==(const ChiamataAggancio&) const = default;
};

class AggancioFinto : public AggancioContabile {
public:
    QList<ChiamataAggancio> chiamate;

    void EseguiAggancio(const AggancioDaEseguire& aggancio) override
    {
        // Copies the values out, so the record does not depend on the request living on after the
        // call.
        chiamate.append({ aggancio.cassa, aggancio.numeroRegistrazione, aggancio.dataRegistrazione, aggancio.entrata,
            aggancio.uscita, aggancio.agente });
    }
};

} // namespace orvane::test
