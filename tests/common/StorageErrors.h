#pragma once

#include "archive/StorageError.h"

#include <QStringList>
#include <QTest>

#include <functional>

namespace orvane::test {

// Why the call did not raise the storage error of the kind whose message
// holds every one of the words; empty when it did.
QString storageErrorMismatch(const std::function<void()>& call, StorageError::Kind kind, const QStringList& words);

} // namespace orvane::test

// Checks that the statement raises the storage error of the kind, with every
// one of the words in its message.
#define ORVANE_VERIFY_STORAGE_ERROR(statement, kind, ...)                                                              \
    do {                                                                                                               \
        const QString mismatch = orvane::test::storageErrorMismatch([&] { statement; }, kind, { __VA_ARGS__ });        \
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));                                                            \
    } while (false)
