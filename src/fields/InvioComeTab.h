#pragma once

class QChar;
class QWidget;

namespace orvane {

// The key-press step of a field where Enter moves on as Tab does: a typed
// Enter is taken from the field and a Tab is sent to it instead.
void invioComeTab(QWidget* campo, QChar& carattere);

} // namespace orvane
