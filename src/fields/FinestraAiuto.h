#pragma once

#include <QDialog>

class QTextBrowser;

namespace orvane {

// One topic of the program's help file in a window of its own, beside the
// screen that opened it; Esc closes it.
class FinestraAiuto : public QDialog {
    Q_OBJECT

public:
    // Shows the topic's page over the parent. When the help file has no page
    // for the topic, warns the operator and opens nothing (null).
    static FinestraAiuto* apri(int argomento, QWidget* parent);

    QString testo() const;

private:
    FinestraAiuto(const QString& pagina, QWidget* parent);

    QTextBrowser* m_pagina;
};

} // namespace orvane
