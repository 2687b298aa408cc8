#pragma once

#include "fields/FinestraPrincipale.h"
#include "finance/ChiamanteGiroConto.h"
#include "posting/SchermoRegistrazione.h"

class QKeyEvent;
class QLabel;
class QLineEdit;

namespace orvane {

class DBEntryEdit;
class LineEdit;
class TDmRendiconti;
class TSWDBCtrlGrid;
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
class TFrmRastin : public FinestraPrincipale, public SchermoRegistrazione, public ChiamanteGiroConto {
    Q_OBJECT

public:
    enum class Fase { Immissione, Conferma };

    TFrmRastin(TDmRendiconti& dm, const DatiAgenzia& agenzia, QWidget* parent = nullptr);
    ~TFrmRastin() override;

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
    // ChiamanteGiroConto
    double ImportoDovuto() const override;
    double ValoreEuro() const override;
    void FaseConferma() override;
    void MostraSquadratura(const QString& testo) override;
    int ScostamentoTestata() const override;

    void FaseImmissione();
    void AggiornaSquadratura();
    Fase fase() const { return m_fase; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* creaTestata(QWidget* area);
    void creaCampiTestata(QWidget* testata);
    void creaColonne(QWidget* area);
    void creaTotali(QWidget* area);
    void costruisciRiga(QWidget& pannello);
    void nomina();
    void collegaCampi();
    void avvia();

    bool tastoCampo(QObject* campo, const QKeyEvent& evento);
    bool TastoSchermo(int tasto);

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
    void salvaColonna();
    bool causaleRifiutata() const;
    void rifiutaRiportoSaldi();
    void Termina();
    void ApriGiroConto();
    void Abbandona();
    void Modifica();
    void RegistraMovimento();
    bool confermaSenzaColonne();
    bool confermaSenzaAgente();
    void Registra(SceltaConferma scelta, double totale);
    void tornaAllaCausale();

    TDmRendiconti& m_dm;
    Fase m_fase = Fase::Immissione;
    double m_totale = 0;
    double m_squadratura = 0;
    // True while the agent field has the focus: the zone lookup then fills
    // only the agent and lists by the agents' names.
    bool m_modoAgente = false;
    bool m_causalePrima = false;
    bool m_azzeramento = false;
    int m_casaSuggerimento = 0;

    QWidget* m_testata = nullptr;
    QLabel* LbNumero = nullptr;
    QLabel* LbData = nullptr;
    DBEntryEdit* DbCM = nullptr;
    QLabel* htCausale = nullptr;
    QLabel* lbMovimento = nullptr;
    QLineEdit* edCM = nullptr;
    TZrEdit* edRendi = nullptr;
    DBEntryEdit* DBZona = nullptr;
    QLineEdit* edDsZona = nullptr;
    DBEntryEdit* dbAgente = nullptr;
    QLineEdit* edDsAgente = nullptr;
    QLabel* htRZ = nullptr;
    DBEntryEdit* ImpR = nullptr;
    DBEntryEdit* AliR = nullptr;
    DBEntryEdit* dbDsOperazione = nullptr;
    TSWDBCtrlGrid* GrigliaColonne = nullptr;
    QLineEdit* edTotale = nullptr;
    QLineEdit* edSquadratura = nullptr;
    LineEdit* TF8 = nullptr;
    QLabel* Legenda = nullptr;
};

} // namespace orvane
