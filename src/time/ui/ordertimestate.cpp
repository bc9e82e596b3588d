#include "ordertimestate.h"

#include "time/ordertimer.h"
#include "time/timerwatch.h"
#include "time/worksessions.h"

#include "data/datachange.h"
#include "diagnostics/log/detached.h"
#include "money/orderfinance.h"
#include "orders/ui/ordercard.h"
#include "platform/clock.h"
#include "ui/datetexts.h"
#include "ui/format/moneyformat.h"
#include "ui/overlayhost.h"

namespace tarvolen {

namespace {

const QString kTimeTag = QStringLiteral("track");

std::function<QString()> &greetingSource()
{
    static std::function<QString()> source;
    return source;
}

QString textOrEmpty(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

} // namespace

void OrderTimeState::setGreetingNameSource(std::function<QString()> source) { greetingSource() = std::move(source); }

OrderTimeState::OrderTimeState(QObject *parent)
    : QObject(parent)
{
    m_ticker.setInterval(1000);
    connect(&m_ticker, &QTimer::timeout, this, &OrderTimeState::changed);
    // Other screens' writes (focus mode, the assistant, sync) and the
    // heartbeat's close come back here.
    connect(&DataVersion::instance(), &DataVersion::changed, this, [this] { reload(); });
    connect(&WorkTimerWatch::instance(), &WorkTimerWatch::sessionClosed, this, [this] { reload(); });
}

OrderTimeState::~OrderTimeState() { *m_alive = false; }

void OrderTimeState::setOrderId(double id)
{
    const qint64 next = id > 0 ? qint64(id) : 0;
    if (next == m_orderId)
        return;
    m_orderId = next;
    Q_EMIT orderIdChanged();
    reload();
}

void OrderTimeState::setOrder(const QVariantMap &order)
{
    m_order = order;
    Q_EMIT orderChanged();
    Q_EMIT changed();
}

void OrderTimeState::reload() { runDetached(loadWorkTime(), kTimeTag, QStringLiteral("время заказа не загрузилось")); }

QString OrderTimeState::memberName()
{
    if (m_memberName.isEmpty() && greetingSource())
        m_memberName = greetingSource()().trimmed();
    return m_memberName;
}

QCoro::Task<void> OrderTimeState::loadWorkTime()
{
    const std::optional<qint64> orderId = id();
    if (!orderId)
        co_return;
    const std::shared_ptr<bool> alive = m_alive;
    OrderWorkTime time = co_await orderWorkTime(*orderId);
    std::optional<Row> running = co_await runningWorkSession();
    if (!*alive)
        co_return;
    // Another order's timer is not shown here.
    if (running && running->value(QStringLiteral("taskId")).toLongLong() != *orderId)
        running.reset();
    memberName();
    m_totalSeconds = time.totalSeconds;
    m_running = running;
    m_stageTotals = std::move(time.stages);
    if (m_running) {
        const QVariant index = m_running->value(QStringLiteral("stageIndex"));
        m_stageIndex = index.isNull() ? std::nullopt : std::optional<int>(index.toInt());
        m_stageTitle = textOrEmpty(m_running->value(QStringLiteral("stageTitle")));
    }
    m_loaded = true;
    restartTicker();
    Q_EMIT changed();
}

void OrderTimeState::restartTicker()
{
    m_ticker.stop();
    if (m_running)
        m_ticker.start();
}

qint64 OrderTimeState::displayedSeconds() const
{
    return displayedWorkSeconds(m_totalSeconds, m_running, Clock::instance().now());
}

QString OrderTimeState::figureText() const
{
    return m_running ? formatTimerClock(displayedSeconds()) : formatDurationShort(displayedSeconds());
}

QString OrderTimeState::figureCaption() const
{
    if (m_running)
        return QStringLiteral("Идёт запись времени");
    return displayedSeconds() != 0 ? QStringLiteral("Всего за заказом") : QStringLiteral("Время ещё не записано");
}

QString OrderTimeState::stageLabel() const { return m_stageTitle.isEmpty() ? kWholeOrderStage : m_stageTitle; }

QString OrderTimeState::rateText() const
{
    const double rate = orderHourRate(computeOrderIncome(m_order), displayedSeconds());
    return rate > 0 ? QStringLiteral("≈ ") + formatMoney(rate) + QStringLiteral("/час по нашему доходу") : QString();
}

QVariantList OrderTimeState::stageTotals() const
{
    QVariantList out;
    for (const Row &r : m_stageTotals)
        out.append(QVariantMap{{QStringLiteral("label"), r.value(QStringLiteral("stage"))},
                               {QStringLiteral("value"), formatDurationShort(r.value(QStringLiteral("seconds")).toLongLong())}});
    return out;
}

bool OrderTimeState::showStageTotals() const
{
    if (m_stageTotals.isEmpty())
        return false;
    return !(m_stageTotals.size() == 1 && m_stageTotals.first().value(QStringLiteral("stage")).toString() == kWholeOrderStage);
}

QString OrderTimeState::manualCaption() const
{
    return m_stageTitle.isEmpty() ? QStringLiteral("Запишем на весь заказ")
                                  : QStringLiteral("Запишем на этап «") + m_stageTitle + QStringLiteral("»");
}

QVariantList OrderTimeState::stageOptions() const
{
    const QList<TimerStageOption> options =
        timerStageOptions(decodeChecklist(m_order.value(QStringLiteral("checklist")).toString()).stages);
    QVariantList out;
    for (int i = 0; i < options.size(); ++i)
        out.append(QVariantMap{{QStringLiteral("row"), i},
                               {QStringLiteral("title"), options[i].title},
                               {QStringLiteral("chosen"), options[i].index == m_stageIndex}});
    return out;
}

void OrderTimeState::chooseStage(int row)
{
    // The stage of a running session is the one it records.
    if (m_running)
        return;
    const QList<TimerStageOption> options =
        timerStageOptions(decodeChecklist(m_order.value(QStringLiteral("checklist")).toString()).stages);
    if (row < 0 || row >= options.size())
        return;
    m_stageIndex = options[row].index;
    m_stageTitle = options[row].index ? options[row].title : QString();
    Q_EMIT changed();
}

void OrderTimeState::toggle()
{
    if (m_busy || !id())
        return;
    runDetached(toggleWorkTimer(), kTimeTag, QStringLiteral("таймер не переключился"));
}

QCoro::Task<void> OrderTimeState::toggleWorkTimer()
{
    const std::optional<qint64> orderId = id();
    if (!orderId || m_busy)
        co_return;
    const std::shared_ptr<bool> alive = m_alive;
    m_busy = true;
    Q_EMIT changed();
    try {
        if (!m_running) {
            const QString member = memberName();
            // Named first: GCC 12 destroys temporaries inside co_await twice.
            QCoro::Task<qint64> starting = startWorkTimer(*orderId, member.isEmpty() ? QString() : member, m_stageIndex,
                                                          m_stageTitle.isEmpty() ? QString() : m_stageTitle);
            co_await std::move(starting);
        } else {
            // False when it had ended elsewhere: the reload below shows how it stands.
            co_await stopWorkSession(m_running->value(QStringLiteral("id")).toLongLong());
        }
    } catch (...) {
        if (*alive) {
            m_busy = false;
            Q_EMIT changed();
        }
        throw;
    }
    if (!*alive)
        co_return;
    m_busy = false;
    co_await loadWorkTime();
}

QString OrderTimeState::submitManualHours(const QString &hoursText, const QString &minutesText, const QDate &day)
{
    if (!id())
        return {};
    const std::optional<qint64> seconds = manualHoursSeconds(hoursText, minutesText);
    if (!seconds)
        return kManualHoursEmpty;
    const qint64 s = *seconds;
    runDetached(
        [this, s, day, alive = m_alive]() -> QCoro::Task<void> {
            const qint64 rowId = co_await addManualHours(s, day);
            if (!*alive || rowId == 0)
                co_return;
            OverlayHost::instance().showUndoSnackBarVia(QStringLiteral("Записано ") + formatDurationShort(s), [this, rowId, alive] {
                runDetached(
                    [this, rowId, alive]() -> QCoro::Task<void> {
                        co_await deleteWorkSession(rowId);
                        if (*alive)
                            co_await loadWorkTime();
                        notifyDataChanged();
                    },
                    kTimeTag, QStringLiteral("вписанные часы не убраны"));
            });
        },
        kTimeTag, QStringLiteral("часы не записаны"));
    return {};
}

QCoro::Task<qint64> OrderTimeState::addManualHours(qint64 seconds, QDate day)
{
    const std::optional<qint64> orderId = id();
    if (!orderId)
        co_return 0;
    const std::shared_ptr<bool> alive = m_alive;
    WorkSessionExtras extras;
    extras.stageIndex = m_stageIndex;
    extras.endedAt = manualHoursEnd(day.isValid() ? day : Clock::instance().now().date(), Clock::instance().now());
    extras.note = kManualHoursNote;
    const QString stage = m_stageTitle.isEmpty() ? QString() : m_stageTitle;
    QCoro::Task<qint64> recording = recordWorkSession(*orderId, seconds, stage, extras);
    const qint64 rowId = co_await std::move(recording);
    if (*alive)
        co_await loadWorkTime();
    notifyDataChanged();
    co_return rowId;
}

QString OrderTimeState::dayRowText(const QDate &day) const { return QStringLiteral("День: ") + dayMonthText(day); }

QDate OrderTimeState::today() const { return Clock::instance().now().date(); }

QVariantMap OrderTimeState::focusPageProperties()
{
    const QString title = textOrEmpty(m_order.value(QStringLiteral("title")));
    const QString member = memberName();
    // As the focus page takes them: -1 for the whole order, empty texts for none.
    return QVariantMap{{QStringLiteral("orderId"), double(m_orderId)},
                       {QStringLiteral("orderTitle"), title.isEmpty() ? QStringLiteral("Заказ") : title},
                       {QStringLiteral("stageIndex"), m_stageIndex.value_or(-1)},
                       {QStringLiteral("stageTitle"), m_stageTitle},
                       {QStringLiteral("memberName"), member}};
}

} // namespace tarvolen
