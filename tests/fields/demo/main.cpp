// Shows the data-entry widgets over a throw-away archive for a number of
// seconds (the first argument, 30 when absent), to look at or to capture.
// The focus starts in the grid's amount, or in the widget whose object name
// is the second argument.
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
    demo->activateWindow();
    QWidget* focused = argc > 2 ? demo->findChild<QWidget*>(QString::fromLocal8Bit(argv[2]))
                                : demo->findChild<orvane::TSWDBCtrlGrid*>()->fieldControl("ContanteEuro");
    if (focused)
        focused->setFocus();
    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    const int result = app.exec();
    demo.reset();
    return result;
}
