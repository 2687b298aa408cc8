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

// Runs the program on the offscreen platform unless another one is asked
// for; called before the application is made.
void preferOffscreen();

// The divisor of the row counts given as the program's first argument, for
// a quick run; 1 without it.
int scaleArgument(int argc, char** argv);

// The process's peak resident memory in kB (-1 when unknown), and its reset,
// so that the next phase is measured alone.
long peakMemoryKb();
void resetPeakMemory();

// A session on a new archive, every table created: the aliases given in
// onServer at those locations (schemas on a PostgreSQL server), the other
// aliases named as SQLite files under the given folder.
std::unique_ptr<Session> freshArchive(const QString& folder,
    const QStringList& aliases = { QStringLiteral("Telmar"), QStringLiteral("TelmarLocale") },
    const QMap<QString, AliasParams>& onServer = {});

} // namespace orvane::bench
