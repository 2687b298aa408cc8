#pragma once

#include "posting/DistintaAssegni.h"

#include <QDialog>
#include <QString>

class QKeyEvent;
class QLabel;

namespace orvane {

class LettoreAssegni;
class LineEdit;
class ModuloDatiCassa;
class Table;
class TSWDBCtrlGrid;
class TZrBlinkLabel;

// "Distinta Assegni": the single cheques of one registration in AssegniTmp,
// typed or read from the cheque reader. While it is open the rules of the
// cheque work table reach it as a DistintaAssegni: after each stored cheque
// it writes the cheque totals into the drawer, proposes what is still
// missing as the next cheque's amount and warns, blinking, when the cheques
// exceed what is due. The giro-conto creates it for one use, calls Esegui
// and destroys it; F2 ends it, Esc deletes every cheque.
class TFrmDST : public QDialog, public DistintaAssegni {
    Q_OBJECT
public:
    // valoreEuro: lire for one euro, for the lire proposal.
    TFrmDST(ModuloDatiCassa& dati, double valoreEuro, QWidget* parent = nullptr);
    ~TFrmDST() override;

    // Shows the list modally with a new cheque proposing importoProposto,
    // and returns when it has closed.
    void Esegui(double importoProposto);
    // Whether Esc abandoned the list (every cheque deleted).
    bool abbandonata() const { return m_uscita; }

    double ImportoProposto() const override { return m_importoProposto; }
    void ImpostaImportoProposto(double importo) override { m_importoProposto = importo; }
    void ScriviTotaliAssegni() override;
    void AvvisoAssegniEccedenti(bool acceso) override;

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    void creaIntestazioni();
    void costruisciRiga(QWidget& pannello);
    LineEdit* campo(const char* nome) const;
    Table& assegni() const;

    void entraLista();
    void entraCampo(int legenda);
    double propostaPositiva() const;
    void esceEuro();
    void esceLire();
    void esceTipo();
    void esceData();
    void esceAbi();
    void segnaCodiciMancanti();
    void rigaInModifica();
    QString testoDigitato(const char* nome) const;
    double importoDigitato(const char* nome) const;
    bool lasciaRigaSenzaImporto();

    bool tastoLista(const QKeyEvent& tasto);
    void Fine();
    void Abbandona();

    // Reader.
    void AvviaLettura();
    void ElaboraLettura(const QByteArray& linea);
    void AnnullaLettura();
    void fineLettura();

    void mettiFuoco(const char* nome);
    void mostraLegenda(const QString& testo);

    ModuloDatiCassa& m_dati;
    double m_valoreEuro;
    double m_importoProposto = 0;
    bool m_lettoreConfigurato = false;
    bool m_lettura = false;
    bool m_chiusuraConsentita = false;
    bool m_uscita = false;
    bool m_shift = false;
    QString m_avvisoSalvato;

    TSWDBCtrlGrid* m_griglia = nullptr;
    QLabel* m_legenda = nullptr;
    QLabel* m_funzioni = nullptr;
    TZrBlinkLabel* m_attenzione = nullptr;
    LettoreAssegni* m_lettore = nullptr;
};

} // namespace orvane
