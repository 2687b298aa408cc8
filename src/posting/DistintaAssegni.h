#pragma once

namespace orvane {

// The cheque list dialog as the rules of the cheque work table see it while
// the dialog is open.
class DistintaAssegni {
public:
    virtual ~DistintaAssegni() = default;

    // The euro amount proposed for the next cheque.
    virtual double ImportoProposto() const = 0;
    virtual void ImpostaImportoProposto(double importo) = 0;
    // Writes the sums of the cheques into the cash-drawer row.
    virtual void ScriviTotaliAssegni() = 0;
    // The warning "ATTENZIONE!!! Totale Assegni > Totale Colonne": shown and
    // blinking when on, hidden and still when off.
    virtual void AvvisoAssegniEccedenti(bool acceso) = 0;
};

} // namespace orvane
