#pragma once

#include <QObject>

namespace orvane {

// A window whose frame has no minimise button is never left minimised. Some
// window managers (openbox among them) put a minimise button on every frame,
// whatever the window asks for; a modal dialog minimised there would leave
// its program blocked with nothing on the screen to answer. Such a window is
// shown again and takes the keyboard back at once.
class RiduzioneAnnullata : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Watches every window of the application, for as long as it runs.
    static void installa();

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;
};

} // namespace orvane
