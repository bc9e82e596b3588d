#include "timereportcardstate.h"

#include "diagnostics/log/detached.h"
#include "money/businessadvice.h"
#include "platform/clock.h"
#include "ui/datetexts.h"
#include "ui/format/moneyformat.h"

#include <algorithm>

namespace tarvolen {

TimeReportCardState::TimeReportCardState(QObject *parent)
    : QObject(parent)
{
}

TimeReportCardState::~TimeReportCardState() { *m_alive = false; }

void TimeReportCardState::componentComplete() { runDetached(loadTimeReport(), QStringLiteral("track")); }

QCoro::Task<void> TimeReportCardState::loadTimeReport()
{
    std::shared_ptr<bool> alive = m_alive;
    QCoro::Task<TimeReportFigures> loading = loadTimeReportFigures(Clock::instance().now().toLocalTime());
    TimeReportFigures f = co_await std::move(loading);
    // A load that ends after the card went away changes nothing.
    if (!*alive)
        co_return;
    m_figures = std::move(f);
    m_loading = false;
    Q_EMIT changed();
}

double TimeReportCardState::focusShare(qint64 sessions, qint64 interrupted)
{
    if (sessions <= 0)
        return 0;
    const qint64 k = std::clamp<qint64>(interrupted, 0, sessions);
    return double(sessions - k) / double(sessions);
}

QString TimeReportCardState::totalText() const { return formatDurationShort(m_figures.totalSeconds); }

QVariantList TimeReportCardState::tiles() const
{
    const auto tile = [](const char *key, const QString &label, const QString &value, const QString &note) {
        return QVariantMap{{QStringLiteral("key"), QString::fromLatin1(key)},
                           {QStringLiteral("label"), label},
                           {QStringLiteral("value"), value},
                           {QStringLiteral("note"), note}};
    };
    const double rate = m_figures.medianHourRate;
    const qint64 n = m_figures.focusSessions;
    return {
        tile("week", QStringLiteral("За неделю"), formatDurationShort(m_figures.weekSeconds), {}),
        tile("rate", QStringLiteral("Ставка часа"), rate > 0 ? formatMoney(rate) + QStringLiteral("/ч") : QStringLiteral("—"),
             rate > 0 ? QStringLiteral("медиана") : QStringLiteral("нужен час учёта")),
        tile("focus", QStringLiteral("Фокус"), n > 0 ? formatShare(focusShare(n, m_figures.interruptedFocus)) : QStringLiteral("—"),
             n > 0 ? QString::number(n) + QStringLiteral(" сессий") : QStringLiteral("нет сессий")),
    };
}

QVariantList TimeReportCardState::topOrders() const
{
    qint64 sum = 0;
    for (const OrderTimeRow &r : m_figures.topOrders)
        sum += std::max<qint64>(0, r.seconds);
    QVariantList out;
    for (const OrderTimeRow &r : m_figures.topOrders)
        out.append(QVariantMap{{QStringLiteral("taskId"), r.taskId},
                               {QStringLiteral("title"), r.title.isEmpty() ? QStringLiteral("Без названия") : r.title},
                               {QStringLiteral("duration"), formatDurationShort(r.seconds)},
                               {QStringLiteral("seconds"), r.seconds},
                               {QStringLiteral("share"), sum < 1 ? 0.0 : double(std::max<qint64>(0, r.seconds)) / double(sum)}});
    return out;
}

} // namespace tarvolen
