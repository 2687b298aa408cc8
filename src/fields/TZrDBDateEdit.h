#pragma once

#include "fields/ZrLineEdit.h"

namespace orvane {

// Data-aware date field with the day/month/year mask. Leaving it always
// completes a short typed date by the date shorthand (ConvertiData) and
// stores the result in the field.
class TZrDBDateEdit : public ZrLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)

public:
    explicit TZrDBDateEdit(QWidget* parent = nullptr);

    using ZrLineEdit::bind;
    using ZrLineEdit::dataField;
    using ZrLineEdit::setDataField;

protected:
    bool leaving() override;
};

} // namespace orvane
