/*
 * Builds the labels and read-only edits of the screens, each as a child of the given parent, which
 * therefore owns it. Where colours are set they go through colora, and coloraCampo adds the roles
 * an edit paints with.
 */
#include "fields/CreaCampi.h"

#include "fields/Colora.h"
#include "fields/NamedColors.h"

#include <QLabel>
#include <QLineEdit>

namespace orvane {

namespace {

QLabel* grassetto(QWidget* padre, const QString& testo)
{
    auto* creata = new QLabel(testo, padre);
    QFont carattere = creata->font();
    carattere.setBold(true);
    creata->setFont(carattere);
    return creata;
}

} // namespace

QLabel* etichetta(QWidget* padre, const QString& testo, int x, int y)
{
    QLabel* creata = grassetto(padre, testo);
    creata->move(x, y);
    // The font is already bold here, so the size is that of the bold text.
    creata->adjustSize();
    return creata;
}

QLabel* etichetta(QWidget* padre, const QString& testo, const QRect& posto)
{
    QLabel* creata = grassetto(padre, testo);
    creata->setGeometry(posto);
    return creata;
}

QLabel* rigaLegenda(QWidget* padre, const QString& testo, const QRect& posto)
{
    auto* creata = new QLabel(testo, padre);
    creata->setGeometry(posto);
    colora(creata, colors::yellow, colors::navy);
    return creata;
}

QLabel* suggerimento(QWidget* padre, const QString& testo)
{
    auto* creato = new QLabel(testo, padre);
    creato->setFrameStyle(QFrame::Box | QFrame::Plain);
    colora(creato, colors::hintYellow, colors::black);
    // Follows the frame style, so that the size leaves room for the border.
    creato->adjustSize();
    creato->hide();
    return creato;
}

QLabel* visore(QWidget* padre, const QRect& posto)
{
    auto* creato = new QLabel(padre);
    creato->setGeometry(posto);
    creato->setFrameShape(QFrame::Panel);
    creato->setFrameShadow(QFrame::Sunken);
    creato->setAlignment(Qt::AlignCenter);
    colora(creato, colors::silver, colors::black);
    return creato;
}

void coloraCampo(QWidget* campo, QRgb sfondo, QRgb testo)
{
    colora(campo, sfondo, testo);
    // Read back after colora, so that the panel colours just set are kept when the palette is
    // replaced.
    QPalette tavolozza = campo->palette();
    tavolozza.setColor(QPalette::Base, QColor(sfondo));
    tavolozza.setColor(QPalette::Text, QColor(testo));
    campo->setPalette(tavolozza);
}

QLineEdit* campoDiSolaLettura(QWidget* padre, const QRect& posto, QRgb testo)
{
    auto* campo = new QLineEdit(padre);
    campo->setGeometry(posto);
    campo->setReadOnly(true);
    // A read-only edit would still take the focus by Tab or click.
    campo->setFocusPolicy(Qt::NoFocus);
    coloraCampo(campo, colors::silver, testo);
    return campo;
}

} // namespace orvane
