#include "FinestraMenu.h"

#include "archive/Session.h"
#include "archive/StorageError.h"
#include "journal/AnteprimaGiornale.h"
#include "storno/TFrmStorno.h"
#include "suite/FileAiuto.h"
#include "suite/ControlliAvvio.h"
#include "suite/Messaggi.h"
#include "suite/ProgramRegistry.h"
#include "suite/PublishedTitle.h"
#include "suite/TraduzioniQt.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTextStream>
#include <QTimer>

namespace {

// The menu that cannot publish its title (another menu runs, the registry is
// unusable) would start programs that cannot find it: it refuses, as an error.
constexpr int uscitaRifiutata = 1;
constexpr int uscitaUso = 2;

const char* usoMenu = "Uso: orvane-menu [vellor | rastin | quenbo]\n"
                      "  senza argomenti apre il menu generale;\n"
                      "  con il nome di un programma apre il menu e avvia subito il programma\n"
                      "  (se il menu è già aperto, avvia il programma accanto a quel menu)\n";

bool chiedeAiuto(const QStringList& argomenti)
{
    return argomenti.size() == 1
        && (argomenti.first() == QLatin1String("--help") || argomenti.first() == QLatin1String("-h"));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    orvane::installaTraduzioniQt(app);
    QApplication::setApplicationName(QStringLiteral("Orvane - Menu Generale"));
    const QStringList argomenti = app.arguments().mid(1);
    if (chiedeAiuto(argomenti)) {
        QTextStream(stdout) << usoMenu;
        return 0;
    }
    const int programma = argomenti.isEmpty() ? -1 : orvane::FinestraMenu::rigaDelProgramma(argomenti.first());
    if (argomenti.size() > 1 || (!argomenti.isEmpty() && programma < 0)) {
        QTextStream(stderr) << usoMenu;
        return uscitaUso;
    }

    const QDir folder(QCoreApplication::applicationDirPath());
    // The archive is opened for the journal only, and closed after it: the
    // configuration may change while the menu stays open all day.
    orvane::FinestraMenu menu(
        [&folder](
            const QString& executable) { return QProcess::startDetached(folder.absoluteFilePath(executable), {}); },
        [](QWidget* parent) {
            try {
                orvane::Session session;
                orvane::MostraGiornaleDiCassa(session, parent);
            } catch (const orvane::StorageError& error) {
                orvane::MostraErrore(error.message());
            }
        });
    // The reversal window, like the journal, opens the archive only while it is open.
    menu.impostaStorno([](QWidget* parent) {
        try {
            orvane::Session session;
            orvane::MostraStornoRegistrazione(session, parent);
        } catch (const orvane::StorageError& error) {
            orvane::MostraErrore(error.message());
        }
    });
    orvane::ImpostaFileAiuto(QStringLiteral(":/aiuto"));
    const QString titoloMenu = QString::fromLatin1(orvane::TitoloMenuGenerale);
    orvane::PublishedTitle title(titoloMenu);
    if (!title.isPublished()) {
        // A program's desktop entry while the menu is open: the program
        // starts beside that menu, which it needs, and this one ends.
        if (programma >= 0 && orvane::findRunningProgram(titoloMenu).running) {
            menu.avvia(programma);
            return 0;
        }
        orvane::ErroreApertura(title.errorString());
        return uscitaRifiutata;
    }
    menu.show();
    if (programma >= 0)
        QTimer::singleShot(0, &menu, [&menu, programma] { menu.avvia(programma); });
    return app.exec();
}
