/*
 * Helpers for the benchmarks: timing and median, command-line scale, peak memory read through
 * Linux's /proc, and a new archive with its tables.
 */
#include "BenchSupport.h"

#include "archive/Aliases.h"
#include "archive/ArchiveSetup.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdlib>

namespace orvane::bench {

double seconds(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

double median(std::vector<double> values)
{
    // Sorts its own copy. An even count gives the upper middle: four values yield index 2, the
    // third smallest. At least one value is required.
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void preferOffscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

int scaleArgument(int argc, char** argv)
{
    // Text that is not a number reads as 0 and is raised to 1, so callers can divide by the
    // result.
    return argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
}

long peakMemoryKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // "VmHWM:   1234 kB" loses its six-character label, is trimmed and split, giving 1234.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

void resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 lowers the kernel's high-water mark to the current resident size, not to zero.
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

std::unique_ptr<Session> freshArchive(
    const QString& folder, const QStringList& aliases, const QMap<QString, AliasParams>& onServer)
{
    auto session = std::make_unique<Session>(ArchiveConfiguration());
    for (const QString& alias : aliases)
        session->addSessionAlias(
            alias, onServer.value(alias, { { "DRIVER", "SQLITE" }, { "PATH", folder + "/" + alias } }));
    session->setCreateMissing(true);
    createMissingTables(*session);
    session->setCreateMissing(false);
    return session;
}

} // namespace orvane::bench
