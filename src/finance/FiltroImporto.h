#pragma once

#include <QChar>
#include <QString>

namespace orvane {

// The amount key filter of the financial dialogs, for one typed character
// given the field's text: digits, Backspace, Enter, one minus sign and one
// decimal separator; a typed "," or "." becomes the system's decimal
// separator. A refused character comes back null.
void FiltroImporto(const QString& testo, QChar& carattere);

} // namespace orvane
