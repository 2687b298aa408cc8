#pragma once

#include <QObject>

class QWidget;

namespace orvane {

class TDmRendiconti;
class TSWDBCtrlGrid;

// The column list of the statement screen: the captions and the grid of the
// column work table, one row per cashbook column with its code and name, the
// entry and exit amounts the operator types and the balance that the table's
// rule computes when the row is stored; and the sums of those amounts.
class ListaColonne : public QObject {
    Q_OBJECT

public:
    // Builds the captions and the grid in area, its top at cima.
    ListaColonne(TDmRendiconti& dm, QWidget* area, int cima);

    TSWDBCtrlGrid* griglia() const { return m_griglia; }
    // Shows the column work table, once the data module has filled it.
    void mostraTabella();
    // Stores the row being typed, if any.
    void salvaColonna();
    // The first column's row in edit.
    void primaColonnaInModifica();

    // The sums over the column work table; over no rows they read 0.
    struct Somme {
        double entrate = 0;
        double uscite = 0;
    };
    Somme somme();

signals:
    // The operator left an exit amount.
    void uscitaLasciata();

private:
    void costruisciRiga(QWidget& pannello);

    TDmRendiconti& m_dm;
    TSWDBCtrlGrid* m_griglia = nullptr;
};

} // namespace orvane
