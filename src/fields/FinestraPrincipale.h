#pragma once

#include "suite/DatiAgenzia.h"

#include <QWidget>

class QLabel;
class QTimer;

namespace orvane {

class AiutoF1;
class BarraDiStato;
class TZrColorBtn;
class TZrVersionCaptionForm;

// The main window that the screens of Vellor, Rastin and Quenbo share: the
// program name in yellow capitals on the dark blue banner, the screen's own
// area, the "&Uscita" button (Alt+U) that closes the window and so ends the
// program, and the status bar with the agency, the cash desk and its working
// date, the clock and the "Aiuto" panel that opens the program's help topic.
// F1 opens the topic too, in this window and in every dialog of the program
// (see AiutoF1 for how a dialog names its section of the page).
// The caption is the program's title followed by its file version, put back
// at each activation. A screen derives from it and fills areaSchermo().
class FinestraPrincipale : public QWidget {
    Q_OBJECT

public:
    // Client area of every main screen, not resizable.
    static constexpr int larghezza = 800;
    static constexpr int altezza = 553;

    FinestraPrincipale(
        const QString& titolo, int argomentoAiuto, const DatiAgenzia& agenzia, QWidget* parent = nullptr);

    // Where the screen puts its controls: the dark blue area under the banner,
    // whose labels are yellow unless the screen says otherwise.
    QWidget* areaSchermo() const { return m_area; }
    BarraDiStato& barraDiStato() const { return *m_barra; }
    const DatiAgenzia& agenzia() const { return m_agenzia; }

    // Opens the help topic of the program, or brings its open page to the front.
    void MostraAiuto();
    AiutoF1& aiuto() const { return *m_aiuto; }

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QLabel* creaBanner(const QString& titolo);
    TZrColorBtn* creaPulsanteUscita();
    void disponi(QLabel* banner, TZrColorBtn* uscita);
    void mostraAgenziaInBarra();

    DatiAgenzia m_agenzia;
    QWidget* m_area;
    BarraDiStato* m_barra;
    QTimer* m_orologio;
    TZrVersionCaptionForm* m_versione;
    AiutoF1* m_aiuto;
    bool m_giaMostrata = false;
};

} // namespace orvane
