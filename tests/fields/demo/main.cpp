// Shows the data-entry widgets over a throw-away archive for a number of
// seconds (the first argument, 30 when absent), to look at or to capture.
#include "FieldsDemo.h"
#include "TestArchive.h"

#include "fields/TSWDBCtrlGrid.h"

#include <QApplication>
#include <QLocale>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QCoreApplication::setApplicationVersion("1.0.3.12");
    const int seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 30;
    orvane::test::TestArchive archive(orvane::test::Engine::Sqlite);
    std::unique_ptr<QWidget> demo = orvane::test::buildFieldsDemo(archive.session());
    demo->move(0, 0);
    demo->show();
    if (QWidget* amount = demo->findChild<orvane::TSWDBCtrlGrid*>()->fieldControl("ContanteEuro"))
        amount->setFocus();
    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    const int result = app.exec();
    demo.reset();
    return result;
}
