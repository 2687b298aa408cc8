/*
 * Changes two roles in a copy of the widget's palette, leaving the others alone, and turns on
 * background filling.
 */
#include "fields/Colora.h"

#include <QPalette>
#include <QWidget>

namespace orvane {

void colora(QWidget* widget, QRgb sfondo, QRgb testo)
{
    QPalette colori = widget->palette();
    colori.setColor(QPalette::Window, QColor(sfondo));
    colori.setColor(QPalette::WindowText, QColor(testo));
    widget->setPalette(colori);
    widget->setAutoFillBackground(true);
}

} // namespace orvane
