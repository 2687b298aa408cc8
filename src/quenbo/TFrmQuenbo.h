#pragma once

#include "fields/FinestraPrincipale.h"
#include "ledger/ChiamanteAggancio.h"

class QLabel;

namespace orvane {

class BloccoAggancio;
class DBEntryEdit;
class TDmQuenbo;
class TZrBlinkLabel;
class TZrColorBtn;
class TZrDBDateEdit;
class TZrDBRadioGroup;

// The ledger registration editor, the only window of Quenbo. It works on the
// data module's `Coge` directly, on the row chosen in the search that opens
// when the window is first activated and on "&Ricerca": the header (cash
// desk, number, date, "Trasferito"), the ledger block of the posting dialog
// with its keys (F2 stores and ends, Esc drops and ends) and the archive
// state, blinking "MODIFICA" or "INSERIMENTO" or steady "VISUALIZZAZIONE",
// with the buttons each state allows.
class TFrmQuenbo : public FinestraPrincipale, public ChiamanteAggancio {
    Q_OBJECT

public:
    TFrmQuenbo(TDmQuenbo& dm, const DatiAgenzia& agenzia, QWidget* parent = nullptr);

    // Shows the archive state on lbstato, then AggiornaPulsanti.
    void AggiornaStato();
    // Enables the buttons and fields the archive state allows.
    void AggiornaPulsanti();
    // Enables or disables every entry field; "Trasferito" stays enabled.
    void AbilitaCampi(bool abilita);

    // The buttons' steps.
    void Ricerca();
    void Annulla();
    void Conferma();
    void Elimina();
    void Modifica();
    void Inserisci();

    // ChiamanteAggancio: F2 confirmed stores the row and ends the program;
    // Esc drops the changes and ends it.
    bool RegistraAggancio() override;
    void AbbandonaAggancio() override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool UscitaConsentita() override;

private:
    void creaTestata(QWidget* area);
    void creaStato(QWidget* area);
    void creaPulsanti();
    void collegaCampi();
    bool salva();
    bool registrazioneConfermata();
    void mostraConti();
    QList<QWidget*> campiDiEntrata() const;
    bool lasciaCampi();
    bool modificheInCorso() const;
    void azzeraModifiche();
    void mostraStato(const QString& testo, QRgb colore, bool lampeggia);
    void vaiAllaCassa();
    void mostraRifiuto(const QString& campo, const QString& messaggio);

    TDmQuenbo& m_dm;
    bool m_giaAttivata = false;
    bool m_ricercaInCorso = false;

    DBEntryEdit* dbcassa = nullptr;
    DBEntryEdit* DbNumReg = nullptr;
    TZrDBDateEdit* dbdatareg = nullptr;
    TZrDBRadioGroup* RGFLAG = nullptr;
    BloccoAggancio* m_blocco = nullptr;
    TZrBlinkLabel* lbstato = nullptr;
    TZrColorBtn* btRicerca = nullptr;
    TZrColorBtn* btAnnulla = nullptr;
    TZrColorBtn* btConferma = nullptr;
    TZrColorBtn* btElimina = nullptr;
    TZrColorBtn* btModifica = nullptr;
    TZrColorBtn* btInserisci = nullptr;
};

} // namespace orvane
