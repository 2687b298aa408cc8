#include "TestRegistry.h"

#include <QApplication>
#include <QLocale>
#include <QTest>

// Runs every test class linked into this executable, one after the other.
// Arguments are handed to each class as Qt Test expects them.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    int failures = 0;
    for (const auto& entry : orvane::test::registeredTests()) {
        std::unique_ptr<QObject> test = entry.create();
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures == 0 ? 0 : 1;
}
