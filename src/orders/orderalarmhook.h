#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>
#include <QCoroTask>

#include <functional>

namespace tarvolen {

// What the order card's date, stage and trash actions ask of the alarms. The
// orders know nothing of the reminders: the app fills these in; an empty one
// sets nothing. Each scheduler answers whether it set any alarm.
struct OrderAlarmHook
{
    // The card's step list changed (or its deadline, which dates steps by offset).
    std::function<QCoro::Task<bool>(qint64 id, QString title, QString deadline, QList<QVariantMap> steps)> stepsChanged;
    // A deadline was stored ("" when cleared).
    std::function<QCoro::Task<bool>(qint64 id, QString title, QString deadline, QList<QVariantMap> steps)> deadlineSaved;
    // A start was stored ("" when cleared).
    std::function<QCoro::Task<bool>(qint64 id, QString title, QString datetime, QString location)> startSaved;
    // The order went to the trash.
    std::function<QCoro::Task<void>(qint64 id)> trashed;

    static OrderAlarmHook &instance()
    {
        static OrderAlarmHook hook;
        return hook;
    }
};

} // namespace tarvolen
