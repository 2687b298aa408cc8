#pragma once

#include <QDialog>
#include <QString>

class QKeyEvent;
class QLabel;

namespace orvane {

class ChiamanteGiroConto;
class DBEntryEdit;
class EntryEdit;
class LineEdit;
class ModuloDatiCassa;
class Table;
class TSWDBCtrlGrid;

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
    double ValoreEuro() const { return m_valoreEuro; }
    // The squaring as last computed, the amount the cheque list proposes.
    double UltimaSquadratura() const { return m_ultimaSquadratura; }

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    enum class Campo { ContantiEuro, ContantiLire, Dst, AssegniEuro, AssegniLire };

    void creaTestata();
    void creaCassetto();
    void creaListaBanche();
    void costruisciRiga(QWidget& pannello);
    DBEntryEdit* creaImporto(Campo campo, const QString& nomeCampo, const QString& formato, const QString& etichetta);

    // Drawer line.
    void entraCassetto(Campo campo);
    void esceImporto();
    void esceAssegniLire();
    void esceDst();
    void apriDistinta();
    void scriviAssegniRimasti();
    bool tastoCassetto(Campo campo, const QKeyEvent& tasto);
    void vaiAlleBanche();
    bool preparaBanche();
    void cassettoInModifica();
    void registraCassetto();
    void AggiornaTotali();
    void MostraLegenda(int numero);

    // Bank list.
    void entraListaBanche();
    void esceListaBanche();
    void entraNumeroCC();
    void posizionaSuggerimento();
    void cercaConto();
    void apriRicerca();
    bool tastoBanche(const QKeyEvent& tasto);
    bool lasciaRigaSenzaConto(bool consuma);
    QString numeroDigitato() const;
    void bancaInModifica();
    void sistemaRigaBanca();
    QString primoContoSconosciuto();
    void mostraSquadraturaAlChiamante();
    void Fine();
    void TornaAlCassetto();
    void Abbandona();

    void chiudiConsentito();
    void mettiFuoco(QWidget* campo);
    Table& banche() const;
    Table& cassetto() const;

    ModuloDatiCassa& m_dati;
    ChiamanteGiroConto& m_chiamante;
    double m_importoDovuto = 0;
    double m_valoreEuro = 0;
    double m_ultimaSquadratura = 0;
    bool m_chiusuraConsentita = false;
    bool m_modoBanche = false;
    bool m_dstEraS = false;

    QLabel* m_cassa = nullptr;
    QLabel* m_ragioneria = nullptr;
    EntryEdit* m_totColonne = nullptr;
    EntryEdit* m_sqColonne = nullptr;
    QLabel* m_totale = nullptr;
    DBEntryEdit* m_contantiEuro = nullptr;
    DBEntryEdit* m_contantiLire = nullptr;
    EntryEdit* m_dst = nullptr;
    DBEntryEdit* m_assegniEuro = nullptr;
    DBEntryEdit* m_assegniLire = nullptr;
    TSWDBCtrlGrid* m_griglia = nullptr;
    QLabel* m_suggerimento = nullptr;
    QLabel* m_legenda = nullptr;
    QLabel* m_funzioni = nullptr;
};

} // namespace orvane
