/*
 * Catches F1 through an event filter on the whole application and opens the help page at the
 * anchor that fits. eventFilter picks out the key, riguarda decides whether the widget belongs to
 * this handler, and mostra finds the anchor and opens or raises the page.
 */
#include "fields/AiutoF1.h"

#include "fields/FinestraAiuto.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace orvane {

void ImpostaAncoraAiuto(QWidget* widget, const QString& ancora)
{
    widget->setProperty(proprietaAncoraAiuto, ancora);
}

QString AncoraAiuto(const QWidget* widget)
{
    // Stops after the window itself: a dialog's parent may be the main window, whose section would
    // be the wrong one.
    for (const QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        const QString ancora = w->property(proprietaAncoraAiuto).toString();
        if (!ancora.isEmpty())
            return ancora;
    }
    return {};
}

AiutoF1::AiutoF1(int argomento, QWidget* finestraPrincipale)
    : QObject(finestraPrincipale)
    , m_argomento(argomento)
    , m_principale(finestraPrincipale)
{
    qApp->installEventFilter(this);
}

void AiutoF1::mostra(QWidget* daDove)
{
    QWidget* finestra = daDove->window();
    const QString ancora = AncoraAiuto(daDove);
    // Deleting clears the QPointer, so the next test opens a new page.
    if (m_aiuto && (m_aiuto->parentWidget() != finestra || m_aiuto->ancora() != ancora))
        delete m_aiuto;
    if (!m_aiuto)
        m_aiuto = FinestraAiuto::apri(m_argomento, finestra, ancora);
    if (m_aiuto) {
        m_aiuto->raise();
        m_aiuto->activateWindow();
    }
}

FinestraAiuto* AiutoF1::finestraAperta() const
{
    return m_aiuto;
}

// A window belongs to this program's main window unless it hangs under
// another main window (which has a handler of its own): only tests show two.
bool AiutoF1::riguarda(const QWidget* widget) const
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w == m_principale)
            return true;
        // The constructor makes the handler a direct child of its main window, so finding one here
        // marks another main window.
        if (w->findChild<AiutoF1*>(QString(), Qt::FindDirectChildrenOnly))
            return false;
    }
    return true;
}

bool AiutoF1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const auto* tasto = static_cast<QKeyEvent*>(event);
    if (tasto->key() != Qt::Key_F1 || tasto->modifiers() != Qt::NoModifier)
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (qobject_cast<FinestraAiuto*>(widget->window()) || !riguarda(widget))
        return false;
    mostra(widget);
    // Consuming the key keeps it from reaching the parent widgets, where the filter would see it
    // again.
    return true;
}

} // namespace orvane
