#pragma once

class QString;
class QWidget;

namespace orvane {

class DBEntryEdit;
class Table;

// The agent's withholding data on the statement screen: the taxable share
// and the rate of the producer whose key is the agent's code, held in the
// header row and shown beside the column list. The operator never types
// them: they follow the agent.
class RitenutaAgente {
public:
    // Builds the caption and the two fields in area, the caption at (x, y).
    RitenutaAgente(QWidget* area, int x, int y);

    void lega(Table& testata);
    DBEntryEdit* imponibile() const { return ImpR; }
    DBEntryEdit* aliquota() const { return AliR; }

    // Writes the producer's taxable share, as shown, and the rate into the
    // header row; an empty share (no producer for the agent) clears both,
    // so that none are left over from an agent typed before.
    static void scrivi(Table& testata, const QString& imponibile);

private:
    DBEntryEdit* ImpR = nullptr;
    DBEntryEdit* AliR = nullptr;
};

} // namespace orvane
