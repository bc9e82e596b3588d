#include "stageintents.h"

#include "assistant/conversation/jsonloose.h"
#include "assistantstate.h"
#include "data/databaseservice.h"
#include "intentundo.h"
#include "orderrefs.h"
#include "orders/checklist.h"
#include "orders/orderstore.h"
#include "orders/steptime.h"
#include "platform/clock.h"
#include "platform/isotime.h"
#include "reminders/notificationservice.h"

#include <QPointer>
#include <cmath>

namespace tarvolen {

namespace {

const QString kStageNotes = QStringLiteral("notes");

QString stageText(const QVariantMap &step, const char *key) { return step.value(QString::fromLatin1(key)).toString(); }

std::optional<int> storedOffsetDays(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    if (v.typeId() == QMetaType::Bool)
        return std::nullopt;
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        return std::isfinite(d) && std::abs(d) < 1e6 ? std::optional<int>(int(d)) : std::nullopt;
    }
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

std::optional<QDateTime> ownStepDate(const QVariantMap &step)
{
    const QDateTime t = parseIsoDateTime(stageText(step, "datetime").trimmed());
    return t.isValid() ? std::optional<QDateTime>(t) : std::nullopt;
}

// The alarm names the step by its title, else by its line without date and mark.
QString alarmStepTitle(const QVariantMap &step)
{
    const QString title = stageText(step, "title").trimmed();
    if (!title.isEmpty())
        return title;
    QString line = ChecklistStepText::withoutDueSuffix(stageText(step, "text"));
    if (line.startsWith(QStringLiteral("❗ ")))
        line = line.mid(2);
    return line.trimmed();
}

bool isDoneStep(const QVariantMap &step) { return step.value(QStringLiteral("done")).typeId() == QMetaType::Bool && step.value(QStringLiteral("done")).toBool(); }

QString dayMonth(const QDateTime &t) { return t.date().toString(QStringLiteral("dd.MM")); }

// What both stage intents read of the order they change.
struct StageTarget
{
    qint64 id = 0;
    QString title;
    QString deadline;
    DecodedStages decoded;
};

StageTarget stageTarget(const Row &order)
{
    StageTarget t;
    t.id = order.value(QStringLiteral("id")).toLongLong();
    t.title = order.value(QStringLiteral("title")).toString();
    if (t.title.isEmpty())
        t.title = QStringLiteral("Заказ");
    t.deadline = order.value(QStringLiteral("deadline")).toString();
    t.decoded = decodeChecklist(order.value(QStringLiteral("checklist")).toString());
    return t;
}

QCoro::Task<std::optional<Row>> stageOrder(AssistantScreenState &state, QString ref)
{
    if (!ref.isEmpty()) {
        std::optional<Row> named = co_await findActiveOrderByRef(ref);
        co_return named;
    }
    if (state.lastOrderId == 0)
        co_return std::nullopt;
    std::optional<Row> last = co_await findNoteById(state.lastOrderId);
    co_return last;
}

// Writes the stage list back as it was, then plans its alarms again.
AsyncAction stageUndo(QPointer<AssistantScreenState> guard, qint64 orderId, QString title, QString deadline,
                      ColumnSnapshot before)
{
    return [guard, orderId, title, deadline, before]() -> QCoro::Task<void> {
        auto db = co_await DatabaseService::instance().getDatabase();
        db->transaction([&](Database &txn) { writeBackColumns(txn, before); });
        const DecodedStages old = decodeChecklist(before.values.value(QStringLiteral("checklist")).toString());
        const QList<StageAlarm> alarms = stageAlarmsOf(old.stages, deadline, Clock::instance().now());
        co_await setStageAlarms(orderId, title, alarms, true);
        if (!guard)
            co_return;
        const QString undone = QStringLiteral("Вернул как было в «") + title + QStringLiteral("».");
        co_await guard->reply(undone);
    };
}

QString remindersWord(int n) { return n == 1 ? QStringLiteral("напоминание") : QStringLiteral("напоминания"); }

} // namespace

QString isoDayMonth(const QString &iso)
{
    const QDateTime t = parseIsoDateTimeFields(iso.trimmed());
    return t.isValid() ? dayMonth(t) : QString();
}

QString formatChecklistLine(const QVariantMap &step, const QString &deadline)
{
    QString line;
    if (stageText(step, "priority").contains(QStringLiteral("высок")))
        line += QStringLiteral("❗ ");
    line += stageText(step, "title");
    if (const std::optional<QDateTime> at = stepEventTime(step, deadline))
        line += QStringLiteral(" — до ") + dayMonth(toLocalInstant(*at));
    return line;
}

QList<QVariantMap> normalizeSubtasks(const JsonNode *value)
{
    QList<QVariantMap> out;
    if (!value || !value->isArray())
        return out;
    for (const JsonNode &e : value->items) {
        if (e.kind == JsonNode::String) {
            const QString t = e.text.trimmed();
            if (!t.isEmpty())
                out << QVariantMap{{QStringLiteral("title"), t},
                                   {QStringLiteral("datetime"), QString()},
                                   {QStringLiteral("priority"), QStringLiteral("обычный")},
                                   {QStringLiteral("offsetDays"), QVariant()}};
            continue;
        }
        if (!e.isObject())
            continue;
        const QString title = fieldText(e, QStringLiteral("title"));
        if (title.isEmpty())
            continue;
        const JsonNode *priority = field(e, QStringLiteral("priority"));
        bool ok = false;
        const int offset = fieldText(e, QStringLiteral("offsetDays")).toInt(&ok);
        out << QVariantMap{{QStringLiteral("title"), title},
                           {QStringLiteral("datetime"), fieldText(e, QStringLiteral("datetime"))},
                           {QStringLiteral("priority"), !priority || priority->kind == JsonNode::Null
                                                            ? QStringLiteral("обычный")
                                                            : fieldText(e, QStringLiteral("priority"))},
                           {QStringLiteral("offsetDays"), ok ? QVariant(offset) : QVariant()}};
    }
    return out;
}

std::optional<StageOpKind> parseStageOpKind(const QString &text)
{
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("remove") || t == QLatin1String("delete") || t == QLatin1String("del"))
        return StageOpKind::Remove;
    if (t == QLatin1String("rename"))
        return StageOpKind::Rename;
    if (t == QLatin1String("reschedule") || t == QLatin1String("date") || t == QLatin1String("move"))
        return StageOpKind::Reschedule;
    if (t == QLatin1String("done") || t == QLatin1String("complete"))
        return StageOpKind::Done;
    return std::nullopt;
}

QList<StageOp> parseStageOps(const JsonNode *value)
{
    QList<StageOp> out;
    if (!value)
        return out;
    QList<JsonNode> items;
    if (value->isArray())
        items = value->items;
    else if (value->isObject())
        items = {*value};
    for (const JsonNode &e : std::as_const(items)) {
        if (!e.isObject())
            continue;
        const std::optional<StageOpKind> kind = parseStageOpKind(fieldText(e, QStringLiteral("op")));
        const QString match = fieldText(e, QStringLiteral("match"));
        if (!kind || match.isEmpty())
            continue;
        StageOp op;
        op.kind = *kind;
        op.match = match;
        const JsonNode *title = field(e, QStringLiteral("title"));
        if (!title)
            title = field(e, QStringLiteral("newTitle"));
        if (title && title->kind != JsonNode::Null)
            op.title = title->toText().trimmed();
        const QString datetime = fieldText(e, QStringLiteral("datetime"));
        if (!datetime.isEmpty())
            op.datetime = datetime;
        if (const JsonNode *off = field(e, QStringLiteral("offsetDays"))) {
            if (off->kind == JsonNode::Number) {
                if (const std::optional<qint64> n = off->integer()) {
                    if (std::abs(*n) < 1000000)
                        op.offsetDays = int(*n);
                } else {
                    bool ok = false;
                    const double d = off->text.toDouble(&ok);
                    if (ok && std::isfinite(d) && std::abs(d) < 1e6)
                        op.offsetDays = int(d);
                }
            } else if (off->kind == JsonNode::String) {
                bool ok = false;
                const int n = off->text.trimmed().toInt(&ok);
                if (ok)
                    op.offsetDays = n;
            }
        }
        out << op;
    }
    return out;
}

int findStepIndex(const QList<QVariantMap> &steps, const QString &match)
{
    const QString m = match.toLower();
    for (int i = 0; i < steps.size(); ++i)
        if (stageText(steps[i], "title").toLower().contains(m) || stageText(steps[i], "text").toLower().contains(m))
            return i;
    return -1;
}

StageOpsResult applyStageOps(const QList<QVariantMap> &steps, const QList<StageOp> &ops, const StepLineBuilder &line)
{
    StageOpsResult r;
    r.steps = steps;
    for (const StageOp &op : ops) {
        const int i = findStepIndex(r.steps, op.match);
        if (i < 0) {
            r.unmatched << op.match;
            continue;
        }
        QVariantMap &step = r.steps[i];
        QString label = stageText(step, "title").trimmed();
        if (label.isEmpty())
            label = stageText(step, "text");
        if (label.isEmpty())
            label = op.match;
        switch (op.kind) {
        case StageOpKind::Remove:
            r.steps.removeAt(i);
            r.changes << QStringLiteral("убрал «") + label + QStringLiteral("»");
            break;
        case StageOpKind::Rename:
            if (!op.title || op.title->isEmpty()) {
                r.unmatched << op.match;
                break;
            }
            step.insert(QStringLiteral("title"), *op.title);
            step.insert(QStringLiteral("text"), line(step));
            r.changes << QStringLiteral("переименовал «") + label + QStringLiteral("» → «") + *op.title + QStringLiteral("»");
            break;
        case StageOpKind::Reschedule:
            if (op.datetime) {
                step.insert(QStringLiteral("datetime"), *op.datetime);
                step.insert(QStringLiteral("offsetDays"), QVariant());
            } else if (op.offsetDays) {
                step.insert(QStringLiteral("offsetDays"), *op.offsetDays);
                step.insert(QStringLiteral("datetime"), QString());
            } else {
                r.unmatched << op.match;
                break;
            }
            step.insert(QStringLiteral("text"), line(step));
            r.changes << QStringLiteral("перенёс «") + label + QStringLiteral("»");
            break;
        case StageOpKind::Done:
            step.insert(QStringLiteral("done"), true);
            r.changes << QStringLiteral("отметил «") + label + QStringLiteral("» готовым");
            break;
        }
    }
    return r;
}

std::optional<QDateTime> shiftStepDate(const QString &stepText, const QDateTime &newDeadline,
                                       std::optional<int> offsetDays, std::optional<QDateTime> oldDeadline,
                                       std::optional<QDateTime> ownDate)
{
    if (!newDeadline.isValid())
        return std::nullopt;
    const QDate newDay = toLocalInstant(newDeadline).date();
    if (offsetDays)
        return QDateTime(newDay.addDays(-*offsetDays), QTime(10, 0));
    if (ownDate)
        return ownDate;
    if (oldDeadline && oldDeadline->isValid()) {
        if (const std::optional<QDateTime> due = nearestDueFromSuffix(stepText, *oldDeadline)) {
            const qint64 days = toLocalInstant(*oldDeadline).date().daysTo(newDay);
            return QDateTime(toLocalInstant(*due).date().addDays(days), QTime(10, 0));
        }
    }
    return std::nullopt;
}

QList<StageAlarm> stageAlarmsOf(const QList<QVariantMap> &steps, const QString &deadline, const QDateTime &now)
{
    QList<StageAlarm> out;
    for (int j = 0; j < steps.size(); ++j) {
        const QVariantMap &s = steps[j];
        if (isDoneStep(s))
            continue;
        const std::optional<QDateTime> at = stepEventTime(s, deadline);
        if (at && *at > now)
            out << StageAlarm{j, alarmStepTitle(s), *at};
    }
    return out;
}

ShiftedStages shiftStagesToDeadline(const QString &checklist, const QString &oldDeadline, const QString &newDeadline,
                                    const QDateTime &now)
{
    ShiftedStages out;
    const std::optional<QDateTime> newDue = readIntentDate(newDeadline);
    if (!newDue)
        return out;
    const DecodedStages decoded = decodeChecklist(checklist);
    if (decoded.unreadable || decoded.stages.isEmpty())
        return out;
    out.applies = true;
    out.steps = decoded.stages;
    const std::optional<QDateTime> oldDue = readIntentDate(oldDeadline);
    for (int j = 0; j < out.steps.size(); ++j) {
        QVariantMap &s = out.steps[j];
        const QString text = stageText(s, "text");
        const std::optional<QDateTime> own = ownStepDate(s);
        const std::optional<QDateTime> at = shiftStepDate(text, *newDue, storedOffsetDays(s.value(QStringLiteral("offsetDays"))),
                                                          oldDue, own);
        if (!at)
            continue;
        if (!own) {
            const QString line = ChecklistStepText::withoutDueSuffix(text) + QStringLiteral(" — до ") + dayMonth(*at);
            if (line != text) {
                s.insert(QStringLiteral("text"), line);
                out.linesChanged = true;
            }
        }
        if (isDoneStep(s) || !(*at > now))
            continue;
        out.alarms << StageAlarm{j, alarmStepTitle(s), *at};
    }
    return out;
}

QCoro::Task<int> setStageAlarms(qint64 orderId, QString orderTitle, QList<StageAlarm> alarms, bool cancelFirst)
{
    NotificationService &n = NotificationService::instance();
    if (cancelFirst)
        co_await n.cancelStageAlarms(orderId);
    int set = 0;
    for (const StageAlarm &a : std::as_const(alarms)) {
        const bool queued = co_await n.scheduleStageAlarm(orderId, a.slot, orderTitle, a.stepTitle, a.at);
        set += queued ? 1 : 0;
    }
    co_return set;
}

QCoro::Task<void> applyAddSubtaskIntent(AssistantScreenState &state, JsonNode intent)
{
    QPointer<AssistantScreenState> guard(&state);
    const QList<QVariantMap> subtasks = normalizeSubtasks(field(intent, QStringLiteral("subtasks")));
    if (subtasks.isEmpty()) {
        const QString ask = QStringLiteral("Не понял, какой этап добавить. Скажите, например: «добавь этап Согласование в "
                                           "НеоСферу к 20 июля».");
        co_await state.reply(ask);
        co_return;
    }
    const QString ref = fieldText(intent, QStringLiteral("taskRef"));
    const std::optional<Row> order = co_await stageOrder(state, ref);
    if (!guard)
        co_return;
    if (!order) {
        const QString text = ref.isEmpty()
                               ? QStringLiteral("Не понял, в какой проект добавить этап. Назови клиента или название.")
                               : QStringLiteral("Не нашёл заказ по «") + ref
                                     + QStringLiteral("», этапы не добавлял. Проверьте имя клиента или название.");
        co_await state.reply(text);
        co_return;
    }
    const StageTarget target = stageTarget(*order);
    const qint64 id = target.id;
    const QString title = target.title;
    const QString deadline = target.deadline;
    const DecodedStages decoded = target.decoded;
    if (decoded.unreadable) {
        // Writing a fresh list would destroy the one stored.
        const QString text = QStringLiteral("Чек-лист «") + title
                           + QStringLiteral("» не читается — этапы не добавлял, чтобы ничего не затереть.");
        co_await state.reply(text);
        co_return;
    }
    QList<QVariantMap> steps = decoded.stages;
    QList<StageAlarm> alarms;
    QStringList lines;
    const QDateTime now = Clock::instance().now();
    for (const QVariantMap &sub : subtasks) {
        const QString line = formatChecklistLine(sub, deadline);
        QVariantMap step{{QStringLiteral("text"), line},
                         {QStringLiteral("done"), false},
                         {QStringLiteral("title"), sub.value(QStringLiteral("title"))},
                         {QStringLiteral("datetime"), sub.value(QStringLiteral("datetime"))},
                         {QStringLiteral("priority"), sub.value(QStringLiteral("priority"))},
                         {QStringLiteral("offsetDays"), sub.value(QStringLiteral("offsetDays"))}};
        if (const std::optional<QDateTime> at = stepEventTime(step, deadline); at && *at > now)
            alarms << StageAlarm{int(steps.size()), alarmStepTitle(step), *at};
        steps << step;
        lines << line;
    }

    const ColumnSnapshot before = snapshotColumns(kStageNotes, *order, {QStringLiteral("checklist")});
    const QString encoded = encodeChecklist(steps);
    auto db = co_await DatabaseService::instance().getDatabase();
    db->transaction([&](Database &txn) { updateNote(txn, id, {{QStringLiteral("checklist"), encoded}}); });
    if (guard)
        guard->lastOrderId = id;

    const int set = co_await setStageAlarms(id, title, alarms, false);
    if (!guard)
        co_return;
    QString text = QStringLiteral("📋 Добавил в «") + title + QStringLiteral("»: ") + lines.join(QStringLiteral("; ")) + u'.';
    if (set >= 1)
        text += QStringLiteral(" 🔔 Поставил ") + remindersWord(set) + u'.';
    co_await state.reply(text);
    if (!guard)
        co_return;
    state.offerUndo(QStringLiteral("Правка заказа «") + title + QStringLiteral("» записана"),
                    stageUndo(guard, id, title, deadline, before));
}

QCoro::Task<void> applyStageEditIntent(AssistantScreenState &state, JsonNode intent)
{
    QPointer<AssistantScreenState> guard(&state);
    const QList<StageOp> ops = parseStageOps(field(intent, QStringLiteral("ops")));
    if (ops.isEmpty()) {
        const QString ask = QStringLiteral("Не понял, что поменять в этапах. Скажите, например: «убери этап монтаж», "
                                           "«перенеси съёмку на 25 июля», «этап согласование готов».");
        co_await state.reply(ask);
        co_return;
    }
    const QString ref = fieldText(intent, QStringLiteral("taskRef"));
    const std::optional<Row> order = co_await stageOrder(state, ref);
    if (!guard)
        co_return;
    if (!order) {
        const QString text = ref.isEmpty()
                               ? QStringLiteral("Не понял, у какого проекта править этапы. Назови клиента или название.")
                               : QStringLiteral("Не нашёл заказ по «") + ref
                                     + QStringLiteral("», этапы не трогал. Проверьте имя клиента или название.");
        co_await state.reply(text);
        co_return;
    }
    const StageTarget target = stageTarget(*order);
    const qint64 id = target.id;
    const QString title = target.title;
    const QString deadline = target.deadline;
    const DecodedStages decoded = target.decoded;
    if (decoded.stages.isEmpty()) {
        const QString text = QStringLiteral("У «") + title
                           + QStringLiteral("» пока нет этапов в чек-листе — нечего править. Могу добавить: скажи «добавь "
                                            "этап …».");
        co_await state.reply(text);
        co_return;
    }
    const StageOpsResult result = applyStageOps(decoded.stages, ops, [&deadline](const QVariantMap &step) {
        return formatChecklistLine(step, deadline);
    });
    if (result.changes.isEmpty()) {
        QString text = QStringLiteral("Не нашёл таких этапов у «") + title + QStringLiteral("»");
        if (!result.unmatched.isEmpty())
            text += QStringLiteral(" (") + result.unmatched.join(QStringLiteral(", ")) + u')';
        text += QStringLiteral(". Проверь название этапа.");
        co_await state.reply(text);
        co_return;
    }

    const ColumnSnapshot before = snapshotColumns(kStageNotes, *order, {QStringLiteral("checklist")});
    const QString encoded = encodeChecklist(result.steps);
    auto db = co_await DatabaseService::instance().getDatabase();
    db->transaction([&](Database &txn) { updateNote(txn, id, {{QStringLiteral("checklist"), encoded}}); });
    if (guard)
        guard->lastOrderId = id;

    const QList<StageAlarm> alarms = stageAlarmsOf(result.steps, deadline, Clock::instance().now());
    const int set = co_await setStageAlarms(id, title, alarms, true);
    if (!guard)
        co_return;
    QString text = QStringLiteral("✏️ В «") + title + QStringLiteral("»: ") + result.changes.join(QStringLiteral("; ")) + u'.';
    if (set >= 1)
        text += QStringLiteral(" 🔔 Обновил ") + remindersWord(set) + u'.';
    if (!result.unmatched.isEmpty())
        text += QStringLiteral(" Не нашёл: ") + result.unmatched.join(QStringLiteral(", ")) + u'.';
    co_await state.reply(text);
    if (!guard)
        co_return;
    state.offerUndo(QStringLiteral("Правка заказа «") + title + QStringLiteral("» записана"),
                    stageUndo(guard, id, title, deadline, before));
}

} // namespace tarvolen
