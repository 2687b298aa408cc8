#include "AdminCommands.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <memory>

namespace {

bool chiedeAiuto(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--help") == 0 || qstrcmp(argv[i], "-h") == 0)
            return true;
    }
    return false;
}

// The journal draws its PDF with the text and font machinery of a GUI
// application; it needs no display, so it runs on the offscreen platform.
// Its usage is printed without one.
std::unique_ptr<QCoreApplication> applicazione(int& argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], "giornale") == 0 && !chiedeAiuto(argc, argv)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QGuiApplication>(argc, argv);
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}

} // namespace

int main(int argc, char** argv)
{
    const std::unique_ptr<QCoreApplication> app = applicazione(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvane-admin"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    return orvane::eseguiComandoAdmin(QCoreApplication::arguments().mid(1), out, err);
}
