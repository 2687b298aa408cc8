#pragma once

#include "fields/ZrLineEdit.h"

#include <QDate>

namespace orvane {

// Plain date field with the day/month/year mask. While `CompletamentoData`
// is on, leaving it completes a short typed date by the date shorthand
// (ConvertiData): "1503" becomes 15 March of this year, nothing becomes today.
class TZrDateEdit : public ZrLineEdit {
    Q_OBJECT
    Q_PROPERTY(bool CompletamentoData READ completamentoData WRITE setCompletamentoData)
    Q_PROPERTY(QDate Date READ date WRITE setDate)

public:
    explicit TZrDateEdit(QWidget* parent = nullptr);

    bool completamentoData() const { return m_completamentoData; }
    void setCompletamentoData(bool complete) { m_completamentoData = complete; }

    // The date the field holds; invalid while it holds no whole date.
    QDate date() const;
    void setDate(const QDate& date);
    // Takes the typed text, completed by the date shorthand, as the date.
    // A text that is no date is said ("Data non valida: correggerla") and
    // kept selected in the field, which takes the focus for correction.
    bool accettaDataDigitata();

protected:
    bool leaving() override;

private:
    bool m_completamentoData = true;
};

} // namespace orvane
