#pragma once

#include "fields/FinestraPrincipale.h"
#include "finance/ChiamanteGiroConto.h"

class QLabel;
class QLineEdit;

namespace orvane {

class DBEntryEdit;
class LineEdit;
class ModuloDatiCassa;

// What the two cash-desk main screens share: the header's number and date
// displays, the reason and description fields, the squaring box, the legend
// and the key catcher of the confirm phase; the two phases and their key
// table (F2 ends, F3 modifies and F9 books in the confirm phase, Esc
// abandons); the squaring over the work tables, and the steps that abandon a
// registration or refuse a carry-over of balances. Each screen places these
// controls in its own header and says what F2 does, what is due and how a
// registration is booked. The data module sees it through SchermoCassaDi.
class SchermoCassa : public FinestraPrincipale, public ChiamanteGiroConto {
    Q_OBJECT

public:
    enum class Fase { Immissione, Conferma };

    SchermoCassa(ModuloDatiCassa& dati, const QString& titolo, int argomentoAiuto, const DatiAgenzia& agenzia,
        QWidget* parent = nullptr);

    Fase fase() const { return m_fase; }
    void FaseImmissione();
    void AggiornaSquadratura();
    // Clears the screen's own display fields, as the data module asks after a
    // posting (SchermoRegistrazione) and as abandoning a registration does.
    virtual void PulisciCampi() = 0;

    // A field of the screen's header: typed in capitals.
    static DBEntryEdit* campoTestata(QWidget* padre, const char* nome, const QRect& posto);

    // ChiamanteGiroConto
    double CalcolaSquadratura() override;
    double ImportoDovuto() const override { return m_importoDovuto; }
    double ValoreEuro() const override;
    void FaseConferma() override;
    void MostraSquadratura(const QString& testo) override;
    int ScostamentoTestata() const override;

protected:
    // The amount the registration settles, summed over the program's work
    // table; a sum over no rows reads 0.
    virtual double SommaDovuta() = 0;
    // F2, in either phase.
    virtual void Termina() = 0;
    // F9 in the confirm phase: books the registration.
    virtual void RegistraMovimento() = 0;
    // F3 in the confirm phase: back to the entry phase, on the reason.
    virtual void Modifica();
    // After the squaring is shown: the screen shows what else follows it.
    virtual void squadraturaMostrata() { }

    static bool tastoDelloSchermo(int tasto);
    bool TastoSchermo(int tasto);
    // The reason is the carry-over of balances, never booked here.
    bool causaleRifiutata() const;
    // Says so when the window is up and the reason is still the carry-over;
    // false when nothing was said.
    bool mostraAvvisoRiportoSaldi();
    // A new header with the same number; what was typed is dropped.
    void Abbandona();
    // True while Abbandona empties the registration: the steps that leaving a
    // field has queued skip it.
    bool inAzzeramento() const { return m_azzeramento; }
    void tornaAllaCausale();

    // The bold hint "Digita F4 per attivare la ricerca" of a field with a
    // search, hidden until the field is entered.
    static QLabel* suggerimentoF4(QWidget* padre, const char* nome, const QRect& posto);

    // The header's controls, in the places the screen gives them.
    QWidget* creaTestata(QWidget* area, int altezzaTestata);
    void creaNumeroEData(int y);
    void creaCausale(int y, const QRect& postoSuggerimento);
    void creaDescrizione(int y);
    void creaSquadratura(QWidget* padre, const QRect& posto);
    void creaLegenda(int y);
    void creaTF8(int y);
    // Binds the reason and description fields to the header row of the
    // MovimentiTmp work table.
    void legaCausaleEDescrizione();

    ModuloDatiCassa& m_dati;
    double m_squadratura = 0;

    QWidget* m_testata = nullptr;
    QLabel* LbNumero = nullptr;
    QLabel* LbData = nullptr;
    DBEntryEdit* DbCM = nullptr;
    QLabel* htCausale = nullptr;
    QLabel* lbMovimento = nullptr;
    QLineEdit* edCM = nullptr;
    DBEntryEdit* dbDsOperazione = nullptr;
    QLineEdit* edSquadratura = nullptr;
    LineEdit* TF8 = nullptr;
    QLabel* Legenda = nullptr;

private:
    double sommaIncassata();

    Fase m_fase = Fase::Immissione;
    double m_importoDovuto = 0;
    bool m_azzeramento = false;
};

} // namespace orvane
