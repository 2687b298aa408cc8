#pragma once

#include "fields/ZrLineEdit.h"

namespace orvane {

// Plain entry field that filters what is typed by `TipoEdit`: free text
// (`Stringa`), a whole number (`Intero`) or a decimal number (`Reale`).
class TZrEdit : public ZrLineEdit {
    Q_OBJECT
    Q_PROPERTY(QColor FocusedFontColor READ focusedFontColor WRITE setFocusedFontColor)
    Q_PROPERTY(TTipiEdit TipoEdit READ tipoEdit WRITE setTipoEdit)

public:
    enum class TTipiEdit { Stringa, Intero, Reale };
    Q_ENUM(TTipiEdit)

    explicit TZrEdit(QWidget* parent = nullptr);

    using ZrLineEdit::focusedFontColor;
    using ZrLineEdit::setFocusedFontColor;

    TTipiEdit tipoEdit() const { return m_tipoEdit; }
    void setTipoEdit(TTipiEdit tipoEdit) { m_tipoEdit = tipoEdit; }

protected:
    void filterCharacter(QChar& character) override;

private:
    void limitSignedInteger(QChar typed);

    TTipiEdit m_tipoEdit = TTipiEdit::Stringa;
};

} // namespace orvane
