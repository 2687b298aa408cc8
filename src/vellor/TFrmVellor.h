#pragma once

#include "finance/SchermoCassaDi.h"
#include "vellor/SchermoVellor.h"

class QKeyEvent;
class QLabel;

namespace orvane {

class TDmVellor;
class TZrEdit;

// The advance settlement main screen: the movement header (reason,
// description, policy), the squaring, and the keys that drive one
// registration through the advances dialog, the giro-conto and the posting.
// Two phases: entry (F2 ends, Esc abandons) and confirm (F3 modifies, F9
// books, F2 and Esc as in entry).
class TFrmVellor : public SchermoCassaDi<SchermoVellor> {
    Q_OBJECT

public:
    TFrmVellor(TDmVellor& dm, const DatiAgenzia& agenzia, QWidget* parent = nullptr);
    ~TFrmVellor() override;

    // SchermoRegistrazione
    void NuovaTestata() override;
    void PulisciCampi() override;
    // SchermoVellor
    void CaricaAnticipi() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    double SommaDovuta() override;
    void Termina() override;
    void RegistraMovimento() override;
    void Modifica() override;

private:
    void creaTestata();
    void collegaCampi();
    void avvia();

    void InoltraTasto(int tasto);
    void chiaveDaCausale(QKeyEvent& evento);
    void causaleEntrata();
    void causaleLasciata();
    void polizzaLasciata();
    void completaPolizza();
    void ApriRicercaCausali();

    void avvisaRiportoSaldi();
    void ApriGiroConto();
    void Registra(int scelta, double squadratura);

    TDmVellor& m_dm;
    bool m_modifica = false;

    TZrEdit* edPolizza = nullptr;
    QLabel* Ani = nullptr;
};

} // namespace orvane
