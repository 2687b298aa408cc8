#include "Operatore.h"
#include "TestRegistry.h"

#include <QApplication>
#include <QLocale>
#include <QTest>

#include <utility>

// A dialog still awaited when its test class has ended never opened.
static int dialoghiMaiAperti()
{
    const QStringList attesi = std::exchange(orvane::test::dialoghiAttesi(), {});
    for (const QString& attesa : attesi)
        qCritical("FAIL!  il dialogo %s non si è aperto", qPrintable(attesa));
    return int(attesi.size());
}

// Runs every test class linked into this executable, one after the other.
// Arguments are handed to each class as Qt Test expects them.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    const orvane::test::SorveglianzaDialoghi sorveglianza;
    int failures = 0;
    for (const auto& entry : orvane::test::registeredTests()) {
        std::unique_ptr<QObject> test = entry.create();
        failures += QTest::qExec(test.get(), argc, argv);
        failures += dialoghiMaiAperti();
    }
    return failures == 0 ? 0 : 1;
}
