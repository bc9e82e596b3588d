#include "unlocks.h"

#include "diagnostics/log/logservice.h"
#include "platform/prefs.h"
#include "platform/signalwait.h"

#include <QPointer>
#include <QSet>

namespace tarvolen {

namespace {
const QString kTag = QStringLiteral("achievements");

// The stored list, or none when it was never written or is not a list of ids.
// QSettings' INI form writes a one-element list as a plain text and an empty
// list as an invalid value, so both read back as lists here.
std::optional<QStringList> readStoredUnlocked()
{
    Prefs &p = Prefs::instance();
    if (!p.contains(kUnlockedPrefKey))
        return std::nullopt;
    const QVariant v = p.value(kUnlockedPrefKey);
    if (!v.isValid())
        return QStringList();
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList();
    if (v.typeId() == QMetaType::QString && achievementIds().contains(v.toString()))
        return QStringList{v.toString()};
    logWarn(kTag, QStringLiteral("список открытых достижений не читается, записан заново"));
    return std::nullopt;
}
} // namespace

AchievementService &AchievementService::instance()
{
    static AchievementService s;
    return s;
}

AchievementService::AchievementService() { resetForTest(); }

void AchievementService::resetForTest()
{
    evaluate = [] { return evaluateAchievements(); };
    m_running = false;
}

QCoro::Task<QList<Achievement>> AchievementService::checkNewlyUnlocked()
{
    while (m_running)
        co_await waitForSignal(this, &AchievementService::checkFinished);
    m_running = true;
    struct Release
    {
        AchievementService *s;
        ~Release()
        {
            s->m_running = false;
            Q_EMIT s->checkFinished();
        }
    } release{this};

    const auto run = evaluate;
    const QList<Achievement> all = co_await run();
    QStringList unlocked;
    for (const Achievement &a : all) {
        if (a.unlocked())
            unlocked.append(a.id);
    }
    const std::optional<QStringList> stored = readStoredUnlocked();
    if (!stored) {
        Prefs::instance().setValue(kUnlockedPrefKey, unlocked);
        co_return QList<Achievement>();
    }
    const QSet<QString> before(stored->cbegin(), stored->cend());
    QList<Achievement> newly;
    for (const Achievement &a : all) {
        if (a.unlocked() && !before.contains(a.id))
            newly.append(a);
    }
    if (!newly.isEmpty())
        Prefs::instance().setValue(kUnlockedPrefKey, unlocked);
    co_return newly;
}

QString announcementText(const QList<Achievement> &newly)
{
    QStringList names;
    for (const Achievement &a : newly)
        names.append(QStringLiteral("«") + a.title + QStringLiteral("»"));
    const QString joined = names.join(QStringLiteral(", "));
    if (newly.size() == 1)
        return QStringLiteral("Достижение: ") + joined + QStringLiteral(" — ") + newly.first().description
            + QStringLiteral(".");
    return QStringLiteral("Сразу ") + QString::number(newly.size()) + QStringLiteral(" достижения: ") + joined
        + QStringLiteral(".");
}

std::function<void(const QList<Achievement> &)> &achievementMascotHook()
{
    static std::function<void(const QList<Achievement> &)> hook;
    return hook;
}

QCoro::Task<void> announceUnlockedAchievements(AnnouncementTarget target)
{
    try {
        const QList<Achievement> newly = co_await AchievementService::instance().checkNewlyUnlocked();
        if (newly.isEmpty())
            co_return;
        const QString text = announcementText(newly);
        co_await target.postMessage(text);
        if (auto &hook = achievementMascotHook())
            hook(newly);
        if (target.mounted && target.mounted() && target.showToasts)
            target.showToasts(newly);
    } catch (...) {
        // A failed evaluation, preference write or message just means no announcement this time.
    }
}

} // namespace tarvolen
