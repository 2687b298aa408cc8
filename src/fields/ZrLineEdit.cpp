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
