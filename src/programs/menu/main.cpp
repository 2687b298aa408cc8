#include "FinestraMenu.h"

#include "suite/ControlliAvvio.h"
#include "suite/Messaggi.h"
#include "suite/PublishedTitle.h"

#include <QApplication>
#include <QDir>
#include <QProcess>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvane - Menu Generale"));
    orvane::PublishedTitle title(QString::fromLatin1(orvane::TitoloMenuGenerale));
    if (!title.isPublished()) {
        orvane::ErroreApertura(title.errorString());
        return 0;
    }
    const QDir folder(QCoreApplication::applicationDirPath());
    orvane::FinestraMenu menu([&folder](const QString& executable) {
        return QProcess::startDetached(folder.absoluteFilePath(executable), {});
    });
    menu.show();
    return app.exec();
}
