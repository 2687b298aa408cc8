#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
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

// The dialogs awaited by quandoAppare that have not opened yet, each named
// with the test that awaits it; the shared main fails a run that ends with
// one still awaited.
inline QStringList& dialoghiAttesi()
{
    static QStringList attesi;
    return attesi;
}

// A dialog that never opened fails the test that is running, naming the
// dialog and the test that awaited it. Outside a test function it stays
// awaited, for the shared main to report.
inline void dialogoMaiAperto(const QString& attesa)
{
    if (!QTest::currentTestFunction() || !dialoghiAttesi().removeOne(attesa))
        return;
    QTest::qFail(qPrintable(QStringLiteral("il dialogo %1 non si è aperto").arg(attesa)), __FILE__, __LINE__);
}

template <typename T> void attendiDialogo(std::function<void(T&)> azione, int tentativi, const QString& attesa)
{
    QTimer::singleShot(10, [azione = std::move(azione), tentativi, attesa]() mutable {
        auto* dialogo = qobject_cast<T*>(QApplication::activeModalWidget());
        if (dialogo && dialogo->isVisible() && QApplication::activeWindow() == dialogo) {
            dialoghiAttesi().removeOne(attesa);
            azione(*dialogo);
            // A failed check leaves no dialog waiting for keys.
            while (QTest::currentTestFailed() && QApplication::activeModalWidget())
                if (auto* aperto = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                    aperto->done(QDialog::Rejected);
                else
                    break;
            return;
        }
        if (tentativi > 0) {
            attendiDialogo<T>(std::move(azione), tentativi - 1, attesa);
            return;
        }
        dialogoMaiAperto(attesa);
        if (auto* aperto = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            aperto->reject();
    });
}

// Acts on the next modal dialog of type T once it is shown and active, as an
// operator does when a window opens; after about three seconds without it
// the test fails.
template <typename T> void quandoAppare(std::function<void(T&)> azione, int tentativi = 300)
{
    const QString attesa
        = QStringLiteral("%1 (atteso in %2)")
              .arg(QLatin1String(T::staticMetaObject.className()), QLatin1String(QTest::currentTestFunction()));
    dialoghiAttesi().append(attesa);
    attendiDialogo<T>(std::move(azione), tentativi, attesa);
}

// A modal dialog that stays open while no test awaits any fails the running
// test and is closed: a wrong amount that opens an unexpected question then
// fails the test at once instead of leaving it waiting for keys.
class SorveglianzaDialoghi : public QObject {
public:
    static constexpr int attesaMassimaMs = 20000;

    SorveglianzaDialoghi()
    {
        connect(&m_timer, &QTimer::timeout, this, &SorveglianzaDialoghi::controlla);
        m_timer.start(250);
    }

private:
    void controlla()
    {
        QWidget* modale = QApplication::activeModalWidget();
        if (!modale || !dialoghiAttesi().isEmpty() || modale != m_osservato) {
            m_osservato = dialoghiAttesi().isEmpty() ? modale : nullptr;
            m_daQuando.start();
            return;
        }
        if (m_daQuando.elapsed() < attesaMassimaMs || !QTest::currentTestFunction())
            return;
        const QString motivo = QStringLiteral("il dialogo %1 \"%2\" si è aperto senza che il test lo aspettasse")
                                   .arg(QLatin1String(modale->metaObject()->className()), modale->windowTitle());
        m_osservato = nullptr;
        if (auto* dialogo = qobject_cast<QDialog*>(modale))
            dialogo->done(QDialog::Rejected);
        else
            modale->close();
        QTest::qFail(qPrintable(motivo), __FILE__, __LINE__);
    }

    QTimer m_timer;
    QPointer<QWidget> m_osservato;
    QElapsedTimer m_daQuando;
};

} // namespace orvane::test
