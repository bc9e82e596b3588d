#include "timerwatch.h"

#include "serialqueue.h"
#include "worksessions.h"

#include "data/databaseservice.h"
#include "diagnostics/log/detached.h"
#include "diagnostics/log/logservice.h"
#include "platform/clock.h"
#include "platform/isotime.h"
#include "platform/prefs.h"
#include "platform/sleepwatch.h"
#include "ui/datetexts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tarvolen {

namespace {

const QString kTrackTag = QStringLiteral("track");

QJsonObject toJson(const TimerStopNotice &n)
{
    return QJsonObject{{QStringLiteral("sessionId"), QString::number(n.sessionId)},
                       {QStringLiteral("taskId"), QString::number(n.taskId)},
                       {QStringLiteral("title"), n.title},
                       {QStringLiteral("body"), n.body}};
}

TimerStopNotice fromJson(const QJsonObject &o)
{
    TimerStopNotice n;
    n.sessionId = o.value(QStringLiteral("sessionId")).toString().toLongLong();
    n.taskId = o.value(QStringLiteral("taskId")).toString().toLongLong();
    n.title = o.value(QStringLiteral("title")).toString();
    n.body = o.value(QStringLiteral("body")).toString();
    return n;
}

void storeNotices(const QList<TimerStopNotice> &notices)
{
    Prefs &p = Prefs::instance();
    if (notices.isEmpty()) {
        p.remove(kTimerNoticesKey);
    } else {
        QJsonArray a;
        for (const TimerStopNotice &n : notices)
            a.append(toJson(n));
        p.setValue(kTimerNoticesKey, QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact)));
    }
    p.sync();
}

void writeHeartbeat(const QDateTime &at)
{
    Prefs::instance().setValue(kRunningHeartbeatKey, toIsoLocal(at));
    Prefs::instance().sync();
}

QString orderTitle(Database &db, const QVariant &taskId)
{
    const Rows rows = db.rawQuery(QStringLiteral("SELECT title FROM notes WHERE id = ?"), {taskId});
    const QVariant t = firstValue(rows, QStringLiteral("title"));
    return t.isNull() ? QString() : t.toString();
}

} // namespace

TimerStopNotice timerStopNotice(qint64 sessionId, qint64 taskId, const QString &orderTitle, TimerStopCause cause,
                                const QDateTime &stoppedAt, qint64 seconds, const QDateTime &now)
{
    TimerStopNotice n;
    n.sessionId = sessionId;
    n.taskId = taskId;
    const QString title = orderTitle.trimmed().isEmpty() ? QStringLiteral("Заказ") : orderTitle;
    n.title = QStringLiteral("Таймер остановлен: «") + title + QStringLiteral("»");
    if (!stoppedAt.isValid()) {
        n.body = QStringLiteral("Когда таймер перестал идти, неизвестно, поэтому время не записано. "
                                "Впишите часы в карточке заказа.");
        return n;
    }
    const QDateTime local = toLocalInstant(stoppedAt);
    const QString clock = local.time().toString(QStringLiteral("HH:mm"));
    const QString when = local.date() == toLocalInstant(now).date()
                             ? clock
                             : formatDayMonth(local.date()) + QStringLiteral(" в ") + clock;
    const QString what = cause == TimerStopCause::Slept ? QStringLiteral("Компьютер уснул в ")
                                                        : QStringLiteral("Приложение закрылось в ");
    n.body = what + when + QStringLiteral(" — после этого время не считалось. Записано ") + formatDurationShort(seconds)
             + QStringLiteral(". Если работали дальше, впишите часы в карточке заказа.");
    return n;
}

WorkTimerWatch::WorkTimerWatch()
{
    m_timer.setInterval(kBeatMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { runDetached(beat(), kTrackTag, QStringLiteral("сердцебиение таймера")); });
}

WorkTimerWatch &WorkTimerWatch::instance()
{
    static WorkTimerWatch *watch = new WorkTimerWatch;
    return *watch;
}

QList<TimerStopNotice> WorkTimerWatch::pendingNotices()
{
    QList<TimerStopNotice> out;
    const QString text = Prefs::instance().string(kTimerNoticesKey);
    if (text.isEmpty())
        return out;
    const QJsonArray a = QJsonDocument::fromJson(text.toUtf8()).array();
    for (const QJsonValue &v : a)
        if (v.isObject())
            out.append(fromJson(v.toObject()));
    return out;
}

std::optional<TimerStopNotice> WorkTimerWatch::closeAtHeartbeat(Database &db, TimerStopCause cause)
{
    const qint64 id = keptRunningSessionId();
    if (id == 0)
        return std::nullopt;
    Prefs &prefs = Prefs::instance();
    const QDateTime heartbeat = parseIsoDateTime(prefs.string(kRunningHeartbeatKey));
    auto forget = [&prefs] {
        prefs.remove(kRunningSessionIdKey);
        prefs.remove(kRunningHeartbeatKey);
        prefs.remove(kTimerAsleepKey);
        prefs.sync();
    };
    const Rows rows = db.rawQuery(QStringLiteral("SELECT * FROM work_sessions WHERE id = ? AND endedAt IS NULL"), {id});
    if (rows.isEmpty()) {
        // Ended elsewhere, or gone: nothing to close and nothing to tell.
        forget();
        return std::nullopt;
    }
    const Row row = rows.first();
    const QVariant startedAt = row.value(QStringLiteral("startedAt"));
    const QDateTime start = parseIsoDateTime(startedAt.isNull() ? QString() : startedAt.toString());
    if (!start.isValid()) {
        forget();
        return std::nullopt;
    }
    // Never before the start (a clock set back): then 0 s at the start.
    const QDateTime end = heartbeat.isValid() && heartbeat > start ? heartbeat : start;
    const qint64 seconds = std::max<qint64>(0, start.secsTo(end));
    const int changed = db.rawUpdate(
        QStringLiteral("UPDATE work_sessions SET endedAt = ?, seconds = ? WHERE id = ? AND endedAt IS NULL"),
        {toIsoLocal(end), seconds, id});
    forget();
    if (changed == 0)
        return std::nullopt;
    const QVariant taskId = row.value(QStringLiteral("taskId"));
    TimerStopNotice notice = timerStopNotice(id, taskId.toLongLong(), orderTitle(db, taskId), cause,
                                             heartbeat.isValid() ? end : QDateTime(), seconds, Clock::instance().now());
    QList<TimerStopNotice> pending = pendingNotices();
    pending.append(notice);
    storeNotices(pending);
    logInfo(kTrackTag, QStringLiteral("таймер закрыт по сердцебиению: ") + toIsoLocal(end) + QStringLiteral(", ")
                      + QString::number(seconds) + QStringLiteral(" с"));
    Q_EMIT sessionClosed(id, notice.taskId);
    return notice;
}

QCoro::Task<void> WorkTimerWatch::tellPending()
{
    if (!m_tell || m_telling)
        co_return;
    m_telling = true;
    try {
        for (;;) {
            const QList<TimerStopNotice> pending = pendingNotices();
            if (pending.isEmpty())
                break;
            const TimerStopNotice first = pending.first();
            // Off the list before it is told: a tell that fails is not repeated at every start.
            QList<TimerStopNotice> rest = pending.mid(1);
            storeNotices(rest);
            QCoro::Task<void> telling = m_tell(first);
            co_await std::move(telling);
        }
    } catch (...) {
        m_telling = false;
        throw;
    }
    m_telling = false;
}

QCoro::Task<void> WorkTimerWatch::closeLeftRunning()
{
    {
        SerialQueue::Ticket turn = co_await workTimerQueue().acquire();
        auto db = co_await DatabaseService::instance().getDatabase();
        const TimerStopCause cause =
            Prefs::instance().boolean(kTimerAsleepKey, false) ? TimerStopCause::Slept : TimerStopCause::AppClosed;
        closeAtHeartbeat(*db, cause);
    }
    co_await tellPending();
}

void WorkTimerWatch::start(SleepWatch &watch)
{
    stop();
    m_watch = &watch;
    m_connections << connect(&watch, &SleepWatch::aboutToSleep, this, [this] { onAboutToSleep(); });
    m_connections << connect(&watch, &SleepWatch::resumed, this,
                             [this] { runDetached(closeAfterSleep(), kTrackTag, QStringLiteral("закрытие таймера после сна")); });
    watch.checkForSleep(); // the mark the next beat compares with
    m_timer.start();
}

void WorkTimerWatch::stop()
{
    m_timer.stop();
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_watch = nullptr;
}

void WorkTimerWatch::onAboutToSleep()
{
    if (keptRunningSessionId() == 0)
        return;
    Prefs::instance().setValue(kTimerAsleepKey, true);
    writeHeartbeat(Clock::instance().now());
}

QCoro::Task<void> WorkTimerWatch::closeAfterSleep()
{
    m_closing = true;
    try {
        SerialQueue::Ticket turn = co_await workTimerQueue().acquire();
        auto db = co_await DatabaseService::instance().getDatabase();
        closeAtHeartbeat(*db, TimerStopCause::Slept);
    } catch (...) {
        m_closing = false;
        throw;
    }
    m_closing = false;
    co_await tellPending();
}

QCoro::Task<void> WorkTimerWatch::beat()
{
    // The check first: after a sleep the heartbeat must stay where it was.
    if (m_watch && m_watch->checkForSleep())
        co_return;
    if (m_closing || keptRunningSessionId() == 0)
        co_return;
    writeHeartbeat(Clock::instance().now());
    co_return;
}

void WorkTimerWatch::closeOnExit()
{
    if (keptRunningSessionId() == 0)
        return;
    const std::shared_ptr<Database> db = DatabaseService::instance().openDatabaseIfReady();
    if (!db)
        return; // the next start closes it at the heartbeat
    TimerStopCause cause = TimerStopCause::AppClosed;
    if (Prefs::instance().boolean(kTimerAsleepKey, false) || (m_watch && m_watch->checkForSleep()))
        cause = TimerStopCause::Slept; // woke and closed before the wake was handled
    else
        writeHeartbeat(Clock::instance().now());
    closeAtHeartbeat(*db, cause);
}

void WorkTimerWatch::resetForTest()
{
    stop();
    m_tell = {};
    m_closing = false;
    m_telling = false;
}

} // namespace tarvolen
