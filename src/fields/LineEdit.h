#pragma once

#include <QLineEdit>

#include <functional>

namespace orvane {

class Field;
class FieldLink;
class Table;

// What every entry field of the screens has in common: colours that change
// while it has the focus, optional upper-case entry, the screen's key-press
// step after the field's own key filter, and the entering and leaving steps
// the screens hook their rules to. A bound field (see bind) also follows a
// field of a table's current row.
class LineEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(orvane::LineEdit::CharCase CharCase READ charCase WRITE setCharCase)
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)

public:
    enum class CharCase { Normal, UpperCase, LowerCase };
    Q_ENUM(CharCase)

    // The screen's own step for each typed character, run after the field's
    // filter. A character the filter refused arrives as a null character.
    // Setting the character to null refuses it; changing it inserts another.
    using KeyPressHandler = std::function<void(QChar& character)>;

    explicit LineEdit(QWidget* parent = nullptr);

    CharCase charCase() const { return m_charCase; }
    void setCharCase(CharCase charCase) { m_charCase = charCase; }
    void setOnKeyPress(KeyPressHandler handler) { m_onKeyPress = std::move(handler); }

    // What the operator sees as the field's name ("Contanti €"): a value the
    // bound field refuses is reported with it. Empty: the field's name.
    QString caption() const { return m_caption; }
    void setCaption(const QString& caption) { m_caption = caption; }

    // Binding, for the data-aware fields; null for the others.
    FieldLink* fieldLink() const { return m_link; }

signals:
    // The operator moved into the field.
    void entered();
    // The operator left the field and what it holds was accepted.
    void exited();

protected:
    // QLineEdit's maximum length when none was set.
    static constexpr int noMaximumLength = 32767;

    // The colours set while the field has the focus; an invalid colour
    // leaves the one the field had.
    void setFocusedBackground(const QColor& color);
    QColor focusedBackground() const { return m_focusedBackground; }
    void setFocusedText(const QColor& color);
    QColor focusedText() const { return m_focusedText; }
    // The colours while the field does not have the focus.
    void setNormalBackground(const QColor& color);
    void setNormalText(const QColor& color);

    // The field's own filter of a typed character; null refuses it.
    virtual void filterCharacter(QChar& character);
    // The field's own leaving step, after the colours are put back; false
    // keeps the operator in the field.
    virtual bool leaving();

    // Makes this a data-aware field, and binds it.
    void enableBinding();
    void bind(Table& table, const QString& fieldName);
    void setDataField(const QString& fieldName);
    QString dataField() const;
    // The text that shows a field value while the field is not focused;
    // while it is, a number shows without display pattern, as it is typed.
    virtual QString textOf(const QVariant& value) const;
    // The display pattern of a number; it also bounds the decimals typed.
    virtual QString displayPattern() const { return {}; }
    // Writes what the field holds into the bound field.
    virtual void writeTo(Field& field);
    // Writes what the operator typed, if anything; a value the field cannot
    // hold is refused with the storage layer's message and the operator
    // stays in the field. False when it was refused.
    bool writePending();
    void showValue();
    // Puts the bound row in edit before a change; false when it cannot change.
    bool allowsChange();

    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void applyBackground(const QColor& color);
    void applyText(const QColor& color);
    void typeCharacter(QKeyEvent* event, QChar character);
    void edited();
    void writeOrRefuse(Field& field);
    void checkAmount(const Field& field) const;
    void showAsTyped();
    QString shownCaption() const;

    CharCase m_charCase = CharCase::Normal;
    QString m_caption;
    KeyPressHandler m_onKeyPress;
    QColor m_focusedBackground;
    QColor m_focusedText;
    QColor m_savedBackground;
    QColor m_savedText;
    bool m_inside = false;
    FieldLink* m_link = nullptr;
};

} // namespace orvane
