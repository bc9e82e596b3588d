#include "importantfeed.h"

#include "importantevents.h"
#include "data/databaseservice.h"
#include "data/datachange.h"
#include "data/querycache.h"
#include "orders/orderstore.h"
#include "team/teamrows.h"
#include "platform/isotime.h"
#include "ui/datetexts.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>
#include <optional>

namespace tarvolen {

namespace {

bool orderFinishedForWork(const QString &status)
{
    const QString s = status.toLower();
    return s.contains(QStringLiteral("заверш")) || s.contains(QStringLiteral("выполн")) ||
           s.contains(QStringLiteral("отмен")) || s.contains(QStringLiteral("готов"));
}

// Lower-cased trimmed titles of the steps marked done; a broken checklist has none.
QSet<QString> doneStepTitles(const QVariant &checklist)
{
    QSet<QString> out;
    const QString text = checklist.isNull() ? QString() : checklist.toString();
    if (text.isEmpty())
        return out;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isArray())
        return out;
    for (const QJsonValue &v : doc.array()) {
        if (!v.isObject())
            continue;
        const QJsonObject step = v.toObject();
        if (step.value(QStringLiteral("done")) != QJsonValue(true))
            continue;
        const QString title = step.value(QStringLiteral("title")).toVariant().toString().trimmed().toLower();
        if (!title.isEmpty())
            out.insert(title);
    }
    return out;
}

QDate feedDay(const QDateTime &t) { return toLocalInstant(t).date(); }

// What the plan and the team rows depend on: the data (an announced change,
// or a write through the database wrapper not yet announced) and the local
// day, which alone places a dated point in its bucket.
struct PlanKey
{
    int dataVersion = 0;
    quint64 writes = 0;
    QDate day;
    bool operator==(const PlanKey &) const = default;
};

PlanKey currentPlanKey(const QDateTime &now)
{
    return {DataVersion::instance().value(), QueryCache::instance().generation(), feedDay(now)};
}

// The last complete read of the plan and the team rows, for the centres made
// again with nothing changed.
struct PlanCache
{
    std::optional<PlanKey> key;
    QList<UnmarkedWork> unmarkedWork;
    QList<AgendaItem> agenda;
    QList<RadarRow> radarRows;
};

PlanCache &planCache()
{
    static PlanCache cache;
    return cache;
}

} // namespace

bool isNewImportantEvent(const QString &createdAt, const QString &seenMarker)
{
    return seenMarker.isEmpty() || createdAt > seenMarker;
}

QList<UnmarkedWork> loadUnmarkedStageWork(Database &db)
{
    QList<UnmarkedWork> out;
    // Every order's time by stage and person in one read: a read per order
    // made the screen's first visit grow with the whole business.
    QHash<qint64, Rows> timeOf;
    db.scan(QStringLiteral("SELECT taskId, COALESCE(NULLIF(stageTitle, ''), '') AS stage, COALESCE(NULLIF(memberName, ''), '') AS member, "
                           "SUM(seconds) AS seconds FROM work_sessions WHERE taskId IS NOT NULL AND endedAt IS NOT NULL AND seconds > 0 "
                           "GROUP BY taskId, stage, member ORDER BY taskId, seconds DESC"),
            {}, [&](const RowCursor &r) {
                const QString stage = r.value(1).toString();
                if (stage.isEmpty())
                    return;
                timeOf[r.value(0).toLongLong()].append(
                    Row{{QStringLiteral("stage"), stage}, {QStringLiteral("member"), r.value(2)}, {QStringLiteral("seconds"), r.value(3)}});
            });
    if (timeOf.isEmpty())
        return out;
    // Only the orders somebody spent time on: their checklists, not the whole business's.
    const Rows notes = db.query(QStringLiteral("notes"),
                                {QStringLiteral("id"), QStringLiteral("title"), QStringLiteral("checklist"),
                                 QStringLiteral("status")},
                                QStringLiteral("deletedAt IS NULL AND id IN (SELECT taskId FROM work_sessions WHERE taskId IS NOT NULL "
                                               "AND endedAt IS NOT NULL AND seconds > 0 AND COALESCE(stageTitle, '') <> '')"),
                                {}, QStringLiteral("id ASC"));
    for (const Row &n : notes) {
        const qint64 id = n.value(QStringLiteral("id")).toLongLong();
        if (id == 0 || orderFinishedForWork(n.value(QStringLiteral("status")).toString()))
            continue;
        const auto time = timeOf.constFind(id);
        if (time == timeOf.cend())
            continue;
        const QSet<QString> done = doneStepTitles(n.value(QStringLiteral("checklist")));
        const QVariant title = n.value(QStringLiteral("title"));
        for (const Row &t : *time) {
            const QString stage = t.value(QStringLiteral("stage")).toString();
            if (done.contains(stage.toLower()))
                continue;
            UnmarkedWork w;
            w.taskId = id;
            w.taskTitle = title.isNull() ? QStringLiteral("Без названия") : title.toString();
            w.stageTitle = stage;
            w.memberName = t.value(QStringLiteral("member")).toString();
            w.seconds = t.value(QStringLiteral("seconds")).toLongLong();
            out.append(w);
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const UnmarkedWork &a, const UnmarkedWork &b) { return a.seconds > b.seconds; });
    return out;
}

QString joinMemberNames(const Rows &assignments)
{
    QStringList names;
    for (const Row &a : assignments) {
        const QString name = a.value(QStringLiteral("memberName")).toString().trimmed();
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    return names.join(QStringLiteral(", "));
}

QCoro::Task<ImportantScreenData> loadImportantScreenData(QDateTime now)
{
    ImportantScreenData data;
    ImportantEventsService &feed = ImportantEventsService::instance();
    data.seenMarker = feed.readImportantSeenAt();
    data.events = co_await feed.listImportantEvents();
    const PlanKey key = currentPlanKey(now);
    if (planCache().key == key) {
        data.unmarkedWork = planCache().unmarkedWork;
        data.agenda = planCache().agenda;
        data.radarRows = planCache().radarRows;
        co_return data;
    }
    try {
        std::shared_ptr<Database> db = co_await DatabaseService::instance().getDatabase();
        data.unmarkedWork = loadUnmarkedStageWork(*db);
        const Rows orders = co_await listOrders();
        data.agenda = buildAgenda(orders, now);
        // The slots of the few orders the plan names (at most its cut), in one
        // read: all of a big business's slots, or a read per order, cost the first visit.
        QList<qint64> named;
        for (const AgendaItem &item : std::as_const(data.agenda))
            if (item.bucket != AgendaBucket::upcoming && !named.contains(item.orderId))
                named.append(item.orderId);
        QHash<qint64, Rows> slotsByOrder;
        if (!named.isEmpty()) {
            QStringList marks;
            QVariantList ids;
            for (qint64 id : std::as_const(named)) {
                marks << QStringLiteral("?");
                ids << id;
            }
            const Rows slots = db->query(kAssigneesTable, {QStringLiteral("taskId"), QStringLiteral("memberName")},
                                         QStringLiteral("taskId IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'), ids,
                                         QStringLiteral("id ASC"));
            for (const Row &a : slots)
                slotsByOrder[a.value(QStringLiteral("taskId")).toLongLong()].append(a);
        }
        QHash<qint64, QString> members;
        for (const AgendaItem &item : std::as_const(data.agenda)) {
            if (item.bucket == AgendaBucket::upcoming)
                continue;
            auto it = members.find(item.orderId);
            if (it == members.end())
                it = members.insert(item.orderId, joinMemberNames(slotsByOrder.value(item.orderId)));
            if (it->isEmpty())
                continue;
            data.radarRows.append(RadarRow{item.orderId, item.label, *it, item.at, item.bucket, item.high});
        }
        // Kept only when nothing changed while it was read.
        if (currentPlanKey(now) == key)
            planCache() = PlanCache{key, data.unmarkedWork, data.agenda, data.radarRows};
    } catch (...) {
        // What was gathered before the failure is shown; the rest stays empty.
    }
    co_return data;
}

QString formatCentreDue(const QDateTime &due, const QDateTime &now)
{
    const int days = calendarDaysUntil(feedDay(due), feedDay(now));
    if (days == 0)
        return QStringLiteral("сегодня");
    if (days == 1)
        return QStringLiteral("завтра");
    if (days == -1)
        return QStringLiteral("вчера");
    if (days < -1)
        return QString::number(-days) + QStringLiteral(" дн назад");
    if (days <= 7)
        return QStringLiteral("через ") + QString::number(days) + QStringLiteral(" дн");
    return formatDayMonth(feedDay(due));
}

QString importantDayGroup(const QString &createdAt, const QDateTime &now)
{
    const QDateTime at = parseIsoDateTime(createdAt);
    if (!at.isValid())
        return QStringLiteral("Раньше");
    const QDate day = feedDay(at);
    const QDate today = feedDay(now);
    if (day == today)
        return QStringLiteral("Сегодня");
    if (day == today.addDays(-1))
        return QStringLiteral("Вчера");
    return QStringLiteral("Раньше");
}

} // namespace tarvolen
