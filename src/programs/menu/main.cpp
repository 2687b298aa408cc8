#include "FinestraMenu.h"

#include "suite/ControlliAvvio.h"
#include "suite/Messaggi.h"
#include "suite/PublishedTitle.h"

#include <QApplication>
#include <QDir>
#include <QProcess>

namespace {

// The menu that cannot publish its title (another menu runs, the registry is
// unusable) would start programs that cannot find it: it refuses, as an error.
constexpr int uscitaRifiutata = 1;

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvane - Menu Generale"));
    orvane::PublishedTitle title(QString::fromLatin1(orvane::TitoloMenuGenerale));
    if (!title.isPublished()) {
        orvane::ErroreApertura(title.errorString());
        return uscitaRifiutata;
    }
    const QDir folder(QCoreApplication::applicationDirPath());
    orvane::FinestraMenu menu([&folder](const QString& executable) {
        return QProcess::startDetached(folder.absoluteFilePath(executable), {});
    });
    menu.show();
    return app.exec();
}
