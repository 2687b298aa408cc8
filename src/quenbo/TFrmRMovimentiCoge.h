#pragma once

#include <QDialog>

namespace orvane {

class LookupGrid;
class TDmQuenbo;
class TZrColorBtn;
class TZrDateEdit;
class TZrEdit;

// The search of the ledger rows by cash desk, registration number and date.
// It works on the data module's `Coge` itself: showing it closes `Coge`, a
// search opens it on the rows that meet the criteria, and the editor then
// stands on the row chosen here. Closed without a search, `Coge` stays closed.
class TFrmRMovimentiCoge : public QDialog {
    Q_OBJECT

public:
    explicit TFrmRMovimentiCoge(TDmQuenbo& dm, QWidget* parent = nullptr);

    // Runs the search on the criteria typed; false, with the reason shown,
    // when the date typed cannot be read.
    bool AvviaRicerca();

private:
    QWidget* creaCriteri();
    void impostaGriglia();
    void collegaCampi();
    void soloCifre(QWidget* campo, QChar& carattere);
    void dataLasciata();
    void scegli();

    TDmQuenbo& m_dm;
    LookupGrid* m_griglia;
    TZrEdit* edcassa = nullptr;
    TZrEdit* ednumreg = nullptr;
    TZrDateEdit* eddata = nullptr;
    TZrColorBtn* btRicerca = nullptr;
};

} // namespace orvane
