#pragma once

#include <QDialog>

#include <functional>

namespace orvane {

class LookupGrid;
class Table;

// The ledger-reason lookup of the main screens: the reasons of
// CausaliMastrino in code order, opening on the table's current row. Enter
// or a double click hands the chosen code and description to the caller and
// closes; Esc closes and changes nothing. The caller creates it, places it
// and shows it modally.
class TFrmRicercaCausaliMastrino : public QDialog {
    Q_OBJECT

public:
    // Receives the chosen reason: the caller writes it into its header.
    using Scelta = std::function<void(const QString& causale, const QString& descrizione)>;

    static constexpr int larghezza = 513;
    static constexpr int altezza = 304;

    TFrmRicercaCausaliMastrino(Table& causali, Scelta scelta, QWidget* parent = nullptr);

    LookupGrid* griglia() const { return m_griglia; }

private:
    void scegli();

    Table& m_causali;
    Scelta m_scelta;
    LookupGrid* m_griglia;
};

} // namespace orvane
