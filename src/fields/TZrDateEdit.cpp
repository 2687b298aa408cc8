#include "fields/TZrDateEdit.h"

#include "fields/FieldText.h"

#include "suite/ConvertiData.h"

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
    if (m_completamentoData)
        setDate(ConvertiData(text()));
    return ZrLineEdit::leaving();
}

} // namespace orvane
