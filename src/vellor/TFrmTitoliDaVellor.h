#pragma once

#include <QDialog>

class QKeyEvent;
class QLabel;

namespace orvane {

class DBEntryEdit;
class TSWDBCtrlGrid;
class Table;

// The advances dialog "TITOLI": the advances of the Vellor work table, one
// row panel each, where the operator marks with "S" those settled now. F2
// ends and stores the row being edited; Esc abandons and empties the work
// table. It adds and deletes no rows.
class TFrmTitoliDaVellor : public QDialog {
    Q_OBJECT

public:
    static constexpr int larghezza = 785;
    static constexpr int altezza = 356;
    static constexpr QPoint posizione { 9, 190 };

    explicit TFrmTitoliDaVellor(Table& vellor, QWidget* parent = nullptr);

    // Whether the dialog was left with Esc.
    bool Abbandonato() const { return m_abbandonato; }
    TSWDBCtrlGrid* griglia() const { return m_griglia; }

    void done(int risultato) override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* creaIntestazione();
    void costruisciRiga(QWidget& pannello);
    DBEntryEdit* esitoCorrente() const;
    bool tasto(const QKeyEvent& evento);
    void filtraEsito(QChar& carattere);
    void esitoEntrato(DBEntryEdit* esito);
    void esitoLasciato(DBEntryEdit* esito);
    bool salvaRiga();
    void svuotaAnticipi();

    Table& m_vellor;
    TSWDBCtrlGrid* m_griglia;
    QLabel* m_suggerimento;
    bool m_abbandonato = false;
};

} // namespace orvane
