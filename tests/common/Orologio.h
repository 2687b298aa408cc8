#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// A date or moment that the code under test took from the clock lies between
// the clock read before the action and the clock read now: a check built this
// way holds when the action runs across midnight.
inline bool presoDalOrologio(const QDate& data, const QDate& prima)
{
    return data.isValid() && data >= prima && data <= QDate::currentDate();
}

inline bool presoDalOrologio(const QDateTime& momento, const QDateTime& prima)
{
    return momento.isValid() && momento >= prima && momento <= QDateTime::currentDateTime();
}

inline bool presoDalOrologio(const QString& testoData, const QDate& prima)
{
    return presoDalOrologio(QDate::fromString(testoData, QStringLiteral("dd/MM/yyyy")), prima);
}
