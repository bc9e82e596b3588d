#include "personalsnapshot.h"

#include "platform/clock.h"
#include "platform/isotime.h"
#include "time/dayjournal.h"
#include "time/worksessions.h"
#include "ui/format/moneyformat.h"

#include <algorithm>

namespace tarvolen {

namespace {
constexpr int kRhythmDays = 28;

// Undated items go last; std::stable_sort keeps the newest-first order among equals.
bool dueBefore(const PersonalTask &a, const PersonalTask &b)
{
    if (a.due && b.due)
        return *a.due < *b.due;
    return a.due.has_value() && !b.due.has_value();
}

qint64 wholeNumber(const QVariant &v) { return v.isNull() ? 0 : v.toLongLong(); }
} // namespace

qint64 focusMinutesOfWeek(const QHash<QString, qint64> &minutesByDay, const QDateTime &now)
{
    const QDate today = now.date();
    qint64 sum = 0;
    for (int k = 0; k < 7; ++k)
        sum += minutesByDay.value(dayKey(today.addDays(-k)), 0);
    return sum;
}

PersonalSnapshot buildPersonalSnapshot(const PersonalSnapshotInputs &in)
{
    PersonalSnapshot s;
    for (const Row &row : in.personalRows) {
        PersonalTask task = personalTaskFromRow(row, in.now);
        if (!task.done)
            s.openByCategory[task.category] += 1;
        s.tasksByBucket[task.bucket].append(std::move(task));
    }
    for (auto it = s.tasksByBucket.begin(); it != s.tasksByBucket.end(); ++it)
        if (it.key() != LifeBucket::someday)
            std::stable_sort(it->begin(), it->end(), dueBefore);

    QHash<QString, QString> energyByDay;
    QHash<QString, qint64> focusByDay;
    for (const Row &row : in.lifeDayRows) {
        const QString date = row.value(QStringLiteral("date")).toString();
        if (date.isEmpty())
            continue;
        const QVariant energy = row.value(QStringLiteral("energy"));
        energyByDay.insert(date, energy.isNull() ? QString() : energy.toString());
        focusByDay.insert(date, wholeNumber(row.value(QStringLiteral("focusMinutes"))));
    }

    const QDate today = in.now.date();
    s.rhythm.reserve(kRhythmDays);
    for (int k = kRhythmDays - 1; k >= 0; --k) {
        const QDate day = today.addDays(-k);
        const QString key = dayKey(day);
        RhythmDay d;
        d.date = QDateTime(day, QTime(0, 0));
        d.seconds = in.daySeconds.value(key, 0);
        d.focusMinutes = focusByDay.value(key, 0);
        d.energy = energyByDay.value(key);
        s.rhythmSeconds += d.seconds;
        s.rhythm.append(d);
    }

    for (const Row &row : in.topOrderRows) {
        const qint64 seconds = wholeNumber(row.value(QStringLiteral("seconds")));
        if (seconds < 1)
            continue;
        double money = parseAmount(row.value(QStringLiteral("fee")).toString());
        if (!(money > 0))
            money = parseAmount(row.value(QStringLiteral("amount")).toString());
        OrderTimeShare share;
        share.title = row.value(QStringLiteral("title")).toString();
        share.seconds = seconds;
        share.hourlyRate = money > 0 && seconds >= 3600 ? money / (double(seconds) / 3600.0) : 0.0;
        share.share = in.totalSeconds >= 1 ? double(seconds) / double(in.totalSeconds) : 0.0;
        s.topOrders.append(share);
    }

    const QString todayKey = dayKey(today);
    s.todayFocusMinutes = focusByDay.value(todayKey, 0);
    s.weekFocusMinutes = focusMinutesOfWeek(focusByDay, in.now);
    s.todayEnergy = energyByDay.value(todayKey);
    s.totalSeconds = in.totalSeconds;
    s.weekSeconds = in.weekSeconds;
    s.focusSessions = in.focusSessions;
    s.focusInterrupted = in.focusInterrupted;
    return s;
}

QCoro::Task<PersonalSnapshot> loadPersonalSnapshot()
{
    PersonalSnapshotInputs in;
    in.now = Clock::instance().now().toLocalTime();
    const QDateTime from(in.now.date().addDays(-(kRhythmDays - 1)), QTime(0, 0));
    in.personalRows = co_await personalNotes();
    in.daySeconds = co_await workSecondsByDay(from);
    in.lifeDayRows = co_await lifeDays();
    in.topOrderRows = co_await topOrdersByTime(5);
    in.totalSeconds = co_await totalWorkSeconds();
    const QString weekAgo = toIsoLocal(in.now.addSecs(-7 * 24 * 3600));
    in.weekSeconds = co_await totalWorkSeconds(weekAgo);
    const FocusSessionStats focus = co_await focusSessionStats();
    in.focusSessions = focus.sessions;
    in.focusInterrupted = focus.interrupted;
    PersonalSnapshot snapshot = buildPersonalSnapshot(in);
    co_return snapshot;
}

} // namespace tarvolen
