#pragma once

#include <QDialog>
#include <QString>

namespace orvane {

// What the operator chose for a registration whose squaring is not zero.
enum class SceltaConferma { Torna = 0, Resto = 1, Compensa = 2, Forza = 3 };

// The confirmation of an unbalanced registration: "€uro " and the squaring in
// the caption, four panels Torna/Resto/Compensa/Forza. The caller reads
// Scelta after Esegui returns; a dialog closed without a choice gives Torna.
class TFrmConfermaReg : public QDialog {
    Q_OBJECT
public:
    explicit TFrmConfermaReg(QWidget* parent = nullptr);
    ~TFrmConfermaReg() override;

    // squadratura: the rounded squaring in the general number format.
    void Esegui(const QString& squadratura);
    SceltaConferma Scelta() const;
};

} // namespace orvane
