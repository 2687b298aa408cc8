#pragma once

#include "suite/MessagePresenter.h"

namespace orvane {

// Shows each message as a modal QMessageBox with Italian button texts. Without a
// widget application (command-line tools) the message goes to standard error and a
// question is answered No, so that nothing is confirmed unseen.
class WidgetMessagePresenter final : public MessagePresenter {
public:
    MessageAnswer present(const Message& message) override;
};

} // namespace orvane
