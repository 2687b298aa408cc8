#pragma once

#include <QDialog>
#include <QString>

namespace orvane {

class LookupGrid;
class ModuloCoge;

// The range of the chart that the account search shows, from what the
// operator typed in one account's fields up to the one where F4 was pressed:
// the rows whose Mastro is not less than mastro and whose Conto is not less
// than conto (the typed conto, followed by the typed sottoconto when F4 was
// pressed there). Text comparisons; an empty part excludes nothing.
struct FiltroConti {
    QString mastro;
    QString conto;
};

// "Ricerca Codici Piano Conti": the chart of accounts in key order, limited
// to FiltroConti while the search is open. Enter or a double click writes the
// chosen code (Mastro followed by Conto) into Conto of the module's ledger
// row, or into Contropartita when PerContropartita; Esc, or Enter on an empty
// list, writes nothing. Whichever way it closes, the chart is unfiltered
// again. The caller places it and shows it modally.
class TFrmRPCN : public QDialog {
    Q_OBJECT

public:
    static constexpr int larghezza = 660;
    static constexpr int altezza = 300;

    TFrmRPCN(ModuloCoge& dm, const FiltroConti& filtro, bool perContropartita, QWidget* parent = nullptr);
    ~TFrmRPCN() override;

    LookupGrid* griglia() const { return m_griglia; }

public slots:
    void done(int risultato) override;

private:
    void scegli();
    void togliFiltro();

    ModuloCoge& m_dm;
    bool m_perContropartita;
    LookupGrid* m_griglia;
    bool m_filtrato = false;
};

} // namespace orvane
