#pragma once

#include "finance/SchermoCassaDi.h"
#include "posting/SchermoRegistrazione.h"

#include <memory>

class QKeyEvent;
class QLabel;
class QLineEdit;

namespace orvane {

class ListaColonne;
class RitenutaAgente;
class TDmRendiconti;
class Table;
class TZrEdit;
struct DatiZona;
enum class SceltaConferma;

// The statement collection main screen: the movement header (reason,
// statement number, zone, agent with the withholding data, description), the
// column list with the entry and exit amount of every cashbook column, the
// total and the squaring, and the keys that drive one statement through the
// giro-conto and the posting. Two phases: entry (F2 ends, Esc abandons) and
// confirm (F3 modifies, F9 books, F2 refreshes the squaring, Esc abandons).
class TFrmRastin : public SchermoCassaDi<SchermoRegistrazione> {
    Q_OBJECT

public:
    TFrmRastin(TDmRendiconti& dm, const DatiAgenzia& agenzia, QWidget* parent = nullptr);
    ~TFrmRastin() override;

    // SchermoRegistrazione
    void NuovaTestata() override;
    void PulisciCampi() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    double SommaDovuta() override;
    void squadraturaMostrata() override;
    void Termina() override;
    void RegistraMovimento() override;

private:
    void creaTestata();
    void creaZonaEAgente();
    void creaTotali(QWidget* area);
    void collegaCampi();
    void avvia();

    bool tastoCampo(QObject* campo, const QKeyEvent& evento);

    void causaleEntrata();
    void causaleLasciata();
    void causaleInesistente();
    void ApriRicercaCausali();
    void zonaEntrata();
    void zonaLasciata();
    void agenteEntrato();
    void agenteLasciato();
    void scriviRitenuta(const QString& agente);
    void ApriRicercaZone();
    void zonaScelta(const DatiZona& zona);
    void colonneEntrate();
    void uscitaLasciata();

    Table& testataInModifica();
    void rifiutaRiportoSaldi();
    void ApriGiroConto();
    bool confermaSenzaColonne();
    bool confermaSenzaAgente();
    void Registra(SceltaConferma scelta, double totale);

    TDmRendiconti& m_dm;
    // True while the agent field has the focus: the zone lookup then fills
    // only the agent and lists by the agents' names.
    bool m_modoAgente = false;
    bool m_causalePrima = false;
    int m_casaSuggerimento = 0;

    TZrEdit* edRendi = nullptr;
    DBEntryEdit* DBZona = nullptr;
    QLineEdit* edDsZona = nullptr;
    DBEntryEdit* dbAgente = nullptr;
    QLineEdit* edDsAgente = nullptr;
    QLabel* htRZ = nullptr;
    ListaColonne* m_colonne = nullptr;
    std::unique_ptr<RitenutaAgente> m_ritenuta;
    QLineEdit* edTotale = nullptr;
};

} // namespace orvane
