/*
 * Keeps the help folder in one shared string, which must be set before PaginaAiuto builds a
 * topic's path from it.
 */
#include "suite/FileAiuto.h"

namespace orvane {

namespace {

QString& cartellaAiuto()
{
    static QString cartella;
    return cartella;
}

} // namespace

void ImpostaFileAiuto(const QString& cartella)
{
    cartellaAiuto() = cartella;
}

QString FileAiuto()
{
    return cartellaAiuto();
}

QString PaginaAiuto(int argomento)
{
    return QStringLiteral("%1/%2.html").arg(FileAiuto()).arg(argomento);
}

} // namespace orvane
