#pragma once

#include "suite/DatiAgenzia.h"

#include <QPointer>
#include <QWidget>

class QHBoxLayout;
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
// at each activation. A screen derives from it and fills areaSchermo(); it
// may put buttons of its own in the row of "&Uscita" and ask before leaving.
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

    // A button of the screen in the bottom row, after those added before and
    // ahead of "&Uscita"; like it, it never takes the focus from the fields.
    TZrColorBtn* AggiungiPulsante(const QString& testo);
    TZrColorBtn& PulsanteUscita() const { return *m_uscita; }

protected:
    // "&Uscita" pressed, or the window closed by the window manager (Alt+F4):
    // true closes the window. By default it always does; a screen with
    // changes to lose asks first.
    virtual bool UscitaConsentita() { return true; }

    // After a dialog the window takes the keyboard back at once. While
    // another window is still active the move waits for this one to be
    // active again: the field that had the focus then leaves it, and its
    // exit check runs.
    void spostaFuoco(QWidget* campo);

    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* creaBanner(const QString& titolo);
    TZrColorBtn* creaPulsante(const QString& testo);
    void disponi(QLabel* banner);
    void Uscita();
    void riprendiFuoco();
    void mostraAgenziaInBarra();

    DatiAgenzia m_agenzia;
    QWidget* m_area;
    BarraDiStato* m_barra;
    QTimer* m_orologio;
    TZrVersionCaptionForm* m_versione;
    AiutoF1* m_aiuto;
    TZrColorBtn* m_uscita;
    QHBoxLayout* m_pulsanti = nullptr;
    bool m_giaMostrata = false;
    QPointer<QWidget> m_fuocoInAttesa;
};

} // namespace orvane
