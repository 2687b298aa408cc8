#pragma once

#include "archive/Session.h"

#include <functional>
#include <memory>
#include <vector>

namespace orvane::bench {

// Wall-clock seconds the work takes.
double seconds(const std::function<void()>& work);

// The middle value of a set of measures.
double median(std::vector<double> values);

// A session on a new SQLite archive and work-table folder under the given
// folder, every table created.
std::unique_ptr<Session> freshArchive(const QString& folder);

} // namespace orvane::bench
