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
    if (pagina.startsWith(QLatin1Char(':')))
        return QUrl(QStringLiteral("qrc") + pagina);
    return QUrl::fromLocalFile(pagina);
}

} // namespace

FinestraAiuto* FinestraAiuto::apri(int argomento, QWidget* parent)
{
    const QString pagina = PaginaAiuto(argomento);
    if (!QFileInfo::exists(pagina)) {
        MostraAvviso(QStringLiteral("L'argomento %1 della guida non è disponibile (%2)").arg(argomento).arg(pagina));
        return nullptr;
    }
    auto* finestra = new FinestraAiuto(pagina, parent);
    finestra->show();
    return finestra;
}

FinestraAiuto::FinestraAiuto(const QString& pagina, QWidget* parent)
    : QDialog(parent)
    , m_pagina(new QTextBrowser(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Aiuto - %1").arg(TitoloApplicazione()));
    resize(dimensione);
    m_pagina->setSource(indirizzoDi(pagina));
    auto* disposizione = new QVBoxLayout(this);
    disposizione->setContentsMargins(0, 0, 0, 0);
    disposizione->addWidget(m_pagina);
}

QString FinestraAiuto::testo() const
{
    return m_pagina->toPlainText();
}

} // namespace orvane
