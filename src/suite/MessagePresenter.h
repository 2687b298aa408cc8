#pragma once

#include "suite/Message.h"

namespace orvane {

// The one seam every message box of the suite passes through. The programs use the
// QMessageBox presenter; tests install one that reads the messages and answers them.
class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    virtual MessageAnswer present(const Message& message) = 0;
};

// Shows the message through the installed presenter and returns the operator's answer.
MessageAnswer presentMessage(const Message& message);

// Installs a presenter for its own lifetime and puts the previous one back when destroyed.
class ScopedMessagePresenter {
public:
    explicit ScopedMessagePresenter(MessagePresenter& presenter);
    ~ScopedMessagePresenter();

    ScopedMessagePresenter(const ScopedMessagePresenter&) = delete;
    ScopedMessagePresenter& operator=(const ScopedMessagePresenter&) = delete;

private:
    MessagePresenter* m_previous;
};

} // namespace orvane
