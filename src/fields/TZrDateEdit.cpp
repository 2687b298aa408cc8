/*
 * Holds a date as masked text only: it is parsed from the text when asked for and written back
 * through setDate, both when leaving completes it and when a typed date is accepted.
 */
#include "fields/TZrDateEdit.h"

#include "fields/FieldText.h"

#include "suite/ConvertiData.h"
#include "suite/Messaggi.h"

namespace orvane {

TZrDateEdit::TZrDateEdit(QWidget* parent)
    : ZrLineEdit(parent)
{
    setInputMask(dateInputMask());
}

QDate TZrDateEdit::date() const
{
    return QDate::fromString(text(), dateFormat());
}

void TZrDateEdit::setDate(const QDate& date)
{
    setText(dateText(date));
}

bool TZrDateEdit::leaving()
{
    // Runs before the base class handles the leaving, which then finds the completed date.
    if (m_completamentoData)
        setDate(ConvertiData(text()));
    return ZrLineEdit::leaving();
}

bool TZrDateEdit::accettaDataDigitata()
{
    const QDate data = DataDigitata(text());
    if (data.isValid()) {
        setDate(data);
        return true;
    }
    MostraAvviso(QStringLiteral("Data non valida: correggerla"));
    setFocus(Qt::OtherFocusReason);
    selectAll();
    return false;
}

} // namespace orvane
