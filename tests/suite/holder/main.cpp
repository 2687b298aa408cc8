#include "suite/PublishedTitle.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

// Stands in for a running suite program: publishes the title given as its only argument,
// prints "pronto" once the title is held, and waits until it is killed.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "uso: %s <titolo>\n", argv[0]);
        return 2;
    }
    const orvane::PublishedTitle title(arguments.at(1));
    if (!title.isPublished()) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(title.errorString()));
        return 1;
    }
    std::puts("pronto");
    std::fflush(stdout);
    return QCoreApplication::exec();
}
