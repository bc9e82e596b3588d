#pragma once

#include "pulsefigures.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <functional>
#include <optional>

namespace tarvolen {

// What the pulse and the "Сейчас важно" page read of subsystems that sit
// above them or are still to come. The app fills each it has; an empty one
// answers none: no chats, no notice, no update, no news, the own workspace,
// no quick answer.
struct PulseSources
{
    // Chat rows {title, lastPreview, unread}, latest activity first.
    std::function<QCoro::Task<QVariantList>()> listChatsWithUnread;
    std::function<std::optional<PulseNotice>()> remoteNotice;
    std::function<QString()> availableUpdateVersion;
    std::function<QList<PulseNewsItem>()> news;
    std::function<void()> refreshNewsIfStale;
    std::function<bool()> teamWorkspace;
    std::function<QString()> teamName;
    std::function<QCoro::Task<std::optional<QString>>(QString)> answerQuickQuestion;

    static PulseSources &instance();
    static void reset();
};

// Raised by whoever fills a source above when what it answers changed (the
// remote configuration's revision, the update, the news feed).
class PulseFeeds : public QObject
{
    Q_OBJECT
public:
    static PulseFeeds &instance();
    void announce() { Q_EMIT changed(); }
Q_SIGNALS:
    void changed();

private:
    PulseFeeds() = default;
};

// The sources read once, none where nothing is plugged in.
QCoro::Task<QVariantList> pulseChatsWithUnread();
std::optional<PulseNotice> pulseRemoteNotice();
QString pulseUpdateVersion();
QList<PulseNewsItem> pulseNews();
bool pulseTeamWorkspace();
QString pulseTeamName();
QCoro::Task<std::optional<QString>> pulseQuickAnswer(QString question);

// The answer shown when no quick answer came.
QString quickQuestionFallback();

} // namespace tarvolen
