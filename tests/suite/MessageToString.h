#pragma once

#include "suite/Message.h"

#include <QTest>

namespace orvane {

// Lets QCOMPARE print the messages it compares.
inline char* toString(const Message& message)
{
    const QString text = QStringLiteral("[%1] %2 (icon %3, buttons %4)")
                             .arg(message.caption, message.text)
                             .arg(static_cast<int>(message.icon))
                             .arg(static_cast<int>(message.buttons));
    return QTest::toString(text);
}

} // namespace orvane
