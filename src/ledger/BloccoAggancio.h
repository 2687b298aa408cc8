#pragma once

#include <QString>
#include <QWidget>

class QDialog;
class QKeyEvent;
class QLabel;
class QLineEdit;

namespace orvane {

class ChiamanteAggancio;
class LineEdit;
class ModuloCoge;
class TZrDBDateEdit;
class TZrDBEdit;
class TZrEdit;

// The ledger block: reason, accounts with their debit/credit marks, amounts
// and document data of one ledger row, with its hints, its two searches and
// its keys (Enter moves on, F4 searches, F2 finishes, F5 clears, Esc
// abandons). Its fields edit the row table of the module it is given:
// CogeTmp in the posting dialog, Coge in the ledger editor. The window
// around it stores or abandons the row through ChiamanteAggancio.
class BloccoAggancio : public QWidget {
    Q_OBJECT

public:
    BloccoAggancio(ModuloCoge& dm, ChiamanteAggancio& chiamante, QWidget* parent = nullptr);

    // The agent's code that completes the partita of an agent reason.
    void ImpostaSottocontoAgente(const QString& agente) { m_sottocontoAgente = agente; }
    const QString& SottocontoAgente() const { return m_sottocontoAgente; }

    // The accounts' three parts and descriptions from two account codes.
    void MostraConti(const QString& partita, const QString& contropartita);
    void AggiornaDescrizioni();
    void MostraLegenda(const QString& testo);
    void NascondiLegenda();
    void MostraSuggerimento(QWidget* campo);
    // The yes/no box captioned "Aggancio contabile"; with predefinitoNo,
    // Enter answers No.
    bool ChiediConfermaAggancio(const QString& domanda, bool predefinitoNo = false);

    // Shows the row's accounts and takes its reason as the one whose
    // defaults are in the row: leaving the reason field with that code keeps
    // the row's accounts.
    void MostraRiga();
    // F2: "Manca la causale!", or the confirmation and then the caller's store.
    void Fine();
    // F5: empties the reason, accounts, marks and document data.
    void Pulisci();
    // Empties the six account parts and the two descriptions, for a window
    // that has no row to show.
    void SvuotaConti();
    void AbilitaCampi(bool abilitati);
    void FuocoSullaCausale();

    QLineEdit* campoCausale() const;

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    struct Conto {
        TZrEdit* mastro = nullptr;
        TZrEdit* conto = nullptr;
        TZrEdit* sottoconto = nullptr;
        QLineEdit* descrizione = nullptr;
        const char* campoRiga = nullptr;
        bool contropartita = false;

        QString codice() const;
        bool contiene(const QObject* campo) const;
    };

    void creaCampi();
    TZrDBEdit* campoDati(const char* nome, const char* campo, const QRect& posto);
    TZrDBEdit* campoDareAvere(const char* nome, const char* campo, const QRect& posto);
    void creaConto(Conto& conto, const char* const (&nomi)[3], int y, const char* campoRiga, bool contropartita);
    TZrDBEdit* creaImporto(const char* nome, const char* campo, const QString& didascalia, const QRect& posto);

    bool tasto(QObject* campo, const QKeyEvent& evento);
    void entraCausale();
    void esceCausale();
    void applicaCausale();
    void ricercaCausali(bool sottoCampo);
    void entraConto(QWidget* campo);
    void esceConto(Conto& conto);
    void scriviConto(Conto& conto);
    void ricercaConti(QObject* campo);
    Conto* contoDi(const QObject* campo);
    QStringList problemi();
    void posiziona(QDialog& ricerca, bool sottoCausale);

    ModuloCoge& m_dm;
    ChiamanteAggancio& m_chiamante;
    QString m_sottocontoAgente;
    // The reason whose defaults the row holds.
    QString m_causaleApplicata;

    TZrDBEdit* m_causale = nullptr;
    TZrDBEdit* m_descrizioneCausale = nullptr;
    TZrDBEdit* m_descrizioneAggiuntiva = nullptr;
    TZrDBEdit* m_dareAvereP = nullptr;
    TZrDBEdit* m_dareAvereC = nullptr;
    TZrDBEdit* m_abbuono = nullptr;
    Conto m_partita;
    Conto m_contropartita;
    QList<QWidget*> m_campi;
    QLabel* m_legenda = nullptr;
    QLabel* m_suggerimento = nullptr;
};

} // namespace orvane
