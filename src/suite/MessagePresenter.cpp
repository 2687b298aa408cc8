/*
 * Routes each message to the installed presenter, or to a widget one built on first use when none
 * is installed.
 */
#include "suite/MessagePresenter.h"

#include "suite/WidgetMessagePresenter.h"

namespace orvane {

namespace {

MessagePresenter*& installedPresenter()
{
    static MessagePresenter* presenter = nullptr;
    return presenter;
}

MessagePresenter& defaultPresenter()
{
    static WidgetMessagePresenter presenter;
    return presenter;
}

} // namespace

MessageAnswer presentMessage(const Message& message)
{
    MessagePresenter* presenter = installedPresenter();
    return presenter ? presenter->present(message) : defaultPresenter().present(message);
}

ScopedMessagePresenter::ScopedMessagePresenter(MessagePresenter& presenter)
    : m_previous(installedPresenter())
{
    // Only the address is kept, so the presenter must outlive this object. Nested scopes must end
    // in reverse order to restore the right one.
    installedPresenter() = &presenter;
}

ScopedMessagePresenter::~ScopedMessagePresenter()
{
    installedPresenter() = m_previous;
}

} // namespace orvane
