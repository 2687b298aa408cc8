#pragma once

#include "fields/ZrLineEdit.h"

namespace orvane {

// Data-aware entry field of the suite. On a float field a typed "," or "."
// becomes the system's decimal separator, once: a second one is refused.
class TZrDBEdit : public ZrLineEdit {
    Q_OBJECT
    Q_PROPERTY(QColor FocusedFontColor READ focusedFontColor WRITE setFocusedFontColor)
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
    Q_PROPERTY(QString DisplayFormat READ displayFormat WRITE setDisplayFormat)

public:
    explicit TZrDBEdit(QWidget* parent = nullptr);

    using ZrLineEdit::bind;
    using ZrLineEdit::dataField;
    using ZrLineEdit::focusedFontColor;
    using ZrLineEdit::setDataField;
    using ZrLineEdit::setFocusedFontColor;

    // The pattern a number is shown and edited with ("#,##0.00").
    const QString& displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString& pattern);

protected:
    void filterCharacter(QChar& character) override;
    QString textOf(const QVariant& value) const override;
    QString displayPattern() const override { return m_displayFormat; }

private:
    QString m_displayFormat;
};

} // namespace orvane
