#pragma once

#include <QDialog>
#include <QString>

namespace orvane {

class ChiamanteGiroConto;
class ModuloDatiCassa;

// "GiroConto Finanziario": how the money of one registration came in, the
// cash-drawer line of CassettoTmp and the bank transfers of FinanziarioTmp,
// with the squaring kept up to date through the caller. The caller creates it
// for one use, calls Esegui and destroys it when Esegui returns; F2 in the
// bank list has by then put the caller into its confirmation phase.
class TFrmGCF : public QDialog {
    Q_OBJECT
public:
    TFrmGCF(ModuloDatiCassa& dati, ChiamanteGiroConto& chiamante, QWidget* parent = nullptr);
    ~TFrmGCF() override;

    // Shows the dialog modally and returns when it has closed. totaleColonne
    // is the text shown as "TOTALE COLONNE"; squadratura is accepted as the
    // callers pass it and not used.
    void Esegui(const QString& cassa, const QString& ragioneria, const QString& totaleColonne, double squadratura);

    // Lire for one euro, as taken from the caller when the dialog is shown.
    double ValoreEuro() const;
};

} // namespace orvane
