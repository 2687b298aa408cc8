// The table object's rules and notifications: typed text passed to a
// field's rule, the rules run around a move, and the signals its bound
// controls follow.

#include "Table.h"

#include <QMetaMethod>

namespace orvane {

void Table::applyTypedText(Field& field, const QString& text)
{
    const auto rule = m_textRules.find(field.name());
    if (rule != m_textRules.end() && rule->second)
        rule->second(field, text);
    else
        field.assignText(text);
}

void Table::setOnSetText(const QString& fieldName, TextRule rule)
{
    m_textRules.insert_or_assign(fieldName, std::move(rule));
}

// Settles the row being left, then moves. When storing that row makes a rule
// start a new one (a work table that always ends in a fresh row), the table
// stays on the new row and the move is not made.
bool Table::scrolling(const std::function<void()>& move)
{
    requireOpen();
    checkBrowseMode();
    if (m_state != State::Browse)
        return false;
    if (m_beforeScroll)
        m_beforeScroll(*this);
    move();
    notifyCurrent();
    if (m_afterScroll)
        m_afterScroll(*this);
    return true;
}

void Table::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    if (controlsFollow())
        emit stateChanged();
}

void Table::notifyCurrent()
{
    if (controlsFollow())
        emit currentChanged();
}

void Table::notifyRows()
{
    if (controlsFollow())
        emit rowsChanged();
}

void Table::notifyPosting()
{
    if (m_watchers > 0)
        emit aboutToPost();
}

bool Table::controlsFollow() const
{
    return m_watchers > 0 && !controlsDisabled();
}

void Table::connectNotify(const QMetaMethod& signal)
{
    if (signal == QMetaMethod::fromSignal(&Table::fieldChanged))
        ++m_fieldWatchers;
    else
        ++m_watchers;
}

// A disconnection of every signal at once names none: the counts are kept,
// so that a change is at worst signalled to nobody.
void Table::disconnectNotify(const QMetaMethod& signal)
{
    if (signal == QMetaMethod::fromSignal(&Table::fieldChanged)) {
        if (m_fieldWatchers > 0)
            --m_fieldWatchers;
    } else if (signal.isValid() && m_watchers > 0) {
        --m_watchers;
    }
}

void Table::disableControls()
{
    ++m_controlsDisabled;
}

void Table::enableControls()
{
    if (m_controlsDisabled > 0 && --m_controlsDisabled == 0 && m_watchers > 0) {
        emit stateChanged();
        emit rowsChanged();
        emit currentChanged();
    }
}

} // namespace orvane
