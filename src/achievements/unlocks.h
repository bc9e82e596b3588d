#pragma once

#include "achievements.h"

#include <QObject>
#include <functional>
#include <optional>

namespace tarvolen {

inline const QString kUnlockedPrefKey = QStringLiteral("achievements_unlocked_v2");

// Finds the achievements reached since the last announcement. Checks run one
// at a time: a check asked for while another runs waits for it, so two
// overlapping ones (a message answered while a draft is applied) never both
// find the same new ids.
class AchievementService : public QObject
{
    Q_OBJECT
public:
    static AchievementService &instance();

    // The newly reached achievements in catalogue order; the first evaluation
    // ever stores what is reached and answers none.
    QCoro::Task<QList<Achievement>> checkNewlyUnlocked();

    // The evaluation a check runs; tests put a slow or failing one here.
    std::function<QCoro::Task<QList<Achievement>>()> evaluate;

    void resetForTest();

Q_SIGNALS:
    void checkFinished();

private:
    AchievementService();
    bool m_running = false;
};

// "Достижение: «…» — ….", or "Сразу N достижения: «…», «…»." for several.
QString announcementText(const QList<Achievement> &newly);

// Where an announcement goes: the assistant conversation (a bot message), and
// the toasts while the screen that asked is still mounted.
struct AnnouncementTarget
{
    std::function<QCoro::Task<void>(QString text)> postMessage;
    std::function<bool()> mounted;
    std::function<void(const QList<Achievement> &)> showToasts;
};

// Never fails: whatever goes wrong means no message and no toast this time.
QCoro::Task<void> announceUnlockedAchievements(AnnouncementTarget target);

// Called with every announcement's achievements once the message is written;
// the mascot plugs its reaction in here.
std::function<void(const QList<Achievement> &)> &achievementMascotHook();

} // namespace tarvolen
