#pragma once

#include <QString>

namespace orvane {

// The main screen that opens the giro-conto dialog, as the dialog sees it.
// Both cash-desk main screens implement it, so the shared financial dialogs
// never include a program's screen.
class ChiamanteGiroConto {
public:
    virtual ~ChiamanteGiroConto() = default;

    // The squaring as the screen computes it now from the work tables:
    // amount due minus every amount entered, rounded to cents. Positive when
    // money is still missing. May refresh what ImportoDovuto returns.
    virtual double CalcolaSquadratura() = 0;
    // The registration's total in euro: the marked advances' premium in
    // Vellor, the columns' entries minus exits in Rastin.
    virtual double ImportoDovuto() const = 0;
    // Lire for one euro, from the agency record.
    virtual double ValoreEuro() const = 0;

    // The operator finished the giro-conto: the screen passes into its
    // confirmation phase, from which F9 books.
    virtual void FaseConferma() = 0;
    // Writes the screen's squaring box (already formatted).
    virtual void MostraSquadratura(const QString& testo) = 0;

    // Where the dialogs of the registration start vertically: the offset of
    // the screen's content panel plus that of the header box inside it, in
    // the screen's client coordinates.
    virtual int ScostamentoTestata() const = 0;
};

} // namespace orvane
