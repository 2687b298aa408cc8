#pragma once

#include <QString>

namespace orvane {

enum class MessageIcon { None, Information, Warning, Question, Critical };

// YesNoDefaultNo: a question whose safe answer is No, the button that Enter
// presses.
enum class MessageButtons { Ok, YesNo, YesNoDefaultNo };

enum class MessageAnswer { Ok, Yes, No };

// One message box as the operator sees it: what it says and how it can be answered.
struct Message {
    QString caption;
    QString text;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;

    bool operator==(const Message&) const = default;
};

} // namespace orvane
