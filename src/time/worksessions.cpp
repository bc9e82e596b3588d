#include "worksessions.h"

#include "serialqueue.h"

#include "data/databaseservice.h"
#include "data/recordid.h"
#include "platform/clock.h"
#include "platform/isotime.h"
#include "platform/prefs.h"
#include "ui/format/moneyformat.h"

#include <QSet>
#include <algorithm>
#include <vector>
#include <cmath>

namespace tarvolen {

namespace {

const QString kSessionsTable = QStringLiteral("work_sessions");

// A stored length as SQL sums read it: synced junk (text, a real, a length of
// centuries) counts as 0 instead of failing the sum or swamping it.
#define SECONDS_EXPR "(CASE WHEN typeof(seconds) = 'integer' AND seconds BETWEEN -31622400000 AND 31622400000 " \
                     "THEN seconds ELSE 0 END)"
// A start that is a date: a junk start compares above any bound as text.
#define DATED_START "startedAt GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'"

QVariant textOrNull(const QString &s) { return s.isNull() ? QVariant() : QVariant(s); }
QVariant indexOrNull(const std::optional<int> &i) { return i ? QVariant(*i) : QVariant(); }

qint64 firstSeconds(const Rows &rows, const QString &column = QStringLiteral("s"))
{
    return wholeSecondsOf(firstValue(rows, column));
}

void keepRunningSession(qint64 id, const QString &heartbeat)
{
    Prefs &p = Prefs::instance();
    p.setValue(kRunningSessionIdKey, id);
    p.setValue(kRunningHeartbeatKey, heartbeat);
    p.remove(kTimerAsleepKey);
    // Written through: it matters most when the process dies next.
    p.sync();
}

void forgetRunningSession(qint64 id)
{
    Prefs &p = Prefs::instance();
    if (p.integer(kRunningSessionIdKey, 0) != id)
        return;
    p.remove(kRunningSessionIdKey);
    p.remove(kRunningHeartbeatKey);
    p.remove(kTimerAsleepKey);
    p.sync();
}

// Closes the row at `end` when it still runs; the seconds count from its
// start (never below 0). A row that is gone, finished, or whose start does not
// parse is left as it is.
bool closeAt(Database &db, qint64 id, const QDateTime &end)
{
    const Rows rows = db.rawQuery(QStringLiteral("SELECT startedAt FROM work_sessions WHERE id = ?"), {id});
    if (rows.isEmpty())
        return false;
    const QVariant startedAt = rows.first().value(QStringLiteral("startedAt"));
    const QDateTime start = parseIsoDateTime(startedAt.isNull() ? QString() : startedAt.toString());
    if (!start.isValid())
        return false;
    const qint64 elapsed = std::max<qint64>(0, start.secsTo(end));
    // Only a running row: one ended meanwhile (another start, the heartbeat
    // close, sync) keeps the end it has.
    const int changed = db.rawUpdate(
        QStringLiteral("UPDATE work_sessions SET endedAt = ?, seconds = ? WHERE id = ? AND endedAt IS NULL"),
        {toIsoLocal(end), elapsed, id});
    return changed > 0;
}

std::optional<Row> runningOn(Database &db)
{
    const qint64 id = keptRunningSessionId();
    if (id == 0)
        return std::nullopt;
    const Rows rows = db.rawQuery(QStringLiteral("SELECT * FROM work_sessions WHERE id = ? AND endedAt IS NULL"), {id});
    if (rows.isEmpty()) {
        forgetRunningSession(id);
        return std::nullopt;
    }
    return rows.first();
}

bool stopOn(Database &db, qint64 id)
{
    const bool closed = closeAt(db, id, Clock::instance().now());
    forgetRunningSession(id);
    return closed;
}

} // namespace

SerialQueue &workTimerQueue()
{
    static SerialQueue *queue = new SerialQueue;
    return *queue;
}

qint64 wholeSecondsOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return 0;
    bool ok = false;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Long:
        return v.toLongLong();
    case QMetaType::ULongLong:
    case QMetaType::ULong: {
        const qulonglong u = v.toULongLong();
        return u > qulonglong(std::numeric_limits<qint64>::max()) ? 0 : qint64(u);
    }
    default: {
        const qint64 whole = v.toString().trimmed().toLongLong(&ok);
        if (ok)
            return whole;
        const double d = v.toString().trimmed().toDouble(&ok);
        // Beyond 2^53 a double is no count of seconds.
        if (!ok || !std::isfinite(d) || std::fabs(d) > 9007199254740992.0)
            return 0;
        return qint64(std::trunc(d));
    }
    }
}

qint64 keptRunningSessionId() { return Prefs::instance().integer(kRunningSessionIdKey, 0); }

qint64 recordWorkSessionOn(Database &db, qint64 taskId, qint64 seconds, const QString &stageTitle,
                           const WorkSessionExtras &extras)
{
    if (seconds <= 0)
        return 0;
    const QDateTime now = Clock::instance().now();
    const QDateTime end = extras.endedAt.isValid() ? extras.endedAt : now;
    const QDateTime start = end.addSecs(-seconds);
    QString note = extras.note;
    if (note.isNull())
        note = extras.interruptions > 0 ? kInterruptedNotePrefix + QString::number(extras.interruptions) : kFocusNote;
    const qint64 id = newRecordId();
    db.rawInsert(QStringLiteral("INSERT INTO work_sessions (id, taskId, stageIndex, stageTitle, memberName, startedAt, "
                                "endedAt, seconds, note, createdAt) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {id, taskId, indexOrNull(extras.stageIndex), textOrNull(stageTitle), textOrNull(extras.memberName),
                  toIsoLocal(start), toIsoLocal(end), seconds, note, toIsoLocal(now)});
    return id;
}

QCoro::Task<qint64> recordWorkSession(qint64 taskId, qint64 seconds, QString stageTitle, WorkSessionExtras extras)
{
    if (seconds <= 0)
        co_return 0;
    auto db = co_await DatabaseService::instance().getDatabase();
    const qint64 id = recordWorkSessionOn(*db, taskId, seconds, stageTitle, extras);
    co_return id;
}

QCoro::Task<qint64> startWorkTimer(qint64 taskId, QString memberName, std::optional<int> stageIndex, QString stageTitle)
{
    SerialQueue::Ticket turn = co_await workTimerQueue().acquire();
    auto db = co_await DatabaseService::instance().getDatabase();
    if (const std::optional<Row> running = runningOn(*db))
        stopOn(*db, running->value(QStringLiteral("id")).toLongLong());
    const QString now = toIsoLocal(Clock::instance().now());
    const qint64 id = newRecordId();
    db->rawInsert(QStringLiteral("INSERT INTO work_sessions (id, taskId, stageIndex, stageTitle, memberName, startedAt, "
                                 "endedAt, seconds, note, createdAt) VALUES (?, ?, ?, ?, ?, ?, NULL, NULL, NULL, ?)"),
                  {id, taskId, indexOrNull(stageIndex), textOrNull(stageTitle), textOrNull(memberName), now, now});
    keepRunningSession(id, now);
    co_return id;
}

QCoro::Task<bool> stopWorkSession(qint64 id)
{
    SerialQueue::Ticket turn = co_await workTimerQueue().acquire();
    auto db = co_await DatabaseService::instance().getDatabase();
    const bool closed = stopOn(*db, id);
    co_return closed;
}

QCoro::Task<bool> stopRunningWorkSession()
{
    SerialQueue::Ticket turn = co_await workTimerQueue().acquire();
    auto db = co_await DatabaseService::instance().getDatabase();
    const std::optional<Row> running = runningOn(*db);
    const bool closed = running && stopOn(*db, running->value(QStringLiteral("id")).toLongLong());
    co_return closed;
}

QCoro::Task<std::optional<Row>> runningWorkSession()
{
    if (keptRunningSessionId() == 0)
        co_return std::nullopt;
    auto db = co_await DatabaseService::instance().getDatabase();
    std::optional<Row> running = runningOn(*db);
    co_return running;
}

QCoro::Task<int> updateWorkSession(qint64 id, Row values)
{
    if (values.isEmpty())
        co_return 0;
    auto db = co_await DatabaseService::instance().getDatabase();
    const int changed = db->update(kSessionsTable, values, QStringLiteral("id = ?"), {id});
    co_return changed;
}

QCoro::Task<int> deleteWorkSession(qint64 id)
{
    auto db = co_await DatabaseService::instance().getDatabase();
    const int removed = db->remove(kSessionsTable, QStringLiteral("id = ?"), {id});
    co_return removed;
}

QCoro::Task<Rows> workSessionsOfOrder(qint64 taskId)
{
    auto db = co_await DatabaseService::instance().getDatabase();
    Rows rows = db->rawQuery(QStringLiteral("SELECT * FROM work_sessions WHERE taskId = ? ORDER BY startedAt DESC"), {taskId});
    co_return rows;
}

QCoro::Task<Rows> listWorkSessions()
{
    auto db = co_await DatabaseService::instance().getDatabase();
    Rows rows = db->rawQuery(QStringLiteral("SELECT * FROM work_sessions ORDER BY startedAt DESC"));
    co_return rows;
}

QCoro::Task<qint64> orderWorkSeconds(qint64 taskId)
{
    auto db = co_await DatabaseService::instance().getDatabase();
    const qint64 s = firstSeconds(db->rawQuery(
        QStringLiteral("SELECT SUM(" SECONDS_EXPR ") AS s FROM work_sessions WHERE taskId = ? AND endedAt IS NOT NULL"),
        {taskId}));
    co_return s;
}

QCoro::Task<Rows> stageWorkSeconds(qint64 taskId)
{
    auto db = co_await DatabaseService::instance().getDatabase();
    const Rows raw = db->rawQuery(
        QStringLiteral("SELECT COALESCE(NULLIF(stageTitle, ''), 'Весь заказ') AS stage, SUM(" SECONDS_EXPR ") AS s "
                       "FROM work_sessions WHERE taskId = ? AND endedAt IS NOT NULL AND " SECONDS_EXPR " > 0 "
                       "GROUP BY stage ORDER BY s DESC"),
        {taskId});
    Rows out;
    out.reserve(raw.size());
    for (const Row &r : raw)
        out.append(Row{{QStringLiteral("stage"), r.value(QStringLiteral("stage")).toString()},
                       {QStringLiteral("seconds"), wholeSecondsOf(r.value(QStringLiteral("s")))}});
    co_return out;
}

QCoro::Task<OrderWorkTime> orderWorkTime(qint64 taskId)
{
    auto db = co_await DatabaseService::instance().getDatabase();
    // One pass over the order's sessions, summed here: no per-row text made
    // nor rows sorted by SQL for a handful of stages.
    struct Stage
    {
        QVariant key; // the stored title, NULL for none
        qint64 all = 0, positive = 0;
        bool any = false;
    };
    std::vector<Stage> stages;
    OrderWorkTime out;
    db->scan(QStringLiteral("SELECT stageTitle AS t, " SECONDS_EXPR " AS e FROM work_sessions "
                            "WHERE taskId = ? AND endedAt IS NOT NULL"),
             {taskId}, [&](const RowCursor &c) {
                 QVariant key = c.value(0);
                 if (key.isNull() || (key.typeId() == QMetaType::QString && key.toString().isEmpty()))
                     key = kWholeOrderStage;
                 const qint64 e = c.integer(1);
                 auto it = std::find_if(stages.begin(), stages.end(), [&](const Stage &st) { return st.key == key; });
                 if (it == stages.end()) {
                     stages.push_back(Stage{std::move(key)});
                     it = stages.end() - 1;
                 }
                 it->all += e;
                 if (e > 0) {
                     it->positive += e;
                     it->any = true;
                 }
             });
    for (const Stage &st : stages)
        out.totalSeconds += st.all;
    // SQL's order: most first, a tie the later title first.
    std::sort(stages.begin(), stages.end(), [](const Stage &a, const Stage &b) {
        if (a.positive != b.positive)
            return a.positive > b.positive;
        return a.key.toString().toUtf8() > b.key.toString().toUtf8();
    });
    for (const Stage &st : stages)
        if (st.any)
            out.stages.append(Row{{QStringLiteral("stage"), st.key.toString()}, {QStringLiteral("seconds"), st.positive}});
    co_return out;
}

QCoro::Task<qint64> totalWorkSeconds(QString since)
{
    auto db = co_await DatabaseService::instance().getDatabase();
    const qint64 s = since.isNull()
                         ? firstSeconds(db->rawQuery(QStringLiteral(
                               "SELECT SUM(" SECONDS_EXPR ") AS s FROM work_sessions WHERE endedAt IS NOT NULL")))
                         : firstSeconds(db->rawQuery(
                               QStringLiteral("SELECT SUM(" SECONDS_EXPR ") AS s FROM work_sessions "
                                              "WHERE endedAt IS NOT NULL AND startedAt >= ? AND " DATED_START),
                               {since}));
    co_return s;
}

QCoro::Task<QMap<QString, qint64>> workSecondsByDay(QDateTime since)
{
    auto db = co_await DatabaseService::instance().getDatabase();
    const Rows rows = db->rawQuery(
        QStringLiteral("SELECT substr(startedAt, 1, 10) AS day, SUM(" SECONDS_EXPR ") AS s FROM work_sessions "
                       "WHERE endedAt IS NOT NULL AND startedAt >= ? AND " DATED_START " GROUP BY day"),
        {toIsoLocal(since)});
    QMap<QString, qint64> out;
    for (const Row &r : rows)
        out.insert(r.value(QStringLiteral("day")).toString(), wholeSecondsOf(r.value(QStringLiteral("s"))));
    co_return out;
}

QCoro::Task<Rows> topOrdersByTime(int limit)
{
    auto db = co_await DatabaseService::instance().getDatabase();
    const Rows raw = db->rawQuery(
        QStringLiteral("SELECT w.taskId AS taskId, n.title AS title, n.fee AS fee, n.amount AS amount, SUM(w.s) AS s "
                       "FROM (SELECT taskId, " SECONDS_EXPR " AS s FROM work_sessions WHERE endedAt IS NOT NULL) w "
                       "LEFT JOIN notes n ON n.id = w.taskId WHERE w.s > 0 "
                       "GROUP BY w.taskId ORDER BY s DESC LIMIT ?"),
        {std::max(0, limit)});
    Rows out;
    out.reserve(raw.size());
    for (const Row &r : raw) {
        const QVariant title = r.value(QStringLiteral("title"));
        const QString shown = title.isNull() || title.toString().isEmpty() ? QStringLiteral("Без названия") : title.toString();
        out.append(Row{{QStringLiteral("taskId"), r.value(QStringLiteral("taskId"))},
                       {QStringLiteral("title"), shown},
                       {QStringLiteral("fee"), r.value(QStringLiteral("fee"))},
                       {QStringLiteral("amount"), r.value(QStringLiteral("amount"))},
                       {QStringLiteral("seconds"), wholeSecondsOf(r.value(QStringLiteral("s")))}});
    }
    co_return out;
}

QCoro::Task<FocusSessionStats> focusSessionStats(QString since)
{
    auto db = co_await DatabaseService::instance().getDatabase();
    QString where = QStringLiteral("note LIKE 'focus%' AND endedAt IS NOT NULL");
    QVariantList args;
    if (!since.isNull()) {
        where += QStringLiteral(" AND startedAt >= ? AND " DATED_START);
        args.append(since);
    }
    FocusSessionStats stats;
    stats.sessions = wholeSecondsOf(firstValue(
        db->rawQuery(QStringLiteral("SELECT COUNT(*) AS c FROM work_sessions WHERE ") + where, args), QStringLiteral("c")));
    stats.interrupted = wholeSecondsOf(firstValue(
        db->rawQuery(QStringLiteral("SELECT COUNT(*) AS c FROM work_sessions WHERE ") + where
                         + QStringLiteral(" AND note LIKE '%прерван%'"),
                     args),
        QStringLiteral("c")));
    co_return stats;
}

QCoro::Task<qint64> billableSecondsSince(QString since)
{
    auto db = co_await DatabaseService::instance().getDatabase();
    // Only integer order ids can name an order.
    const Rows perOrder = db->rawQuery(
        QStringLiteral("SELECT taskId, SUM(" SECONDS_EXPR ") AS s FROM work_sessions WHERE endedAt IS NOT NULL "
                       "AND typeof(taskId) = 'integer' AND startedAt >= ? AND " DATED_START " GROUP BY taskId"),
        {since});
    if (perOrder.isEmpty())
        co_return 0;
    QSet<qint64> billable;
    const Rows orders = db->rawQuery(QStringLiteral("SELECT id, status, amount, fee FROM notes WHERE deletedAt IS NULL"));
    for (const Row &o : orders) {
        const QVariant status = o.value(QStringLiteral("status"));
        if ((status.isNull() ? QString() : status.toString()).toLower().contains(QStringLiteral("отмен")))
            continue;
        const double fee = parseAmount(o.value(QStringLiteral("fee")));
        const double money = fee > 0 ? fee : parseAmount(o.value(QStringLiteral("amount")));
        if (money > 0)
            billable.insert(o.value(QStringLiteral("id")).toLongLong());
    }
    qint64 total = 0;
    for (const Row &r : perOrder)
        if (billable.contains(r.value(QStringLiteral("taskId")).toLongLong()))
            total += wholeSecondsOf(r.value(QStringLiteral("s")));
    co_return total;
}

} // namespace tarvolen
