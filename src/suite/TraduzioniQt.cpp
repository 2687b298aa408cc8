/*
 * Tries to load the Italian qtbase catalogue and installs it when found.
 */
#include "suite/TraduzioniQt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace orvane {

void installaTraduzioniQt(QCoreApplication& applicazione)
{
    // The application owns the translator, which must outlive this call: installing does not take
    // ownership.
    auto* traduzione = new QTranslator(&applicazione);
    if (traduzione->load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(traduzione);
    else
        delete traduzione;
}

} // namespace orvane
