#include "personaltasks.h"

#include "data/databaseservice.h"
#include "diagnostics/log/detached.h"
#include "orders/orderstatus.h"
#include "orders/orderstore.h"
#include "platform/isotime.h"
#include "reminders/alarmplanner.h"
#include "reminders/notificationservice.h"
#include "ui/datetexts.h"

namespace tarvolen {

namespace {
// A chip for every due date, however far.
constexpr int kAnyDistance = 1073741824;

QString textOf(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }
} // namespace

QString lifeBucketText(LifeBucket b)
{
    static const char *const names[] = {"overdue", "today", "week", "later", "someday", "done"};
    return QStringLiteral("LifeBucket.") + QLatin1String(names[int(b)]);
}

QString normalizePersonalCategory(const QVariant &category)
{
    const QString c = textOf(category).toLower();
    if (c.contains(u"быт"))
        return kCategoryHome;
    if (c.contains(u"раб"))
        return kCategoryWork;
    return kCategoryPersonal;
}

std::optional<QDateTime> personalDueDate(const Row &row)
{
    for (const QString &column : {QStringLiteral("datetime"), QStringLiteral("deadline")}) {
        const QDateTime t = parseIsoDateTime(textOf(row.value(column)));
        if (t.isValid())
            return t;
    }
    return std::nullopt;
}

PersonalTask personalTaskFromRow(const Row &row, const QDateTime &now)
{
    PersonalTask t;
    t.id = row.value(QStringLiteral("id")).toLongLong();
    const QVariant title = row.value(QStringLiteral("title"));
    t.title = !title.isNull() ? title.toString() : textOf(row.value(QStringLiteral("body")));
    t.category = normalizePersonalCategory(row.value(QStringLiteral("category")));
    t.type = textOf(row.value(QStringLiteral("type")));
    t.done = isCompletedStatus(row.value(QStringLiteral("status")));
    t.due = personalDueDate(row);
    if (const auto chip = dueChipFor(t.due, kAnyDistance, now)) {
        t.daysToDue = chip->days;
        t.dueColour = chip->colour;
    }
    if (t.done)
        t.bucket = LifeBucket::done;
    else if (!t.daysToDue)
        t.bucket = LifeBucket::someday;
    else if (*t.daysToDue < 0)
        t.bucket = LifeBucket::overdue;
    else if (*t.daysToDue == 0)
        t.bucket = LifeBucket::today;
    else if (*t.daysToDue > 7)
        t.bucket = LifeBucket::later;
    else
        t.bucket = LifeBucket::week;
    return t;
}

Rows personalNotes(Database &db)
{
    return db.query(QStringLiteral("notes"), {}, kPersonalCondition, {}, QStringLiteral("id DESC"));
}

QCoro::Task<Rows> personalNotes()
{
    std::shared_ptr<Database> db = co_await DatabaseService::instance().getDatabase();
    Rows rows = personalNotes(*db);
    co_return rows;
}

QCoro::Task<QString> setNoteDone(qint64 id, bool done, std::optional<QString> previous)
{
    const std::optional<Row> row = co_await getOrder(id);
    const QString old = row ? textOf(row->value(QStringLiteral("status"))) : QString();
    const QString next = done ? kPersonalDoneStatus : previous.value_or(QString());
    Row values;
    values.insert(QStringLiteral("status"), next);
    co_await updateNote(id, values);
    co_return old;
}

qint64 insertTaskRecord(Database &db, const Row &fields, const QString &text)
{
    const auto field = [&fields](const char *name, const QString &fallback) -> QString {
        const QString key = QLatin1String(name);
        return fields.contains(key) ? fields.value(key).toString() : fallback;
    };
    const QString title = fields.value(QStringLiteral("title")).toString().trimmed();
    Row values;
    values.insert(QStringLiteral("type"), field("type", kOrderType));
    values.insert(QStringLiteral("category"), field("category", kCategoryWork));
    values.insert(QStringLiteral("project"), field("project", QStringLiteral("")));
    values.insert(QStringLiteral("title"), title.isEmpty() ? text : title);
    values.insert(QStringLiteral("body"), text);
    values.insert(QStringLiteral("datetime"), fields.value(QStringLiteral("datetime")).toString().trimmed());
    values.insert(QStringLiteral("priority"), field("priority", QStringLiteral("обычный")));
    values.insert(QStringLiteral("createdAt"), isoNow());
    return insertNote(db, values);
}

QCoro::Task<bool> scheduleTaskRecordReminder(qint64 id, Row fields)
{
    const QString datetime = fields.value(QStringLiteral("datetime")).toString().trimmed();
    if (datetime.isEmpty())
        co_return false;
    const QString title = fields.value(QStringLiteral("title")).toString().trimmed();
    const QString name = title.isEmpty() ? QStringLiteral("Напоминание") : title;
    const bool set = co_await NotificationService::instance().scheduleStartAlarms(id, name, datetime);
    runDetached(AlarmPlanner::resyncAllAlarms(), QStringLiteral("personal"));
    co_return set;
}

QCoro::Task<qint64> createTaskWithReminder(Row fields, QString text)
{
    qint64 id = 0;
    {
        auto db = co_await DatabaseService::instance().getDatabase();
        id = insertTaskRecord(*db, fields, text);
    }
    co_await scheduleTaskRecordReminder(id, fields);
    co_return id;
}

} // namespace tarvolen
