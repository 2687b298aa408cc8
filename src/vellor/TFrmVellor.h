#pragma once

#include "fields/FinestraPrincipale.h"
#include "finance/ChiamanteGiroConto.h"
#include "vellor/SchermoVellor.h"


class QKeyEvent;
class QLabel;
class QLineEdit;

namespace orvane {

class DBEntryEdit;
class LineEdit;
class TDmVellor;
class TZrEdit;

// The advance settlement main screen: the movement header (reason,
// description, policy), the squaring, and the keys that drive one
// registration through the advances dialog, the giro-conto and the posting.
// Two phases: entry (F2 ends, Esc abandons) and confirm (F3 modifies, F9
// books, F2 and Esc as in entry).
class TFrmVellor : public FinestraPrincipale, public SchermoVellor, public ChiamanteGiroConto {
    Q_OBJECT

public:
    enum class Fase { Immissione, Conferma };

    TFrmVellor(TDmVellor& dm, const DatiAgenzia& agenzia, QWidget* parent = nullptr);
    ~TFrmVellor() override;

    // SchermoRegistrazione
    int CassaOperativa() const override;
    bool AggancioAbilitato() const override;
    void MostraNumero(const QString& testo) override;
    QString TestoNumero() const override;
    void MostraData(const QString& testo) override;
    QString TestoData() const override;
    QString TestoDescrizione() const override;
    QString TestoCausale() const override;
    double CalcolaSquadratura() override;
    void NuovaTestata() override;
    void PulisciCampi() override;
    // SchermoVellor
    void CaricaAnticipi() override;
    // ChiamanteGiroConto
    double ImportoDovuto() const override;
    double ValoreEuro() const override;
    void FaseConferma() override;
    void MostraSquadratura(const QString& testo) override;
    int ScostamentoTestata() const override;

    void FaseImmissione();
    void AggiornaSquadratura();
    Fase fase() const { return m_fase; }
    double TotPremio() const { return m_totPremio; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* creaTestata(QWidget* area);
    void creaCampi(QWidget* testata);
    void nomina();
    void collegaCampi();
    void avvia();

    bool TastoSchermo(int tasto);
    void InoltraTasto(int tasto);
    void chiaveDaCausale(QKeyEvent& evento);
    void causaleEntrata();
    void causaleLasciata();
    void polizzaLasciata();
    void completaPolizza();
    void ApriRicercaCausali();

    void SequenzaF2();
    bool causaleRifiutata();
    void avvisaRiportoSaldi();
    void ApriGiroConto();
    void Abbandona();
    void Modifica();
    void RegistraMovimento();
    void Registra(int scelta, double squadratura);
    void tornaAllaCausale();

    TDmVellor& m_dm;
    Fase m_fase = Fase::Immissione;
    bool m_modifica = false;
    double m_totPremio = 0;
    double m_squadratura = 0;

    QWidget* m_testata = nullptr;
    QLabel* LbNumero = nullptr;
    QLabel* LbData = nullptr;
    DBEntryEdit* DbCM = nullptr;
    QLabel* htCausale = nullptr;
    QLabel* lbMovimento = nullptr;
    QLineEdit* edCM = nullptr;
    QLineEdit* edSquadratura = nullptr;
    DBEntryEdit* dbDsOperazione = nullptr;
    TZrEdit* edPolizza = nullptr;
    LineEdit* TF8 = nullptr;
    QLabel* Legenda = nullptr;
    QLabel* Ani = nullptr;
};

} // namespace orvane
