#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace orvane {

class FinestraAiuto;

// The dynamic property through which a window (or any widget in it) names the
// section of the program's help page that describes it: an anchor of the page
// ("<a name=...>"). F1 opens the page at the anchor of the focused widget or
// of its nearest parent in the same window; without one, at the top.
inline constexpr char proprietaAncoraAiuto[] = "ancoraAiuto";

// Names the help section of a window or widget.
void ImpostaAncoraAiuto(QWidget* widget, const QString& ancora);
// The help section of a widget: its own or its nearest parent's in its window.
QString AncoraAiuto(const QWidget* widget);

// Help from the keyboard for the whole program: F1 in the main window or in
// any dialog opens the program's help topic at the section of the window in
// use, over that window, so that a modal dialog does not block it. Made by
// the main window, it watches every key of the application while it exists.
class AiutoF1 : public QObject {
    Q_OBJECT

public:
    AiutoF1(int argomento, QWidget* finestraPrincipale);

    // Opens the topic at the section of the given widget, over its window,
    // or brings the page already open there to the front.
    void mostra(QWidget* daDove);
    FinestraAiuto* finestraAperta() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool riguarda(const QWidget* widget) const;

    int m_argomento;
    QWidget* m_principale;
    QPointer<FinestraAiuto> m_aiuto;
};

} // namespace orvane
