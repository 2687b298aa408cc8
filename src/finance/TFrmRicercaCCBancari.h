#pragma once

#include <QDialog>

namespace orvane {

class LookupGrid;
class ModuloDatiCassa;

// "Ricerca Conti Correnti Bancari": the agency's bank accounts in the order
// of their primary key. Enter or a double click writes the chosen account
// into the current bank row of FinanziarioTmp (number, ABI+CAB, accounting
// office) and closes with Accepted; Esc closes and changes nothing. The
// caller opens ContiCorrentiBancari before showing it; the list closes it.
class TFrmRicercaCCBancari : public QDialog {
    Q_OBJECT
public:
    explicit TFrmRicercaCCBancari(ModuloDatiCassa& dati, QWidget* parent = nullptr);
    ~TFrmRicercaCCBancari() override;

    LookupGrid* griglia() const { return m_griglia; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void scegli();
    void abbandona();

    ModuloDatiCassa& m_dati;
    LookupGrid* m_griglia;
};

} // namespace orvane
