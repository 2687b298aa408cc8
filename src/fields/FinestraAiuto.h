#pragma once

#include <QDialog>
#include <QUrl>

class QTextBrowser;

namespace orvane {

// One topic of the program's help file in a window of its own, beside the
// window that opened it, with the focus so that the keys scroll the page;
// Esc closes it.
class FinestraAiuto : public QDialog {
    Q_OBJECT

public:
    // Shows the topic's page over the parent, at the anchor when one is
    // given. When the help file has no page for the topic, warns the
    // operator and opens nothing (null).
    static FinestraAiuto* apri(int argomento, QWidget* parent, const QString& ancora = {});

    QString testo() const;
    QString ancora() const { return m_ancora; }
    // The page shown, with the anchor it was opened at.
    QUrl indirizzo() const;

private:
    FinestraAiuto(const QString& pagina, const QString& ancora, QWidget* parent);

    QTextBrowser* m_pagina;
    QString m_ancora;
};

} // namespace orvane
