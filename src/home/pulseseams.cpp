#include "pulseseams.h"

namespace tarvolen {

PulseSources &PulseSources::instance()
{
    static PulseSources sources;
    return sources;
}

void PulseSources::reset() { instance() = PulseSources{}; }

PulseFeeds &PulseFeeds::instance()
{
    static PulseFeeds *feeds = new PulseFeeds;
    return *feeds;
}

QCoro::Task<QVariantList> pulseChatsWithUnread()
{
    const auto source = PulseSources::instance().listChatsWithUnread;
    if (!source)
        co_return QVariantList{};
    QCoro::Task<QVariantList> task = source();
    QVariantList rows = co_await std::move(task);
    co_return rows;
}

std::optional<PulseNotice> pulseRemoteNotice()
{
    const auto &source = PulseSources::instance().remoteNotice;
    return source ? source() : std::nullopt;
}

QString pulseUpdateVersion()
{
    const auto &source = PulseSources::instance().availableUpdateVersion;
    return source ? source() : QString();
}

QList<PulseNewsItem> pulseNews()
{
    const auto &source = PulseSources::instance().news;
    return source ? source() : QList<PulseNewsItem>{};
}

bool pulseTeamWorkspace()
{
    const auto &source = PulseSources::instance().teamWorkspace;
    return source && source();
}

QString pulseTeamName()
{
    const auto &source = PulseSources::instance().teamName;
    return source ? source() : QString();
}

QCoro::Task<std::optional<QString>> pulseQuickAnswer(QString question)
{
    const auto source = PulseSources::instance().answerQuickQuestion;
    if (!source)
        co_return std::nullopt;
    QCoro::Task<std::optional<QString>> task = source(question);
    std::optional<QString> answer = co_await std::move(task);
    co_return answer;
}

QString quickQuestionFallback()
{
    return QString::fromUtf8("Это вопрос посложнее — открой ассистента, там полный разбор с учётом контекста.");
}

} // namespace tarvolen
