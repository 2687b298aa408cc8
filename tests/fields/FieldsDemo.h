#pragma once

#include <QWidget>

#include <memory>

namespace orvane {
class Session;
}

namespace orvane::test {

// A window with every data-entry widget, over a few rows of the session's
// work and archive tables (added when those are empty), to look at.
std::unique_ptr<QWidget> buildFieldsDemo(Session& session);

} // namespace orvane::test
