#include "alarmplanner.h"

#include "alarmplan.h"
#include "notificationids.h"
#include "notificationservice.h"

#include "data/databaseservice.h"
#include "data/datachange.h"
#include "diagnostics/log/detached.h"
#include "diagnostics/log/logservice.h"
#include "orders/orderalarmhook.h"
#include "platform/clock.h"
#include "platform/isotime.h"
#include "platform/prefs.h"
#include "platform/signalwait.h"
#include "ui/datetexts.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

namespace tarvolen {

namespace {

const QString kTag = QStringLiteral("alarms");
constexpr int kCancelsPerTurn = 200;
constexpr int kRowsPerHashTurn = 250;

class PlannerState : public QObject
{
    Q_OBJECT
public:
    bool running = false;
    bool queued = false;
    bool queuedAlways = false;
    quint64 started = 0;  // passes begun
    quint64 finished = 0; // passes ended, whichever way
    QString completed;    // fingerprint of the last complete pass of this process
    NextUpCandidate nextUp;
    QPointer<QTimer> debounce;
    QMetaObject::Connection watch;

Q_SIGNALS:
    void passFinished();
};

PlannerState &state()
{
    static PlannerState *s = new PlannerState;
    return *s;
}

// Lets the event loop run (input, painting) before the pass goes on.
QCoro::Task<void> nextEventLoopTurn()
{
    QTimer turn;
    turn.setSingleShot(true);
    turn.start(0);
    co_await waitForSignal(&turn, &QTimer::timeout);
}

QCoro::Task<void> runPass(AlarmPlanner::Resync mode)
{
    PlannerState &s = state();
    try {
        s.nextUp = NextUpCandidate();
        const Rows rows = co_await DatabaseService::instance().listReminderSourceRows();
        co_await nextEventLoopTurn();
        const QDateTime now = toLocalInstant(Clock::instance().now());
        AlarmFingerprint hasher(now);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            hasher.addRow(rows.at(i));
            if ((i + 1) % kRowsPerHashTurn == 0)
                co_await nextEventLoopTurn();
        }
        const QString fingerprint = hasher.result();
        if (mode == AlarmPlanner::Resync::IfChanged && fingerprint == s.completed) {
            logInfo(kTag, QStringLiteral("перевешивание не нужно: данные не менялись"));
            co_return;
        }
        NotificationService &service = NotificationService::instance();
        co_await service.initNotifications();
        const AlarmSwitches switches = AlarmSwitches::read();
        const qint64 nowMs = now.toMSecsSinceEpoch();
        NextUpCandidate nextUp;
        QSet<qint64> seen;
        seen.reserve(rows.size());
        int dates = 0;
        int steps = 0;
        for (const Row &row : rows) {
            const qint64 id = row.value(QStringLiteral("id")).toLongLong();
            seen.insert(id);
            const RowAlarmPlan plan = planRowAlarms(row, switches, now, nextUp);
            QSet<NotificationKey> wanted;
            wanted.reserve(plan.alarms.size());
            for (const PlannedAlarm &a : plan.alarms) {
                wanted.insert(a.key);
                if (a.at.toMSecsSinceEpoch() >= nowMs)
                    co_await service.scheduleNotification(a.key, a.title, a.body, a.at, QString(), a.loud);
            }
            // What this row no longer asks for: finished, a cleared date, an old step slot, a switch off.
            for (const NotificationKey &key : service.recordAlarmKeys(id))
                if (!wanted.contains(key))
                    co_await service.cancelNotification(key);
            dates += plan.dates;
            steps += plan.steps;
            co_await nextEventLoopTurn();
        }
        // Rows gone from the list (trashed, deleted): all they had.
        int cancelled = 0;
        for (const qint64 record : service.recordsWithAlarms()) {
            if (seen.contains(record))
                continue;
            for (const NotificationKey &key : service.recordAlarmKeys(record)) {
                co_await service.cancelNotification(key);
                if (++cancelled % kCancelsPerTurn == 0)
                    co_await nextEventLoopTurn();
            }
        }
        s.nextUp = nextUp;
        co_await AlarmPlanner::updateNextUpLine();
        s.completed = fingerprint;
        // A write makes the store sync its file on the next turn: only when it changed.
        if (Prefs::instance().string(AlarmPlanner::kFingerprintKey) != fingerprint)
            Prefs::instance().setValue(AlarmPlanner::kFingerprintKey, fingerprint);
        logInfo(kTag, QStringLiteral("перевешено при старте: сроков ") + QString::number(dates)
                          + QStringLiteral(", этапов ") + QString::number(steps));
    } catch (const std::exception &e) {
        logError(kTag, QStringLiteral("перевешивание будильников сорвалось"), ErrorInfo::fromException(e));
    } catch (...) {
        logError(kTag, QStringLiteral("перевешивание будильников сорвалось"));
    }
}

} // namespace

QCoro::Task<void> AlarmPlanner::resyncAllAlarms(Resync mode)
{
    PlannerState &s = state();
    if (s.running) {
        // The running pass may have read the rows before this change: one more follows it.
        s.queued = true;
        s.queuedAlways = s.queuedAlways || mode == Resync::Always;
        const quint64 target = s.started + 1;
        while (s.finished < target)
            co_await waitForSignal(&s, &PlannerState::passFinished);
        co_return;
    }
    s.running = true;
    Resync next = mode;
    for (;;) {
        ++s.started;
        co_await runPass(next);
        ++s.finished;
        if (!s.queued)
            break;
        next = s.queuedAlways ? Resync::Always : Resync::IfChanged;
        s.queued = false;
        s.queuedAlways = false;
        Q_EMIT s.passFinished();
    }
    s.running = false;
    Q_EMIT s.passFinished();
}

void AlarmPlanner::watchDataChanges()
{
    PlannerState &s = state();
    if (s.watch)
        return;
    if (!s.debounce) {
        s.debounce = new QTimer(&s);
        s.debounce->setSingleShot(true);
        s.debounce->setInterval(kChangeDebounceMs);
        QObject::connect(s.debounce, &QTimer::timeout, &s, [] {
            runDetached(resyncAllAlarms(Resync::IfChanged), kTag);
        });
    }
    s.watch = QObject::connect(&DataVersion::instance(), &DataVersion::changed, &s, [] {
        if (state().debounce)
            state().debounce->start();
    });
}

QCoro::Task<int> AlarmPlanner::scheduleOrderStageAlarms(qint64 id, QString orderTitle, QString deadline,
                                                        QString checklist)
{
    NotificationService &service = NotificationService::instance();
    co_await service.initNotifications();
    const QDateTime now = toLocalInstant(Clock::instance().now());
    const QList<DatedStep> steps = datedOpenSteps(checklistSteps(checklist), deadline);
    int count = 0;
    for (const DatedStep &step : steps) {
        if (step.at < now)
            continue;
        co_await service.scheduleStageAlarm(id, step.slot, orderTitle, step.title, step.at);
        state().nextUp.offer(step.at, QStringLiteral("Этап: ") + step.title);
        ++count;
    }
    co_return count;
}

QCoro::Task<void> AlarmPlanner::updateNextUpLine()
{
    NotificationService &service = NotificationService::instance();
    const NextUpCandidate next = state().nextUp;
    if (!NotificationService::readNotifySwitch(QStringLiteral("notif_next_up")) || !next.at.isValid()) {
        co_await service.hideNextUpLine();
        co_return;
    }
    co_await service.showNextUpLine(next.text, formatDateTimeLong(toIsoLocal(next.at)));
}

QDateTime AlarmPlanner::nextUpAt() { return state().nextUp.at; }
QString AlarmPlanner::nextUpText() { return state().nextUp.text; }

QCoro::Task<bool> AlarmPlanner::scheduleOrderStepAlarms(qint64 id, QString orderTitle, QString deadline,
                                                        QList<QVariantMap> steps)
{
    NotificationService &service = NotificationService::instance();
    co_await service.cancelStageAlarms(id);
    const QString title = orderTitle.isEmpty() ? QStringLiteral("Заказ") : orderTitle;
    const QDateTime now = toLocalInstant(Clock::instance().now());
    const QList<DatedStep> dated = datedOpenSteps(steps, deadline);
    bool any = false;
    for (const DatedStep &step : dated) {
        if (step.at < now)
            continue;
        const bool set = co_await service.scheduleStageAlarm(id, step.slot, title, step.title, step.at);
        any = any || set;
    }
    co_return any;
}

QCoro::Task<bool> AlarmPlanner::saveOrderDeadline(qint64 id, QString title, QString deadline, QList<QVariantMap> steps)
{
    const QString name = title.isEmpty() ? QStringLiteral("Заказ") : title;
    const bool stepsSet = co_await scheduleOrderStepAlarms(id, name, deadline, std::move(steps));
    const bool deadlineSet = co_await NotificationService::instance().scheduleDeadlineAlarms(id, name, deadline);
    runDetached(resyncAllAlarms(), kTag);
    co_return stepsSet || deadlineSet;
}

QCoro::Task<bool> AlarmPlanner::saveOrderStartDate(qint64 id, QString title, QString datetime, QString location)
{
    const QString name = title.isEmpty() ? QStringLiteral("Заказ") : title;
    const bool set = co_await NotificationService::instance().scheduleStartAlarms(id, name, datetime, location);
    runDetached(resyncAllAlarms(), kTag);
    co_return set;
}

QCoro::Task<void> AlarmPlanner::cancelOrderAlarms(qint64 id)
{
    co_await NotificationService::instance().cancelOrderAlarms(id);
}

QCoro::Task<bool> AlarmPlanner::schedulePersonalTaskReminder(qint64 id, QString title, QString datetime)
{
    NotificationService &service = NotificationService::instance();
    if (datetime.isEmpty()) {
        co_await service.cancelOrderAlarms(id);
        co_return false;
    }
    const bool set = co_await service.scheduleStartAlarms(id, title, datetime);
    co_return set;
}

void AlarmPlanner::installOrderAlarmHook()
{
    OrderAlarmHook &hook = OrderAlarmHook::instance();
    // Plain lambdas handing back the tasks of static functions: nothing of theirs lives on in the task.
    hook.stepsChanged = [](qint64 id, QString title, QString deadline, QList<QVariantMap> steps) {
        return scheduleOrderStepAlarms(id, std::move(title), std::move(deadline), std::move(steps));
    };
    hook.deadlineSaved = [](qint64 id, QString title, QString deadline, QList<QVariantMap> steps) {
        return saveOrderDeadline(id, std::move(title), std::move(deadline), std::move(steps));
    };
    hook.startSaved = [](qint64 id, QString title, QString datetime, QString location) {
        return saveOrderStartDate(id, std::move(title), std::move(datetime), std::move(location));
    };
    hook.trashed = [](qint64 id) { return cancelOrderAlarms(id); };
}

bool AlarmPlanner::resyncRunning() { return state().running; }

void AlarmPlanner::resetForTest()
{
    PlannerState &s = state();
    s.completed.clear();
    s.nextUp = NextUpCandidate();
    s.queued = false;
    s.queuedAlways = false;
    if (s.watch)
        QObject::disconnect(s.watch);
    s.watch = {};
    if (s.debounce)
        s.debounce->stop();
}

} // namespace tarvolen

#include "alarmplanner.moc"
