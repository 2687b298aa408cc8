#include "fields/ZrLineEdit.h"

#include "fields/NamedColors.h"

namespace orvane {

namespace {

bool acceptedAsFocusedColor(const QColor& color)
{
    return color.isValid() && color.rgb() != QColor(colors::black).rgb();
}

} // namespace

ZrLineEdit::ZrLineEdit(QWidget* parent)
    : LineEdit(parent)
{
    setNormalBackground(QColor(colors::silver));
    // Black text in every state: the style's grey for a disabled field
    // cannot be read on silver, and a screen that only shows a row
    // disables its fields.
    setNormalText(QColor(colors::black));
    setFocusedBackground(QColor(colors::aqua));
}

void ZrLineEdit::setFocusedColor(const QColor& color)
{
    if (acceptedAsFocusedColor(color))
        setFocusedBackground(color);
}

void ZrLineEdit::setFocusedFontColor(const QColor& color)
{
    if (acceptedAsFocusedColor(color))
        setFocusedText(color);
}

} // namespace orvane
