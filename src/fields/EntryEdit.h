#pragma once

#include "fields/LineEdit.h"

namespace orvane {

// The screens' ordinary entry field: white with red figures while it has the
// focus, silver with black text otherwise, unless the screen chooses other
// colours. Tab moves on; the field converts no decimal separator of its own.
// `EditType` Integer takes only digits and a leading minus sign.
class EntryEdit : public LineEdit {
    Q_OBJECT
    Q_PROPERTY(QColor ColorOnFocus READ colorOnFocus WRITE setColorOnFocus)
    Q_PROPERTY(QColor ColorOnNotFocus READ colorOnNotFocus WRITE setColorOnNotFocus)
    Q_PROPERTY(QColor FontColorOnFocus READ fontColorOnFocus WRITE setFontColorOnFocus)
    Q_PROPERTY(QColor FontColorOnNotFocus READ fontColorOnNotFocus WRITE setFontColorOnNotFocus)
    Q_PROPERTY(Type EditType READ editType WRITE setEditType)

public:
    enum class Type { Text, Integer };
    Q_ENUM(Type)

    explicit EntryEdit(QWidget* parent = nullptr);

    QColor colorOnFocus() const { return focusedBackground(); }
    void setColorOnFocus(const QColor& color) { setFocusedBackground(color); }
    QColor colorOnNotFocus() const { return m_colorOnNotFocus; }
    void setColorOnNotFocus(const QColor& color);
    QColor fontColorOnFocus() const { return focusedText(); }
    void setFontColorOnFocus(const QColor& color) { setFocusedText(color); }
    QColor fontColorOnNotFocus() const { return m_fontColorOnNotFocus; }
    void setFontColorOnNotFocus(const QColor& color);

    Type editType() const { return m_editType; }
    void setEditType(Type type) { m_editType = type; }

protected:
    void filterCharacter(QChar& character) override;

private:
    QColor m_colorOnNotFocus;
    QColor m_fontColorOnNotFocus;
    Type m_editType = Type::Text;
};

} // namespace orvane
