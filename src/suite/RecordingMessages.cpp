/*
 * Logs each message in order and answers it from a first-in, first-out queue, so code that asks
 * questions can run unattended.
 */
#include "suite/RecordingMessages.h"

namespace orvane {

// m_installation is declared last: it is built after the log and the queue and destroyed before
// them.
RecordingMessages::RecordingMessages()
    : m_installation(*this)
{
}

void RecordingMessages::queueAnswer(MessageAnswer answer)
{
    m_answers.enqueue(answer);
}

const QList<Message>& RecordingMessages::messages() const
{
    return m_messages;
}

QStringList RecordingMessages::texts() const
{
    QStringList texts;
    for (const Message& message : m_messages)
        texts.append(message.text);
    return texts;
}

void RecordingMessages::clear()
{
    m_messages.clear();
    m_answers.clear();
}

MessageAnswer RecordingMessages::present(const Message& message)
{
    m_messages.append(message);
    if (!m_answers.isEmpty())
        return m_answers.dequeue();
    return message.buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::No;
}

} // namespace orvane
