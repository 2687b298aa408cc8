#pragma once

#include <QDialog>

namespace orvane {

class LookupGrid;
class ModuloCoge;

// "Ricerca Causali Coge": the ledger reasons listed in pairs of rows (the
// reason with its first account, then its second account), rebuilt from
// CausaliCoge when the search is created. Enter or a double click writes the
// chosen reason's code into Causale of the module's ledger row and closes;
// Esc, or Enter on an empty list, closes and changes nothing. The caller
// places it and shows it modally.
class TFrmRCau : public QDialog {
    Q_OBJECT

public:
    static constexpr int larghezza = 700;
    static constexpr int altezza = 300;

    explicit TFrmRCau(ModuloCoge& dm, QWidget* parent = nullptr);

    LookupGrid* griglia() const { return m_griglia; }

private:
    void scegli();

    ModuloCoge& m_dm;
    LookupGrid* m_griglia;
};

} // namespace orvane
