/*
 * Opens a help page in a window that does not block its parent. apri finds the topic's page, stops
 * with a warning if it does not exist, and otherwise builds the window, whose constructor loads
 * the page at the anchor.
 */
#include "fields/FinestraAiuto.h"

#include "suite/FileAiuto.h"
#include "suite/Messaggi.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace orvane {

namespace {

constexpr QSize dimensione { 560, 600 };

// A page compiled into the program (":/...") or a file on disk.
QUrl indirizzoDi(const QString& pagina)
{
    // The existence check takes the ":/" form, but the browser needs a URL: ":/a.html" becomes
    // "qrc:/a.html".
    if (pagina.startsWith(QLatin1Char(':')))
        return QUrl(QStringLiteral("qrc") + pagina);
    return QUrl::fromLocalFile(pagina);
}

} // namespace

FinestraAiuto* FinestraAiuto::apri(int argomento, QWidget* parent, const QString& ancora)
{
    const QString pagina = PaginaAiuto(argomento);
    if (!QFileInfo::exists(pagina)) {
        MostraAvviso(QStringLiteral("L'argomento %1 della guida non è disponibile (%2)").arg(argomento).arg(pagina));
        return nullptr;
    }
    auto* finestra = new FinestraAiuto(pagina, ancora, parent);
    finestra->show();
    finestra->activateWindow();
    return finestra;
}

FinestraAiuto::FinestraAiuto(const QString& pagina, const QString& ancora, QWidget* parent)
    : QDialog(parent)
    , m_pagina(new QTextBrowser(this))
    , m_ancora(ancora)
{
    // Closing the window deletes it, so the pointer apri returned is dangling from then on; a
    // caller that keeps it needs a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Aiuto - %1").arg(TitoloApplicazione()));
    resize(dimensione);
    QUrl indirizzo = indirizzoDi(pagina);
    if (!ancora.isEmpty())
        indirizzo.setFragment(ancora);
    m_pagina->setSource(indirizzo);
    auto* disposizione = new QVBoxLayout(this);
    disposizione->setContentsMargins(0, 0, 0, 0);
    disposizione->addWidget(m_pagina);
    m_pagina->setFocus();
}

QString FinestraAiuto::testo() const
{
    return m_pagina->toPlainText();
}

QUrl FinestraAiuto::indirizzo() const
{
    return m_pagina->source();
}

} // namespace orvane
