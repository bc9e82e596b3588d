#include "alarmplan.h"

#include "notificationids.h"
#include "notificationservice.h"

#include "orders/orderstatus.h"
#include "orders/steptime.h"
#include "platform/isotime.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tarvolen {

namespace {

constexpr qint64 kDay = 24 * 3600;

PlannedAlarm alarm(const NotificationKey &key, const QDateTime &at, const QString &title, const QString &body, bool loud)
{
    return PlannedAlarm{key, at, title, body, loud};
}

// An exact duration later (or earlier), read back with the local offset of where it lands.
QDateTime shiftedBySeconds(const QDateTime &t, qint64 seconds) { return toLocalInstant(t.addSecs(seconds)); }

} // namespace

AlarmSwitches AlarmSwitches::read()
{
    AlarmSwitches s;
    s.deadlines = NotificationService::readNotifySwitch(QStringLiteral("notif_deadlines"));
    s.stages = NotificationService::readNotifySwitch(QStringLiteral("notif_stages"));
    s.escalation = NotificationService::readNotifySwitch(QStringLiteral("notif_escalation"));
    return s;
}

void NextUpCandidate::offer(const QDateTime &moment, const QString &label)
{
    if (!moment.isValid())
        return;
    if (!at.isValid() || moment < at) {
        at = moment;
        text = label;
    }
}

QDateTime applyMidnightRule(const QDateTime &t)
{
    if (!t.isValid())
        return t;
    // Fixed-offset instants: a row's many moments never ask the C library for the zone.
    const QDateTime local = toLocalInstant(t);
    if (local.time().hour() != 0 || local.time().minute() != 0)
        return local;
    return localInstant(local.date(), QTime(10, 0));
}

bool isFinishedStatus(const QVariant &status)
{
    const QString s = status.isNull() ? QString() : status.toString().toLower();
    return s.contains(u"заверш") || s.contains(u"отмен") || isCompletedStatus(status);
}

QDateTime readAlarmDate(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    const QDateTime at = parseIsoInstant(t);
    return at.isValid() ? toLocalInstant(at) : QDateTime();
}

QList<PlannedAlarm> escalationAlarmPlan(NotificationKey (*nagKey)(qint64, int), qint64 id, const QString &title,
                                        const QDateTime &base, const AlarmSwitches &switches)
{
    if (!switches.escalation || !base.isValid())
        return {};
    return {alarm(nagKey(id, 0), shiftedBySeconds(base, 10 * 60), QStringLiteral("Всё ещё ждёт: ") + title,
                  QStringLiteral("Срок прошёл 10 минут назад"), true),
            alarm(nagKey(id, 1), shiftedBySeconds(base, 20 * 60), QStringLiteral("Алё, задача горит: ") + title,
                  QStringLiteral("Срок прошёл 20 минут назад. Открой ТАРВОЛЕН"), true)};
}

QList<PlannedAlarm> startAlarmPlan(qint64 id, const QString &title, const QDateTime &start, const QString &location,
                                   const AlarmSwitches &switches)
{
    if (!switches.deadlines || !start.isValid())
        return {};
    const QDateTime startAt = toLocalInstant(start);
    const QString place = location.trimmed();
    const QString body = place.isEmpty() ? QStringLiteral("Пора заняться заказом") : QStringLiteral("Локация: ") + place;
    QList<PlannedAlarm> out{
        alarm(startAlarmKey(id), startAt, QStringLiteral("Срок: ") + title, body, true),
        alarm(startDayBeforeKey(id), shiftedBySeconds(startAt, -kDay), QStringLiteral("Завтра: ") + title,
              QStringLiteral("Напоминание за день"), false)};
    out += escalationAlarmPlan(&startNagKey, id, title, startAt, switches);
    return out;
}

QList<PlannedAlarm> deadlineAlarmPlan(qint64 id, const QString &title, const QDateTime &deadline,
                                      const AlarmSwitches &switches)
{
    if (!switches.deadlines || !deadline.isValid())
        return {};
    const QDateTime at = applyMidnightRule(deadline);
    QList<PlannedAlarm> out{
        alarm(deadlineAlarmKey(id), at, QStringLiteral("Сдача: ") + title, QStringLiteral("Срок сдачи сегодня"), true),
        alarm(deadlineDayBeforeKey(id), shiftedBySeconds(at, -kDay), QStringLiteral("Завтра сдача: ") + title,
              QStringLiteral("Напоминание за день"), false)};
    out += escalationAlarmPlan(&deadlineNagKey, id, title, at, switches);
    return out;
}

QList<PlannedAlarm> stageAlarmPlan(qint64 id, int slot, const QString &orderTitle, const QString &stepTitle,
                                   const QDateTime &at, const AlarmSwitches &switches)
{
    if (!switches.stages || slot < 0 || slot >= kStepSlots || !at.isValid())
        return {};
    const QDateTime moment = applyMidnightRule(at);
    const QDateTime dayBefore = shiftedBySeconds(localInstant(moment.date(), QTime(10, 0)), -kDay);
    return {alarm(stageAlarmKey(id, slot), moment, QStringLiteral("Этап: ") + stepTitle,
                  QStringLiteral("Проект «") + orderTitle + QStringLiteral("»"), false),
            alarm(stageDayBeforeKey(id, slot), dayBefore, QStringLiteral("Завтра этап: ") + stepTitle,
                  QStringLiteral("Проект «") + orderTitle + QStringLiteral("» — подготовься"), false)};
}

QList<QVariantMap> checklistSteps(const QString &checklist)
{
    const QString text = checklist.trimmed();
    if (text.isEmpty())
        return {};
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return {};
    QList<QVariantMap> out;
    const QJsonArray list = doc.array();
    out.reserve(list.size());
    for (const QJsonValue &v : list)
        if (v.isObject())
            out.append(v.toObject().toVariantMap());
    return out;
}

bool isStepDone(const QVariantMap &step)
{
    // Only a JSON true: anything else stored there leaves the step open, so it still rings.
    const QVariant done = step.value(QStringLiteral("done"));
    return done.typeId() == QMetaType::Bool && done.toBool();
}

QString stepAlarmTitle(const QVariantMap &step)
{
    const QString title = step.value(QStringLiteral("title")).toString();
    if (!title.isEmpty())
        return title;
    QString text = ChecklistStepText::withoutDueSuffix(step.value(QStringLiteral("text")).toString());
    text.remove(QStringLiteral("❗ "));
    return text;
}

QList<DatedStep> datedOpenSteps(const QList<QVariantMap> &steps, const QString &deadline)
{
    QList<DatedStep> out;
    if (steps.isEmpty())
        return out;
    const QDateTime reference = readAlarmDate(deadline);
    for (int j = 0; j < steps.size(); ++j) {
        const QVariantMap &step = steps.at(j);
        if (isStepDone(step))
            continue;
        std::optional<QDateTime> at = stepEventTime(step, deadline);
        if (!at && reference.isValid())
            at = nearestDueFromSuffix(step.value(QStringLiteral("text")).toString(), reference);
        if (!at || !at->isValid())
            continue;
        out.append(DatedStep{j, applyMidnightRule(*at), stepAlarmTitle(step)});
    }
    return out;
}

RowAlarmPlan planRowAlarms(const Row &row, const AlarmSwitches &switches, const QDateTime &now,
                           NextUpCandidate &nextUp)
{
    RowAlarmPlan plan;
    if (isFinishedStatus(row.value(QStringLiteral("status"))))
        return plan;
    const qint64 id = row.value(QStringLiteral("id")).toLongLong();
    const QString title = row.value(QStringLiteral("title")).toString();
    const QString datetime = row.value(QStringLiteral("datetime")).toString();
    const QString deadline = row.value(QStringLiteral("deadline")).toString();

    if (!datetime.trimmed().isEmpty()) {
        const QDateTime start = readAlarmDate(datetime);
        plan.alarms += startAlarmPlan(id, title, start, row.value(QStringLiteral("location")).toString(), switches);
        if (start.isValid() && start > now)
            nextUp.offer(start, QStringLiteral("Срок: ") + title);
        ++plan.dates;
    }
    if (!deadline.trimmed().isEmpty()) {
        const QDateTime due = readAlarmDate(deadline);
        plan.alarms += deadlineAlarmPlan(id, title, due, switches);
        const QDateTime rings = applyMidnightRule(due);
        if (rings.isValid() && rings > now)
            nextUp.offer(rings, QStringLiteral("Сдача: ") + title);
        ++plan.dates;
    }
    const QList<DatedStep> steps = datedOpenSteps(checklistSteps(row.value(QStringLiteral("checklist")).toString()), deadline);
    for (const DatedStep &step : steps) {
        plan.alarms += stageAlarmPlan(id, step.slot, title, step.title, step.at, switches);
        if (step.at > now) {
            nextUp.offer(step.at, QStringLiteral("Этап: ") + step.title);
            ++plan.steps;
        }
    }
    return plan;
}

} // namespace tarvolen
