#pragma once

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace orvane::test {

// The keyboard of the operator: every key goes to the widget that has the
// focus at that moment, and what the key queued runs before the next one.
inline void premi(Qt::Key tasto, Qt::KeyboardModifiers modificatori = Qt::NoModifier)
{
    QWidget* destinatario = QApplication::focusWidget();
    QVERIFY2(destinatario, "nessun campo ha il fuoco");
    QTest::keyClick(destinatario, tasto, modificatori);
    QCoreApplication::processEvents();
}

inline void scrivi(const QString& testo)
{
    for (const QChar carattere : testo) {
        QWidget* destinatario = QApplication::focusWidget();
        QVERIFY2(destinatario, "nessun campo ha il fuoco");
        QTest::keyClick(destinatario, carattere.toLatin1());
    }
    QCoreApplication::processEvents();
}

// What the field that has the focus holds.
inline QString testoDelCampo()
{
    auto* campo = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    return campo ? campo->text() : QString();
}

inline bool mostraAttiva(QWidget& finestra)
{
    finestra.show();
    QApplication::setActiveWindow(&finestra);
    return QTest::qWaitForWindowActive(&finestra);
}

// The window under a closed dialog becomes the active one again, as a window
// manager makes it; the offscreen platform of the tests has none.
inline void riattivaModale()
{
    if (QWidget* modale = QApplication::activeModalWidget()) {
        QApplication::setActiveWindow(modale);
        QVERIFY(QTest::qWaitForWindowActive(modale));
    }
}

// Acts on the next modal dialog of type T once it is shown and active, as an
// operator does when a window opens; gives up after about three seconds.
template <typename T> void quandoAppare(std::function<void(T&)> azione, int tentativi = 300)
{
    QTimer::singleShot(10, [azione = std::move(azione), tentativi]() mutable {
        auto* dialogo = qobject_cast<T*>(QApplication::activeModalWidget());
        if (dialogo && dialogo->isVisible() && QApplication::activeWindow() == dialogo) {
            azione(*dialogo);
            // A failed check leaves no dialog waiting for keys.
            while (QTest::currentTestFailed() && QApplication::activeModalWidget())
                if (auto* aperto = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                    aperto->done(QDialog::Rejected);
                else
                    break;
            return;
        }
        if (tentativi > 0)
            quandoAppare<T>(std::move(azione), tentativi - 1);
        else if (auto* aperto = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            aperto->reject();
    });
}

} // namespace orvane::test
