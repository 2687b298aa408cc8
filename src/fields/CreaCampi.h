#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

namespace orvane {

// How the screens and dialogs build their captions and fields, so that a
// caption, a display or an amount looks the same wherever it stands.

// A bold caption at (x, y), as large as its text.
QLabel* etichetta(QWidget* padre, const QString& testo, int x, int y);
// A bold caption in a fixed place.
QLabel* etichetta(QWidget* padre, const QString& testo, const QRect& posto);
// A line of a dialog's legend or key list: yellow, the text in navy.
QLabel* rigaLegenda(QWidget* padre, const QString& testo, const QRect& posto);
// The light yellow hint box of a field with a search, as large as its text;
// hidden until the field shows it.
QLabel* suggerimento(QWidget* padre, const QString& testo);
// A sunken silver display with its text centred (a header's number or date).
QLabel* visore(QWidget* padre, const QRect& posto);
// Paints an edit's own background and text too, beside the panel's colours.
void coloraCampo(QWidget* campo, QRgb sfondo, QRgb testo);
// A silver box that shows a value; read-only for keys and mouse alike, it
// never takes the focus.
QLineEdit* campoDiSolaLettura(QWidget* padre, const QRect& posto, QRgb testo);

// A data-aware field of a row panel: named after the table field it shows,
// which the grid binds for each row.
template <class Campo> Campo* campoDiRiga(QWidget& pannello, const QString& campo)
{
    auto* creato = new Campo(&pannello);
    creato->setObjectName(campo);
    creato->setDataField(campo);
    return creato;
}

// An amount: shown with its display pattern, right-aligned; a value its
// field refuses is reported under the caption, when there is one.
template <class Campo> Campo* formaImporto(Campo* campo, const QString& formato, const QString& didascalia = QString())
{
    campo->setDisplayFormat(formato);
    campo->setAlignment(Qt::AlignRight);
    if (!didascalia.isEmpty())
        campo->setCaption(didascalia);
    return campo;
}

} // namespace orvane
