#include "AdminCommands.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvane-admin"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    return orvane::runAdminCommand(app.arguments().mid(1), out, err);
}
