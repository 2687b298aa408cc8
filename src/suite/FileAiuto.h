#pragma once

#include <QString>

namespace orvane {

// The program's help file: a folder of HTML pages, one per topic number
// ("12.html"). Each program sets it at start; the main screens open their
// topic from it.
void ImpostaFileAiuto(const QString& cartella);
QString FileAiuto();

// The page of a topic in the help file.
QString PaginaAiuto(int argomento);

} // namespace orvane
