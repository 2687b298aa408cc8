#pragma once

#include "rastin/TDmRendiconti.h"

#include <QDialog>

#include <functional>

class QLabel;

namespace orvane {

class EntryEdit;
class LookupGrid;
class Table;

// The zone and agent lookup of the statement screen: the zones with their
// agents, in zone order or, for the agent field, in the agents' name order;
// the two search fields below the list move to the first row that begins
// with what is typed, letter case ignored. Enter or a double click in the
// list hands the chosen row to the caller and closes; Esc closes with no
// choice. However it closes, the zone table is back in its primary order.
class TFrmRicercaZone : public QDialog {
    Q_OBJECT

public:
    // Receives the chosen row; from the agent field only the agent is the
    // caller's to take.
    using Scelta = std::function<void(const DatiZona& zona)>;

    static constexpr int larghezza = 789;
    static constexpr int altezza = 353;
    static constexpr int sinistra = 2;

    // modoAgente: opened from the agent field.
    TFrmRicercaZone(Table& zone, bool modoAgente, Scelta scelta, QWidget* parent = nullptr);

    LookupGrid* griglia() const { return m_griglia; }
    bool ordinePerNominativo() const { return m_perNominativo; }

public slots:
    void done(int risultato) override;

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    void creaColonne();
    void creaRicerca();
    void rietichetta(const char* prima, const char* seconda);
    void ordina(bool perNominativo);
    void titoloCliccato(int colonna);
    void cerca(EntryEdit* campo);
    void ricercaLasciata(EntryEdit* campo);
    void concludiRicerca();
    void scegli();
    void primario();

    Table& m_zone;
    bool m_modoAgente;
    Scelta m_scelta;
    bool m_perNominativo = false;
    LookupGrid* m_griglia;
    QLabel* m_etichetta1 = nullptr;
    QLabel* m_etichetta2 = nullptr;
    EntryEdit* ed1 = nullptr;
    EntryEdit* ed2 = nullptr;
};

} // namespace orvane
