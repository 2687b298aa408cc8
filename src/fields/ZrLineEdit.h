#pragma once

#include "fields/LineEdit.h"

namespace orvane {

// The suite's own entry fields: silver, `FocusedColor` (aqua) while they have
// the focus. Black cannot be chosen as a focused colour: setting it keeps the
// colour there was.
class ZrLineEdit : public LineEdit {
    Q_OBJECT
    Q_PROPERTY(QColor FocusedColor READ focusedColor WRITE setFocusedColor)

public:
    explicit ZrLineEdit(QWidget* parent = nullptr);

    QColor focusedColor() const { return focusedBackground(); }
    void setFocusedColor(const QColor& color);

protected:
    // The text colour while focused, for the two plain edits (black by default).
    QColor focusedFontColor() const { return focusedText(); }
    void setFocusedFontColor(const QColor& color);
};

} // namespace orvane
