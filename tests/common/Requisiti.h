#pragma once

#include <QString>
#include <QTest>

namespace orvane::test {

// Under the test command (ORVANE_REQUIRE_ALL=1) whatever a case needs, a
// server or a tool, must be there: its absence fails the case with the
// reason. A test started by hand skips the case instead.
inline bool requisitiObbligatori()
{
    return qEnvironmentVariable("ORVANE_REQUIRE_ALL") == QLatin1String("1");
}

} // namespace orvane::test

// Fails or skips the current case when `mancanza` (why something it needs
// is missing) is not empty.
#define ORVANE_REQUIRE(mancanza)                                                                                       \
    do {                                                                                                               \
        const QString motivo = (mancanza);                                                                             \
        if (!motivo.isEmpty() && orvane::test::requisitiObbligatori())                                                 \
            QFAIL(qPrintable(motivo));                                                                                 \
        if (!motivo.isEmpty())                                                                                         \
            QSKIP(qPrintable(motivo));                                                                                 \
    } while (false)
