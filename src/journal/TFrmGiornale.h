#pragma once

#include <QDate>
#include <QDialog>

#include <functional>

class QLineEdit;

namespace orvane {

class TZrDateEdit;
class TZrEdit;

// Asks for the cash desk and the day of the journal. Enter moves from the
// desk to the date and, on the date, confirms; the date takes the shorthand
// of every date field ("1512" is 15 December of this year, nothing is today).
// A desk typed in proposes its own working date, unless the date was typed.
// A desk the agency does not have or a date that is not one is refused with a
// message and kept in its field for correction. Esc abandons.
class TFrmGiornale : public QDialog {
    Q_OBJECT

public:
    // The working date of a desk; invalid when it cannot be read.
    using DataProposta = std::function<QDate(int cassa)>;

    explicit TFrmGiornale(DataProposta dataDiCassa = {}, QWidget* parent = nullptr);

    // Shows the dialog with the proposed desk and date; true when the
    // operator confirmed a desk and a date.
    bool Esegui(int cassa, const QDate& data);
    int cassa() const;
    QDate data() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool cassaAccettata();
    void riportaFuoco(QLineEdit* campo);
    void conferma();
    void proponiData();

    DataProposta m_dataDiCassa;
    TZrEdit* m_cassa;
    TZrDateEdit* m_data;
};

} // namespace orvane
