#pragma once

#include <QColor>

class QWidget;

namespace orvane {

// Paints a widget's background and text in the given colours; the widget
// fills its own background, as the screens' panels and labels do.
void colora(QWidget* widget, QRgb sfondo, QRgb testo);

} // namespace orvane
