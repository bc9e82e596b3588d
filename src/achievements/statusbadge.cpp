#include "statusbadge.h"

#include "orders/orderstore.h"
#include "platform/clock.h"
#include "platform/prefs.h"

namespace tarvolen {

QCoro::Task<WeeklyRhythm> loadWeeklyRhythm()
{
    const Rows orders = co_await listOrders();
    QList<QDateTime> times;
    times.reserve(orders.size());
    for (const Row &o : orders) {
        const QDateTime t = readOrderTime(o.value(QStringLiteral("createdAt")).toString());
        if (t.isValid())
            times.append(t);
    }
    co_return computeWeeklyRhythm(times, Clock::instance().now());
}

QCoro::Task<AchievementsData> loadAchievementsScreen()
{
    AchievementsData d;
    d.achievements = co_await evaluateAchievements();
    d.rhythm = co_await loadWeeklyRhythm();
    d.statusBadgeKey = readStatusBadgeKey();
    co_return d;
}

std::optional<QString> readStatusBadgeKey()
{
    const QString key = Prefs::instance().string(kStatusBadgePrefKey);
    if (key.isEmpty())
        return std::nullopt;
    return key;
}

void saveStatusBadge(const std::optional<QString> &id)
{
    if (id && !id->isEmpty())
        Prefs::instance().setValue(kStatusBadgePrefKey, *id);
    else
        Prefs::instance().remove(kStatusBadgePrefKey);
}

std::optional<Achievement> statusBadgeOf(const QList<Achievement> &all, const std::optional<QString> &key)
{
    if (!key)
        return std::nullopt;
    for (const Achievement &a : all) {
        if (a.id == *key && a.unlocked())
            return a;
    }
    return std::nullopt;
}

QCoro::Task<std::optional<Achievement>> loadStatusBadge()
{
    const std::optional<QString> key = readStatusBadgeKey();
    if (!key)
        co_return std::nullopt;
    const QList<Achievement> all = co_await evaluateAchievements();
    co_return statusBadgeOf(all, key);
}

} // namespace tarvolen
