#include "fields/TZrDBDateEdit.h"

#include "fields/FieldLink.h"
#include "fields/FieldText.h"

#include "suite/ConvertiData.h"

namespace orvane {

TZrDBDateEdit::TZrDBDateEdit(QWidget* parent)
    : ZrLineEdit(parent)
{
    setInputMask(dateInputMask());
    enableBinding();
}

bool TZrDBDateEdit::leaving()
{
    const QDate completed = ConvertiData(text());
    setText(dateText(completed));
    if (completed != fieldLink()->value().toDate()) {
        // Starting an edit may start a new row, which shows its own values.
        if (allowsChange()) {
            setText(dateText(completed));
            fieldLink()->setModified();
        } else {
            showValue();
        }
    }
    return ZrLineEdit::leaving();
}

} // namespace orvane
