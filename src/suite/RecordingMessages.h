#pragma once

#include "suite/MessagePresenter.h"

#include <QList>
#include <QQueue>
#include <QStringList>

namespace orvane {

// For tests: while it exists, every message box of the suite is recorded here instead
// of being shown, and answered with the next queued answer. With no answer queued an
// OK box is answered Ok and a question No, the answer that changes nothing.
class RecordingMessages final : public MessagePresenter {
public:
    RecordingMessages();

    void queueAnswer(MessageAnswer answer);
    const QList<Message>& messages() const;
    QStringList texts() const;
    void clear();

    MessageAnswer present(const Message& message) override;

private:
    QList<Message> m_messages;
    QQueue<MessageAnswer> m_answers;
    ScopedMessagePresenter m_installation;
};

} // namespace orvane
