#include "orderedit.h"

#include "assistant/conversation/jsonloose.h"
#include "assistantstate.h"
#include "clients/clientstore.h"
#include "data/databaseservice.h"
#include "diagnostics/log/detached.h"
#include "intentundo.h"
#include "money/orderfinance.h"
#include "orderrefs.h"
#include "orders/checklist.h"
#include "orders/orderstatus.h"
#include "orders/orderstore.h"
#include "personal/trash/trash.h"
#include "pipeline.h"
#include "platform/clock.h"
#include "platform/isotime.h"
#include "recognisers.h"
#include "reminders/alarmplanner.h"
#include "reminders/notificationservice.h"
#include "stageintents.h"
#include "ui/datetexts.h"
#include "ui/format/moneyformat.h"

#include <QPointer>
#include <cmath>

namespace tarvolen {

namespace {

const QString kEditNotes = QStringLiteral("notes");

QString orderText(const Row &row, const char *key) { return row.value(QString::fromLatin1(key)).toString(); }

void putColumn(OrderUpdatePlan &plan, const QString &column, const QVariant &value)
{
    if (!plan.values.contains(column))
        plan.columns << column;
    plan.values.insert(column, value);
}

// The order an update speaks of: a named one only by its name.
QCoro::Task<std::optional<Row>> editedOrder(AssistantScreenState &state, QString ref)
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

QString changeList(const OrderUpdatePlan &plan)
{
    QStringList parts;
    const QHash<QString, QString> &labels = orderFieldLabels();
    for (const QString &c : plan.columns) {
        if (!labels.contains(c))
            continue;
        const QString v = plan.values.value(c).toString();
        if (c == QLatin1String("amount"))
            parts << (plan.amountChange.isEmpty() ? QStringLiteral("сумма ") + formatMoney(parseAmount(v)) : plan.amountChange);
        else if (c == QLatin1String("datetime"))
            parts << labels.value(c);
        else if (c == QLatin1String("deadline"))
            parts << QStringLiteral("дедлайн ") + formatDateTimeLong(v);
        else
            parts << labels.value(c) + u' ' + v;
    }
    if (!plan.clientName.isEmpty())
        parts << QStringLiteral("клиент ") + plan.clientName;
    return parts.join(QStringLiteral(", "));
}

} // namespace

OrderUpdatePlan planOrderUpdate(const Row &order, const JsonNode &fields, const std::optional<Row> &client)
{
    OrderUpdatePlan plan;
    const double budget = getClientBudget(order);
    auto text = [&fields](const char *key) { return fieldText(fields, QString::fromLatin1(key)); };

    for (const char *key : {"amount", "fee", "datetime", "deadline", "orderDetails", "title", "priority", "status",
                            "location", "contact", "contactName", "taxPercent"}) {
        const QString column = QString::fromLatin1(key);
        const QString value = text(key);
        if (value.isEmpty())
            continue;
        if (column == QLatin1String("amount")) {
            // A sum without a number is never stored (it would read back as 0).
            const std::optional<double> sum = readMoneyText(value);
            if (sum && *sum >= 0)
                putColumn(plan, column, formatAmountPlain(*sum));
        } else if (column == QLatin1String("fee")) {
            // A fee without a number leaves the fee as it is.
            if (const std::optional<double> fee = readMoneyText(value); fee && *fee >= 0)
                putColumn(plan, column, formatAmountPlain(applyFeeThousands(*fee, budget)));
        } else if (column == QLatin1String("status")) {
            putColumn(plan, column, foldEditStatus(value));
        } else {
            putColumn(plan, column, value);
        }
    }
    const QString source = matchLeadSourceEntry(text("source"));
    if (!source.isEmpty())
        putColumn(plan, QStringLiteral("source"), source);
    if (text("feeAll").toLower() == QLatin1String("true") && budget > 0)
        putColumn(plan, QStringLiteral("fee"), formatAmountPlain(budget));
    bool amountAdded = false;
    if (const std::optional<double> d = readAmountAdd(text("amountAdd"))) {
        const double next = addToBudget(budget, *d);
        putColumn(plan, QStringLiteral("amount"), formatAmountPlain(next));
        plan.amountChange = QStringLiteral("сумма ") + (*d > 0 ? QStringLiteral("+") : QStringLiteral("−"))
                          + formatMoney(std::abs(*d)) + QStringLiteral(" → ") + formatMoney(next);
        amountAdded = true;
    }
    const QString clientName = text("client");
    if (!clientName.isEmpty()) {
        if (client) {
            plan.clientName = client->value(QStringLiteral("name")).toString();
            putColumn(plan, QStringLiteral("clientId"), client->value(QStringLiteral("id")));
        } else {
            plan.clientName = clientName;
            plan.newClient = true;
            putColumn(plan, QStringLiteral("clientId"), QVariant()); // the new row's id, set in the write
        }
        putColumn(plan, QStringLiteral("clientName"), plan.clientName);
        putColumn(plan, QStringLiteral("project"), plan.clientName);
    }
    if (plan.columns.isEmpty())
        return plan;

    QString title = orderText(order, "title");
    if (title.isEmpty())
        title = QStringLiteral("заказ");
    if (plan.values.contains(QStringLiteral("clientId"))) {
        plan.question = QStringLiteral("Перевести «") + title + QStringLiteral("» на клиента ") + plan.clientName + u'?';
    } else if (plan.values.value(QStringLiteral("status")).toString() == status::kCancelled) {
        plan.question = QStringLiteral("Отменить заказ «") + title + QStringLiteral("»?");
    } else if (plan.values.contains(QStringLiteral("amount")) && !amountAdded && budget > 0) {
        const double next = parseAmount(plan.values.value(QStringLiteral("amount")).toString());
        if (std::abs(next - budget) > 0.5)
            plan.question = QStringLiteral("Сумма «") + title + QStringLiteral("»: ") + formatMoney(budget)
                          + QStringLiteral(" → ") + formatMoney(next) + QStringLiteral(". Записать?");
    }
    return plan;
}

QCoro::Task<void> applyUpdateTaskIntent(AssistantScreenState &state, JsonNode intent)
{
    QPointer<AssistantScreenState> guard(&state);
    QList<JsonNode> updates;
    if (const JsonNode *list = field(intent, QStringLiteral("updates")); list && list->isArray())
        for (const JsonNode &u : list->items)
            if (u.isObject())
                updates << u;
    if (updates.isEmpty())
        updates << intent;
    for (const JsonNode &u : std::as_const(updates)) {
        if (!guard)
            co_return;
        co_await applyOrderUpdate(*guard, u, false);
    }
}

QCoro::Task<void> applyOrderUpdate(AssistantScreenState &state, JsonNode update, bool confirmed)
{
    QPointer<AssistantScreenState> guard(&state);
    const QString ref = fieldText(update, QStringLiteral("taskRef"));
    const std::optional<Row> order = co_await editedOrder(state, ref);
    if (!guard)
        co_return;
    if (!order) {
        const QString text = ref.isEmpty() ? QStringLiteral("Не понял, какой заказ править. Назови клиента или название.")
                                           : QStringLiteral("Не нашёл заказ по «") + ref
                                                 + QStringLiteral("», ничего не менял. Проверьте имя клиента или название.");
        co_await state.reply(text);
        co_return;
    }
    const JsonNode *fieldsNode = field(update, QStringLiteral("fields"));
    const JsonNode fields = fieldsNode && fieldsNode->isObject() ? *fieldsNode : JsonNode{};
    std::optional<Row> client;
    const QString clientName = fieldText(fields, QStringLiteral("client"));
    if (!clientName.isEmpty()) {
        const ClientMatch match = co_await findClient(clientName, QString());
        client = match.client;
    }
    if (!guard)
        co_return;
    OrderUpdatePlan plan = planOrderUpdate(*order, fields, client);
    if (plan.columns.isEmpty()) {
        const QString unclear = QStringLiteral("Не понял что именно изменить в задаче.");
        co_await state.reply(unclear);
        co_return;
    }
    if (!confirmed && !plan.question.isEmpty()) {
        // Nothing is written before the yes: not even the new client.
        AssistantScreenState *target = &state;
        state.askConfirmation(QStringLiteral("Прежнее значение вернуть можно будет только вручную."), plan.question,
                              [guard = QPointer<AssistantScreenState>(target), update]() -> QCoro::Task<void> {
                                  if (!guard)
                                      co_return;
                                  co_await applyOrderUpdate(*guard, update, true);
                              },
                              true, QStringLiteral("Применить"));
        const QString ask = QStringLiteral("Проверьте: ") + plan.question;
        co_await state.reply(ask);
        co_return;
    }

    const qint64 id = order->value(QStringLiteral("id")).toLongLong();
    QString title = orderText(*order, "title");
    if (title.isEmpty())
        title = QStringLiteral("заказ");
    const QString oldDeadline = orderText(*order, "deadline");
    const bool deadlineChanged = plan.values.contains(QStringLiteral("deadline"));
    const QString newDeadline = plan.values.value(QStringLiteral("deadline")).toString();
    const QDateTime now = Clock::instance().now();

    // The stage lines that hang on the deadline move in the same write.
    ShiftedStages shifted;
    Row values = plan.values;
    QStringList kept = plan.columns;
    if (deadlineChanged) {
        shifted = shiftStagesToDeadline(orderText(*order, "checklist"), oldDeadline, newDeadline, now);
        if (shifted.linesChanged) {
            values.insert(QStringLiteral("checklist"), encodeChecklist(shifted.steps));
            kept << QStringLiteral("checklist");
        }
    }
    const ColumnSnapshot before = snapshotColumns(kEditNotes, *order, kept);
    qint64 newClientId = 0;
    auto db = co_await DatabaseService::instance().getDatabase();
    db->transaction([&](Database &txn) {
        if (plan.newClient) {
            const QString created = isoNow();
            newClientId = insertClient(txn, Row{{QStringLiteral("name"), plan.clientName},
                                                {QStringLiteral("phone"), QString()},
                                                {QStringLiteral("email"), QString()},
                                                {QStringLiteral("company"), QString()},
                                                {QStringLiteral("amount"), QString()},
                                                {QStringLiteral("notes"), QString()},
                                                {QStringLiteral("createdAt"), created}});
            values.insert(QStringLiteral("clientId"), newClientId);
        }
        updateNote(txn, id, values);
    });
    if (!guard)
        co_return;
    state.lastOrderId = id;
    rememberMention(state, QStringLiteral("task"), id, title);

    QString alarmTitle = values.value(QStringLiteral("title")).toString();
    if (alarmTitle.isEmpty())
        alarmTitle = orderText(*order, "title");
    if (alarmTitle.isEmpty())
        alarmTitle = QStringLiteral("Заказ");
    const bool checklistKept = kept.contains(QStringLiteral("checklist"));
    {
        const QString undoText = QStringLiteral("Правка заказа «") + title + QStringLiteral("» записана");
        const QString oldChecklist = orderText(*order, "checklist");
        state.offerUndo(undoText, [guard, id, title, before, newClientId, checklistKept, oldChecklist, oldDeadline,
                                   alarmTitle]() -> QCoro::Task<void> {
            auto db = co_await DatabaseService::instance().getDatabase();
            db->transaction([&](Database &txn) {
                writeBackColumns(txn, before);
                if (newClientId != 0)
                    trashClient(txn, newClientId);
            });
            if (checklistKept) {
                const DecodedStages old = decodeChecklist(oldChecklist);
                const QList<StageAlarm> alarms = stageAlarmsOf(old.stages, oldDeadline, Clock::instance().now());
                co_await setStageAlarms(id, alarmTitle, alarms, true);
            }
            if (!guard)
                co_return;
            if (newClientId != 0 && guard->lastMention && guard->lastMention->type == QLatin1String("client")
                && guard->lastMention->id == newClientId)
                guard->lastMention.reset();
            const QString undone = QStringLiteral("Вернул как было в «") + title + QStringLiteral("».");
            co_await guard->reply(undone);
        });
    }

    // Alarms follow the commit; an unreadable date sets none and says nothing.
    int movedStages = 0;
    if (deadlineChanged && readIntentDate(newDeadline)) {
        if (shifted.applies)
            movedStages = co_await setStageAlarms(id, alarmTitle, shifted.alarms, true);
        co_await NotificationService::instance().scheduleDeadlineAlarms(id, alarmTitle, newDeadline);
        runDetached(AlarmPlanner::resyncAllAlarms(), QStringLiteral("chat"));
    }
    QString startText;
    bool startScheduled = false;
    const bool startChanged = values.contains(QStringLiteral("datetime"));
    if (startChanged || values.contains(QStringLiteral("location"))) {
        const QString start = startChanged ? values.value(QStringLiteral("datetime")).toString() : orderText(*order, "datetime");
        const QString place = values.contains(QStringLiteral("location")) ? values.value(QStringLiteral("location")).toString()
                                                                          : orderText(*order, "location");
        startScheduled = co_await NotificationService::instance().scheduleStartAlarms(id, alarmTitle, start, place);
        if (startChanged && readIntentDate(start))
            startText = formatDateTimeLong(start);
    }
    if (!guard)
        co_return;

    const QString list = changeList(plan);
    const std::optional<Row> reloaded = co_await findNoteById(id);
    if (!guard)
        co_return;
    if (!reloaded) {
        QString shown = values.value(QStringLiteral("title")).toString();
        if (shown.isEmpty())
            shown = title;
        const QString updated = QStringLiteral("Обновил заказ «") + shown + QStringLiteral("».");
        co_await state.reply(updated);
    } else {
        const QString followUp = list.isEmpty() ? QString() : QStringLiteral("Обновил: ") + list + u'.';
        co_await state.store().postOrderCard(*reloaded, followUp);
    }
    if (!guard)
        co_return;
    if (!startText.isEmpty()) {
        const std::optional<QDateTime> start = readIntentDate(values.value(QStringLiteral("datetime")).toString());
        if (start && *start < now) {
            const QString started = QStringLiteral("📅 Дата начала: ") + startText
                                  + QStringLiteral(". Доход по проекту признаётся с неё по месяцам.");
            co_await state.reply(started);
        } else if (startScheduled) {
            const QString reminded = QStringLiteral("🔔 Обновил напоминание: ") + startText + QStringLiteral(" и за день до срока.");
            co_await state.reply(reminded);
        }
    }
    if (!guard)
        co_return;
    if (movedStages > 0) {
        const QString moved = QStringLiteral("🔔 Передвинул этапы под новый дедлайн: ") + QString::number(movedStages) + u' '
                            + pluralWord(movedStages, QStringLiteral("напоминание"), QStringLiteral("напоминания"),
                                         QStringLiteral("напоминаний"))
                            + u'.';
        co_await state.reply(moved);
    }
    if (!guard)
        co_return;

    if (values.value(QStringLiteral("status")).toString() == status::kDone) {
        const Rows payments = co_await listOrderPayments(id);
        if (!guard)
            co_return;
        const Row row = reloaded ? *reloaded : *order;
        const double income = computeOrderIncome(row);
        if (income > 0) {
            // What the client still has to transfer: a "paid in full" records
            // client money, so the prompt's rest is in that unit too.
            const double rest = computeClientRemainder(false, payments, getClientBudget(row), income, now);
            if (roundKopecks(rest) > 0) {
                QString promptTitle = orderText(row, "title");
                if (promptTitle.isEmpty())
                    promptTitle = QStringLiteral("заказ");
                state.setPaymentPrompt({{QStringLiteral("taskId"), id},
                                        {QStringLiteral("title"), promptTitle},
                                        {QStringLiteral("rest"), rest},
                                        {QStringLiteral("income"), income}});
            }
        }
    }
}

void installOrderEditHandlers(PipelineTable &table)
{
    table.setHandler(QStringLiteral("update_task"), [](AssistantScreenState &state, JsonNode intent, QString) -> QCoro::Task<void> {
        co_await applyUpdateTaskIntent(state, intent);
    });
    table.setHandler(QStringLiteral("add_subtask"), [](AssistantScreenState &state, JsonNode intent, QString) -> QCoro::Task<void> {
        co_await applyAddSubtaskIntent(state, intent);
    });
    table.setHandler(QStringLiteral("stage_edit"), [](AssistantScreenState &state, JsonNode intent, QString) -> QCoro::Task<void> {
        co_await applyStageEditIntent(state, intent);
    });
}

} // namespace tarvolen
