#pragma once

#include <QDate>
#include <QDialog>

namespace orvane {

class TZrDateEdit;
class TZrEdit;

// Asks for the cash desk and the day of the journal. Enter moves from the
// desk to the date and, on the date, confirms; the date takes the shorthand
// of every date field ("1512" is 15 December of this year, nothing is today).
// Esc abandons.
class TFrmGiornale : public QDialog {
    Q_OBJECT

public:
    explicit TFrmGiornale(QWidget* parent = nullptr);

    // Shows the dialog with the proposed desk and date; true when the
    // operator confirmed a desk and a date.
    bool Esegui(int cassa, const QDate& data);
    int cassa() const;
    QDate data() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void conferma();

    TZrEdit* m_cassa;
    TZrDateEdit* m_data;
};

} // namespace orvane
