#pragma once

#include "fields/EntryEdit.h"

namespace orvane {

// The screens' ordinary entry field bound to a field of a table's current row.
class DBEntryEdit : public EntryEdit {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
    Q_PROPERTY(QString DisplayFormat READ displayFormat WRITE setDisplayFormat)

public:
    explicit DBEntryEdit(QWidget* parent = nullptr);

    using EntryEdit::bind;
    using EntryEdit::dataField;
    using EntryEdit::setDataField;

    // The pattern a number is shown and edited with ("#,##0.00").
    const QString& displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString& pattern);

protected:
    QString textOf(const QVariant& value) const override;
    QString displayPattern() const override { return m_displayFormat; }

private:
    QString m_displayFormat;
};

} // namespace orvane
