#include "fields/RiduzioneAnnullata.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace orvane {

namespace {

// Qt gives every frame a minimise button unless the window chooses its
// buttons itself.
bool senzaRiduzione(Qt::WindowFlags flags)
{
    return flags.testFlag(Qt::CustomizeWindowHint) && !flags.testFlag(Qt::WindowMinimizeButtonHint);
}

void mostraDiNuovo(QWidget* finestra)
{
    finestra->setWindowState(finestra->windowState() & ~Qt::WindowMinimized);
    finestra->raise();
    finestra->activateWindow();
}

} // namespace

void RiduzioneAnnullata::installa()
{
    QCoreApplication* applicazione = QCoreApplication::instance();
    applicazione->installEventFilter(new RiduzioneAnnullata(applicazione));
}

// Undone after the change has been delivered, so that the window manager's
// own handling of it has ended.
bool RiduzioneAnnullata::eventFilter(QObject* oggetto, QEvent* evento)
{
    if (evento->type() == QEvent::WindowStateChange && oggetto->isWidgetType()) {
        auto* finestra = static_cast<QWidget*>(oggetto);
        if (finestra->isWindow() && finestra->isMinimized() && senzaRiduzione(finestra->windowFlags()))
            QTimer::singleShot(0, finestra, [finestra] {
                if (finestra->isMinimized())
                    mostraDiNuovo(finestra);
            });
    }
    return false;
}

} // namespace orvane
