#pragma once

#include <QDialog>
#include <QString>

class QLabel;

namespace orvane {

class PannelloFocus;

// What the operator chose for a registration whose squaring is not zero.
enum class SceltaConferma { Torna = 0, Resto = 1, Compensa = 2, Forza = 3 };

// The confirmation of an unbalanced registration: "€uro " and the squaring in
// the caption, four panels Torna/Resto/Compensa/Forza chosen by Enter, a
// click or their initial letter. The caller reads Scelta after Esegui
// returns; a dialog closed without a choice gives Torna.
class TFrmConfermaReg : public QDialog {
    Q_OBJECT
public:
    explicit TFrmConfermaReg(QWidget* parent = nullptr);
    ~TFrmConfermaReg() override;

    // squadratura: the rounded squaring in the general number format.
    void Esegui(const QString& squadratura);
    SceltaConferma Scelta() const { return m_scelta; }

public slots:
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    PannelloFocus* creaPannello(const QString& testo, const QString& legenda, SceltaConferma scelta);
    void scegli(SceltaConferma scelta);

    SceltaConferma m_scelta = SceltaConferma::Torna;
    QLabel* m_legenda;
    PannelloFocus* m_torna = nullptr;
};

} // namespace orvane
